#include "audio/VstManager.h"

#include "audio/PluginBanks.h"
#include "audio/soundfiles/MidiToMp3.h"

#include "model/FileOperater.h"
#include "playback/MidiDevice.h"
#include "playback/WaveDriver.h"
#include "playback/mixer/OutputStage.h"
#include "texts/LangTexts.h"

#include <QSettings>

#include <jack/jack.h>

#include <algorithm>
#include <istream>
#include <sstream>

namespace {

constexpr int kStopWaits = 21;
constexpr auto kStopWait = std::chrono::milliseconds(50);

struct Prefix {
    const char* text;
    CVstManager::DeviceMode mode;
};
constexpr Prefix kPrefixes[] = {
    {"MME: ", CVstManager::kWave}, {"DS: ", CVstManager::kDirectSound}, {"ASIO: ", CVstManager::kAsio}};

float LevelOf(const COutputStage* stage, int channel) {
    if (stage == nullptr)
        return 1.0f;
    if (stage->IsMuted(COutputStage::kMaster))
        return 0.0f;
    return static_cast<float>(stage->GetLevel(COutputStage::kMaster, channel)) / COutputStage::kMaxLevel;
}

} // namespace

// Closes the routing to senders and waits for those under way, so that the
// queues and the routes may change; opens it again at the end.
class CVstManager::CRoutingPause {
public:
    explicit CRoutingPause(CVstManager& engine) : m_engine(engine) {
        m_engine.m_routing.store(false);
        while (m_engine.m_sendsUnderWay.load() != 0)
            std::this_thread::yield();
    }
    ~CRoutingPause() { m_engine.m_routing.store(true); }
    CRoutingPause(const CRoutingPause&) = delete;
    CRoutingPause& operator=(const CRoutingPause&) = delete;

private:
    CVstManager& m_engine;
};

CVstManager::CVstManager(Services services)
    : m_services(std::move(services)), m_owner(std::this_thread::get_id()),
      m_side(std::make_unique<DeviceSide>(m_services)) {
    QObject::connect(&m_idleTimer, &QTimer::timeout, &m_idleTimer, [this] { OnIdle(); });
    m_deviceWatch.setSingleShot(true);
    m_deviceWatch.setInterval(m_services.deviceAnswerMs);
    QObject::connect(&m_deviceWatch, &QTimer::timeout, &m_deviceWatch, [this] { OnDeviceWatch(); });
    Devices().WaveOut().SetSoundFile(&m_soundFile);
    LoadPluginFolders();
}

CVstManager::~CVstManager() {
    m_stopListing.store(true);
    if (m_listWorker.joinable())
        m_listWorker.join();
    StopEngine();
    m_idleTimer.stop();
    m_deviceThread->Post([this](const CDeviceJobToken&) { CloseDevices(); });
    // A job a silent server still holds keeps the devices: the program is
    // ending, and the job may still touch them if the server answers.
    if (!m_deviceThread->Finish())
        static_cast<void>(m_side.release());
    m_work.Close();
}

platform::CUiPoster& CVstManager::Poster() {
    if (m_poster == nullptr)
        m_poster = std::make_unique<platform::CUiPoster>();
    return *m_poster;
}

void CVstManager::CloseDevices() {
    StopStreams();
    CEngineDevices& devices = Devices();
    devices.WaveIn().SetRenderer(nullptr);
    devices.WaveIn().Close();
    devices.WaveOut().Close();
    devices.DSoundIn().SetRenderer(nullptr);
    devices.DSoundIn().Close();
    devices.DSoundOut().Close();
    Asio().UnloadDriver();
}

template <typename Outcome>
void CVstManager::PostDeviceJob(std::function<Outcome()> job, std::function<void(Outcome)> apply) {
    if (m_devicesPending++ == 0 && !m_toldSilent)
        m_deviceWatch.start();
    Poster();
    m_deviceThread->Post([this, job = std::move(job), apply = std::move(apply)](const CDeviceJobToken& token) {
        auto outcome = std::make_shared<Outcome>(job());
        // The engine waits for a delivery under way before it goes; one that
        // comes after it went delivers nothing.
        token.Deliver([&] {
            m_poster->Post([this, outcome, apply] {
                // The watch measures the time since the last answer; the user is
                // told once until every job has answered.
                if (--m_devicesPending == 0) {
                    m_deviceWatch.stop();
                    m_toldSilent = false;
                } else if (!m_toldSilent) {
                    m_deviceWatch.start();
                }
                if (apply)
                    apply(std::move(*outcome));
            });
        });
    });
}

void CVstManager::OnDeviceWatch() {
    if (m_devicesPending == 0 || m_toldSilent)
        return;
    m_toldSilent = true;
    if (m_deviceMessages)
        m_deviceMessages({g_LangTexts().Row(kServerSilentRow), g_LangTexts().Row(CLangTexts::kErrorCaptionRow)});
}

bool CVstManager::StartSoundFile() {
    if (!m_soundFile.Open(audio::SoundFilePath(), audio::EngineWaveFormat()))
        return false;
    m_soundFile.SetRecording(true);
    return true;
}

void CVstManager::StopSoundFile() { m_soundFile.Close(); }

void CVstManager::RecordToFile() {
    // Only a device of that name would open, and no input has it.
    PostDeviceJob<bool>(
        [this] {
            CSpecWaveInDevice& waveIn = Devices().WaveIn();
            if (!waveIn.IsOpen())
                waveIn.OpenByName(QStringLiteral("c:\\rec.wav"), nullptr, nullptr, mmsys::kDefaultInstance,
                                  mmsys::kCallbackFunction);
            return true;
        },
        {});
}

int CVstManager::ConvertMidiToMp3(const QString& midiPath, const QString& mp3Path) {
    return audio::CMidiToMp3().Convert(midiPath, mp3Path);
}

CVstManager::DeviceName CVstManager::ParseDeviceName(const QString& name) {
    for (const Prefix& prefix : kPrefixes) {
        const QString text = QString::fromLatin1(prefix.text);
        if (name.startsWith(text, Qt::CaseInsensitive))
            return {prefix.mode, name.mid(text.size())};
    }
    return {kWave, name};
}

QString CVstManager::ReadSetting(const char* key, const QString& fallback) {
    // The program's settings, where every other part keeps its own.
    QSettings settings(QStringLiteral("notavera"));
    settings.beginGroup(QString::fromLatin1(kSection));
    const QVariant value = settings.value(QString::fromLatin1(key));
    if (!value.isValid())
        return fallback;
    return value.toString().left(kSettingChars - 1);
}

int CVstManager::Init() {
    if (m_initialised)
        return 1;
    m_initialised = true;
    DeviceRequest request;
    // Without a setting the device thread names the default wave output.
    request.output = ReadSetting(kWaveOutKey, {});
    request.input = ReadSetting(kWaveInKey, {});
    request.asioChannels = std::pair{ReadSetting(kAsioInKey, {}), ReadSetting(kAsioOutKey, {})};
    request.blockSize = GetBlockSize();
    RequestDevices(std::move(request), {});
    StartEngine();
    StartPluginListing();
    return 1;
}

int CVstManager::GetBlockSize() const {
    return kBlockSizes[static_cast<std::size_t>(std::clamp(m_blockIndex, 0, kBlockSizeCount - 1))];
}

int CVstManager::OpenOutputDevice(const QString& name, int blockSize) {
    return ApplyOutput(name, OpenOutput(name, blockSize));
}

int CVstManager::OpenInputDevice(const QString& name, int blockSize) {
    return ApplyInput(OpenInput(name, blockSize, NeedsCapture()));
}

CVstManager::OutputOpened CVstManager::OpenOutput(const QString& name, int blockSize) {
    const DeviceName parsed = ParseDeviceName(name);
    CSpecAsioHost& asio = Asio();
    CSpecWaveOutDevice& waveOut = Devices().WaveOut();
    waveOut.Close();
    waveOut.FreeBlocks();
    Devices().DSoundOut().Close();
    asio.SetRenderer(nullptr);
    asio.UnloadDriver();
    OutputOpened opened;
    opened.hostBlock = blockSize;
    switch (parsed.mode) {
    case kWave:
        opened.result = waveOut.OpenForEngine(parsed.device);
        if (opened.result == 1 && blockSize > 0)
            waveOut.AllocateBlocks(kSampleRate / blockSize);
        break;
    case kDirectSound:
        if (blockSize > 0)
            opened.result = Devices().DSoundOut().OpenByName(parsed.device, CDSoundDevice::kOutputFlags,
                                                             static_cast<std::uint32_t>(blockSize));
        break;
    case kAsio:
        opened.result = asio.LoadDriver(parsed.device, blockSize) ? 1 : 0;
        if (opened.result == 1) {
            opened.sampleRate = asio.GetSampleRate();
            // JACK sets the cycle: the host renders whole cycles.
            opened.hostBlock = asio.GetBufferSize();
        }
        break;
    }
    return opened;
}

int CVstManager::ApplyOutput(const QString& name, const OutputOpened& opened) {
    m_outputMode = ParseDeviceName(name).mode;
    m_outputName = name;
    m_streamsPlan.reset();
    const bool wasOpen = CloseRenderGate();
    if (opened.sampleRate > 0)
        m_host.SetSampleRate(opened.sampleRate);
    if (opened.hostBlock > 0)
        m_host.SetBlockSize(opened.hostBlock);
    m_renderGate.store(wasOpen);
    return opened.result;
}

CVstManager::InputOpened CVstManager::OpenInput(const QString& name, int blockSize, bool needsCapture) {
    const DeviceName parsed = ParseDeviceName(name);
    CSpecWaveInDevice& waveIn = Devices().WaveIn();
    waveIn.Close();
    Devices().DSoundIn().Close();
    InputOpened opened{0, parsed.mode, parsed.device};
    if (parsed.mode == kDirectSound) {
        // Opened when a loaded instrument takes input; until then, whether it is listed.
        if (!needsCapture)
            opened.result = Devices().DSoundIn().FindDevice(parsed.device) ? 1 : 0;
        else
            opened.result = Devices().DSoundIn().OpenByName(parsed.device, CDSoundDevice::kCaptureFlags,
                                                            static_cast<std::uint32_t>(std::max(blockSize, 1)));
        return opened;
    }
    if (parsed.mode != kWave) {
        opened.name.clear();
        return opened;
    }
    if (blockSize > 0) {
        const int count = kSampleRate / blockSize;
        waveIn.SetBufferCount(count);
        waveIn.SetFramesPerBuffer((kSampleRate + count - 1) / count);
    }
    opened.result = !needsCapture ? 1
                                  : waveIn.OpenByName(parsed.device, nullptr, nullptr, mmsys::kDefaultInstance,
                                                      mmsys::kCallbackFunction);
    return opened;
}

int CVstManager::ApplyInput(const InputOpened& opened) {
    m_inputMode = opened.mode;
    m_inputName = opened.name;
    m_streamsPlan.reset();
    return opened.result;
}

CVstManager::DevicesOpened CVstManager::OpenRequested(const DeviceRequest& request) {
    StopStreams();
    DevicesOpened opened;
    opened.output = request.output.isEmpty() ? DefaultWaveOutputName() : request.output;
    opened.outputOpened = OpenOutput(opened.output, request.blockSize);
    const bool jack = ParseDeviceName(opened.output).mode == kAsio;
    if (jack && Asio().IsLoaded() && request.asioChannels)
        SelectAsioChannels(request.asioChannels->first, request.asioChannels->second);
    // A JACK driver brings its own inputs.
    if (request.withInput && !jack)
        opened.inputOpened =
            OpenInput(request.input.isEmpty() ? opened.output : request.input, request.blockSize, request.needsCapture);
    return opened;
}

void CVstManager::RequestDevices(DeviceRequest request, std::function<void(const DevicesOpened&)> then) {
    request.needsCapture = NeedsCapture();
    m_streamsPlan.reset();
    ++m_opensPending;
    PostDeviceJob<DevicesOpened>([this, request] { return OpenRequested(request); },
                                 [this, then = std::move(then)](DevicesOpened opened) {
                                     --m_opensPending;
                                     ApplyOutput(opened.output, opened.outputOpened);
                                     if (opened.inputOpened)
                                         ApplyInput(*opened.inputOpened);
                                     if (then)
                                         then(opened);
                                     StartStreamsIfNeeded();
                                 });
}

bool CVstManager::NeedsCapture() const {
    return std::any_of(m_renderer.GetChainTable().begin(), m_renderer.GetChainTable().end(),
                       [](const TrackChain& chain) { return chain.instrument->GetAEffect()->numInputs > 0; });
}

void CVstManager::StartCapture(const QString& input) {
    CSpecWaveInDevice& waveIn = Devices().WaveIn();
    if (!waveIn.IsOpen())
        waveIn.OpenByName(input, nullptr, nullptr, mmsys::kDefaultInstance, mmsys::kCallbackFunction);
    waveIn.SetRenderer(this);
    if (waveIn.IsOpen() && waveIn.Start() == 1)
        return;
    waveIn.SetRenderer(nullptr);
    // Without a capture the output's blocks clock the render.
    Devices().WaveOut().StartClock(*this);
}

void CVstManager::StartDSound(const StreamPlan& plan) {
    CSpecDSoundOutDevice& output = Devices().DSoundOut();
    output.Start();
    if (plan.inputMode == kDirectSound && !plan.inputName.isEmpty() && plan.capture) {
        CSpecDSoundInDevice& capture = Devices().DSoundIn();
        if (!capture.IsOpen())
            capture.OpenByName(plan.inputName, CDSoundDevice::kCaptureFlags,
                               static_cast<std::uint32_t>(plan.blockSize));
        capture.SetRenderer(this);
        if (capture.IsOpen() && capture.Start() == 1)
            return;
        capture.SetRenderer(nullptr);
    }
    // Without a capture the output's halves clock the render.
    output.StartClock(*this);
}

void CVstManager::StartEngine() {
    if (m_running)
        return;
    const int bufSize = ReadSetting(kWaveOutBufSizeKey, {}).toInt();
    m_idleTimer.start(Devices().WaveOut().IdlePeriodMs(bufSize));
    m_host.ResetTime();
    m_running = true;
    m_renderGate.store(true);
    StartStreamsIfNeeded();
}

void CVstManager::StopEngine() {
    if (!m_running)
        return;
    // The idle timer goes on at its period: plug-ins keep their idle calls.
    CloseRenderGate();
    m_running = false;
}

bool CVstManager::CloseRenderGate() {
    const bool wasOpen = m_renderGate.exchange(false);
    while (m_rendersUnderWay.load() != 0)
        std::this_thread::yield();
    // A captured block queued before the gate closed renders on the work thread.
    for (int wait = 0; wait < kStopWaits && m_work.IsBusy(); ++wait)
        std::this_thread::sleep_for(kStopWait);
    return wasOpen;
}

void CVstManager::StartStreamsIfNeeded() {
    // The devices asked for start once they are open.
    if (!m_running || m_opensPending > 0)
        return;
    const StreamPlan plan{m_outputMode, m_inputMode, m_inputName, NeedsCapture(), GetBlockSize()};
    if (m_streamsPlan == plan)
        return;
    m_streamsPlan = plan;
    PostDeviceJob<bool>(
        [this, plan] {
            StopStreams();
            StartStreams(plan);
            return true;
        },
        {});
}

void CVstManager::StartStreams(const StreamPlan& plan) {
    CSpecAsioHost& asio = Asio();
    if (plan.outputMode == kAsio && asio.IsLoaded()) {
        asio.SetRenderer(this);
        asio.Start();
    } else if (plan.outputMode == kDirectSound && Devices().DSoundOut().IsOpen()) {
        StartDSound(plan);
    } else if (plan.outputMode == kWave && Devices().WaveOut().IsOpen()) {
        if (plan.inputMode == kWave && !plan.inputName.isEmpty() && plan.capture)
            StartCapture(plan.inputName);
        else
            Devices().WaveOut().StartClock(*this);
    }
}

void CVstManager::StopStreams() {
    CSpecWaveInDevice& waveIn = Devices().WaveIn();
    waveIn.Stop();
    waveIn.SetRenderer(nullptr);
    if (waveIn.IsOpen())
        waveIn.Reset();
    Devices().WaveOut().StopClock();
    CSpecDSoundInDevice& capture = Devices().DSoundIn();
    capture.Stop();
    capture.SetRenderer(nullptr);
    Devices().DSoundOut().StopClock();
    Devices().DSoundOut().Stop();
    Asio().Stop();
    Asio().SetRenderer(nullptr);
}

void CVstManager::OnIdle() {
    ++m_idleRounds;
    m_host.IdleAll();
}

bool CVstManager::SaveBankToStream(std::ostream& os, CSmpEffect& plugin) {
    return ::SaveBankToStream(os, plugin) == BankOutcome::kDone;
}

void CVstManager::ApplyBank(CSmpEffect* plugin, const PluginBankImage& bank) {
    if (plugin == nullptr || bank.empty())
        return;
    // The image read back as the song's record it came from.
    std::stringstream record;
    midi::CFileOperater::WriteLittleEndian32(record, static_cast<std::uint32_t>(bank.size()));
    midi::CFileOperater::WriteBytes(record, bank.data(), bank.size());
    CFxBank fxb;
    if (fxb.LoadFromStream(record) == 1)
        ::ApplyBank(*plugin, fxb);
}

int CVstManager::LoadBankFromStream(std::istream& is, PluginBankImage& bank) {
    return CFxBank::ReadRecordImage(is, bank);
}

void CVstManager::BuildTables() {
    const CRoutingPause pause(*this);
    std::vector<CTrackPluginSlots*> tracks = m_services.tracks ? m_services.tracks() : std::vector<CTrackPluginSlots*>{};
    const std::vector<const CTrackPluginSlots*> constTracks(tracks.begin(), tracks.end());
    m_renderer.RebuildTrackQueues(static_cast<int>(tracks.size()));
    m_renderer.BuildChainTable(constTracks);
    m_routes.assign(tracks.size(), 0);
    for (std::size_t track = 0; track < tracks.size(); ++track) {
        const std::vector<PluginSlot>& trackSlots = tracks[track]->GetSlots();
        const auto loaded = [this](const PluginSlot& slot) {
            return ResolvePlugin(slot.effect) != nullptr && slot.loadedIndex != -1;
        };
        if (!trackSlots.empty() && loaded(trackSlots.front()))
            m_routes[track] = 1;
        else if (std::any_of(trackSlots.begin(), trackSlots.end(), loaded))
            m_routes[track] = 2;
        // Every track with a loaded slot queues its messages; the render
        // drops those of tracks that have no chain.
        if (m_routes[track] != 0)
            m_renderer.GetQueue(static_cast<int>(track))->Prepare();
    }
}

int CVstManager::RebuildTrackQueues() {
    WhileStopped([this] { BuildTables(); });
    return 1;
}

int CVstManager::ClearTrackQueues() {
    // Fresh queues are empty ones; the renderer's own drop does the same per block.
    return RebuildTrackQueues();
}

midi::CPluginRouter::Route CVstManager::RouteTrackMessage(std::uint32_t message, int track, int noteOff,
                                                          midi::ClockTime due) {
    ++m_sendsUnderWay;
    const bool routed = m_routing.load() && track >= 0 && track < static_cast<int>(m_routes.size()) &&
                        m_routes[static_cast<std::size_t>(track)] == 1;
    --m_sendsUnderWay;
    if (!routed)
        return kToDevice;
    SendTrackMessage(message, track, noteOff, due);
    return kHandled;
}

bool CVstManager::SendTrackMessage(std::uint32_t message, int track, int /*noteOff*/, midi::ClockTime due) {
    // A track beyond the queues has them built again, by the thread that owns
    // them; a sender on another thread finds it has no loaded slot.
    if (track >= m_renderer.GetQueueCount() && std::this_thread::get_id() == m_owner)
        RebuildTrackQueues();
    ++m_sendsUnderWay;
    bool queued = false;
    if (m_routing.load()) {
        TrackEventQueue* queue = m_renderer.GetQueue(track);
        if (queue != nullptr && queue->IsPrepared()) {
            // A note-on of velocity 0 becomes a note-off of velocity 64.
            const std::uint32_t value = CMidiDeviceMsg(message).GetValue();
            queued = due.IsSet() ? queue->SendAt(value, due) : queue->Send(value);
        }
    }
    --m_sendsUnderWay;
    return queued;
}

void CVstManager::WriteOutputBlock(const float* const* buffers, int frames) {
    const int n = std::min(frames, CTrackRenderer::kMixFrames);
    const float* scaled[2];
    for (int c = 0; c < 2; ++c) {
        const float level = LevelOf(m_services.stage.get(), c);
        float* out = m_scaled[static_cast<std::size_t>(c)].get();
        const float* in = buffers[c];
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * level;
        scaled[c] = out;
    }
    if (Asio().IsStarted())
        Asio().DeliverOutput(scaled[0], scaled[1], n);
    else if (Devices().DSoundOut().IsOpen())
        Devices().DSoundOut().WriteOutput(scaled[0], scaled[1], n);
    else
        Devices().WaveOut().WriteOutput(scaled[0], scaled[1], n);
}

midi::ClockTime CVstManager::BlockStart(int /*frames*/) {
    if (m_services.clock == nullptr)
        return {};
    const midi::ClockTime now = m_services.clock->ReadClock().now;
    if (!now.IsSet())
        return {};
    if (Asio().IsStarted()) {
        // The cycle's first frame, moved onto the messages' clock by how long ago it began.
        const std::int64_t jackNow = static_cast<std::int64_t>(jack_get_time()) * 1000;
        return {now.clock, now.nanos - (jackNow - Asio().GetLastSwitchNanos())};
    }
    // The block plays after the blocks already queued.
    CSpecWaveOutDevice& waveOut = Devices().WaveOut();
    const std::int64_t queued = std::int64_t{waveOut.GetBusyCount()} * waveOut.GetFramesPerBlock();
    return {now.clock, now.nanos + queued * 1'000'000'000 / kSampleRate};
}

bool CVstManager::Render(const float* const input[2], int frames, bool now) {
    ++m_rendersUnderWay;
    bool rendered = false;
    if (m_renderGate.load()) {
        const midi::ClockTime start = BlockStart(frames);
        rendered = now ? m_work.RunInline(input, frames, 2, start) == 1 : m_work.Queue(input, frames, 2, start) == 1;
    }
    --m_rendersUnderWay;
    return rendered;
}

bool CVstManager::RenderNow(const float* const input[2], int frames, std::uint32_t /*stamp*/) {
    return Render(input, frames, true);
}

bool CVstManager::QueueInput(const float* const input[2], int frames, std::uint32_t /*stamp*/) {
    return Render(input, frames, false);
}

void CVstManager::ShowAudioDeviceDialog(const DeviceDialog& dialog) {
    QString input = ReadSetting(kWaveInKey, m_inputName.isEmpty() ? QString() : QStringLiteral("MME: ") + m_inputName);
    QString output = ReadSetting(kWaveOutKey, m_outputName);
    if (dialog && dialog(input, output))
        ApplyDevices(input, output);
    else
        ReopenSettingsDevices();
}

void CVstManager::ListDevices(std::function<void(const DeviceListing&)> then) {
    PostDeviceJob<DeviceListing>(
        [this] {
            DeviceListing listing;
            listing.asioDrivers = ListAsioDrivers(kMaxListedDrivers);
            if (m_services.dsound != nullptr)
                listing.pulseOutputs = CDSoundOutputList(*m_services.dsound).GetDescriptions();
            listing.defaultWaveOutput = DefaultWaveOutputName();
            ListAsioChannelPairs(listing.asioInputPairs, listing.asioOutputPairs);
            return listing;
        },
        [then = std::move(then)](DeviceListing listing) {
            if (then)
                then(listing);
        });
}

std::vector<QString> CVstManager::ListAsioDrivers(int most) const {
    std::vector<QString> drivers = CAsioHost::DriverNames();
    if (static_cast<int>(drivers.size()) > most)
        drivers.resize(static_cast<std::size_t>(std::max(most, 0)));
    return drivers;
}

QString CVstManager::DefaultWaveOutputName() const {
    const std::vector<QString> outputs = CWaveOutDeviceList(*m_services.waves).GetNames();
    return QStringLiteral("MME: ") + (outputs.empty() ? QString::fromLatin1(kWaveMapper) : outputs.front());
}

QString CVstManager::DefaultWaveInputName() const { return QStringLiteral("MME: ") + QString::fromLatin1(kWaveMapper); }

void CVstManager::PreviewOutputDevice(const QString& name, int blockSize) {
    DeviceRequest request;
    request.output = name;
    request.withInput = false;
    request.blockSize = blockSize;
    RequestDevices(std::move(request), {});
}

void CVstManager::ApplyDevices(const QString& input, const QString& output) {
    DeviceRequest request;
    request.output = output;
    request.input = input;
    request.blockSize = GetBlockSize();
    RequestDevices(std::move(request), [input](const DevicesOpened& opened) {
        const bool outputOpened = opened.outputOpened.result == 1;
        // A JACK driver brings its own inputs.
        const bool inputOpened = opened.inputOpened ? opened.inputOpened->result == 1 : outputOpened;
        QSettings settings(QStringLiteral("notavera"));
        settings.beginGroup(QString::fromLatin1(kSection));
        settings.setValue(QString::fromLatin1(kWaveOutKey), outputOpened ? opened.output : QString());
        settings.setValue(QString::fromLatin1(kWaveInKey), inputOpened ? input : QString());
    });
}

void CVstManager::ReopenSettingsDevices() {
    DeviceRequest request;
    request.output = ReadSetting(kWaveOutKey, {});
    request.input = ReadSetting(kWaveInKey, {});
    request.blockSize = GetBlockSize();
    RequestDevices(std::move(request), {});
}

void CVstManager::ListAsioChannelPairs(std::vector<QString>& inputs, std::vector<QString>& outputs) const {
    const CSpecAsioHost& asio = m_side->asio;
    if (!asio.IsLoaded())
        return;
    inputs = asio.ChannelPairs(true);
    outputs = asio.ChannelPairs(false);
}

int CVstManager::SelectAsioChannels(const QString& inputName, const QString& outputName) {
    return Asio().SelectChannels(inputName, outputName) ? 1 : 0;
}

void CVstManager::SetAsioChannelPairs(int inputPair, int outputPair) {
    const std::optional<StreamPlan> plan = m_streamsPlan;
    PostDeviceJob<bool>(
        [this, inputPair, outputPair, plan] {
            CSpecAsioHost& asio = Asio();
            if (!asio.IsLoaded())
                return false;
            const QString input = inputPair < 1 ? QString() : asio.ChannelName(true, 2 * inputPair - 2);
            const QString output = outputPair < 1 ? QString() : asio.ChannelName(false, 2 * outputPair - 2);
            StopStreams();
            asio.SilenceOutputs();
            SelectAsioChannels(input, output);
            if (plan)
                StartStreams(*plan);
            return true;
        },
        {});
}

void CVstManager::ShowAsioControlPanel() {
    PostDeviceJob<double>([this] { return Asio().IsLoaded() ? Asio().GetSampleRate() : 0.0; },
                          [this](double rate) {
                              if (rate > 0)
                                  WhileStopped([&] { m_host.SetSampleRate(rate); });
                          });
}

std::vector<QString> CVstManager::ReloadTrackPlugins() {
    if (m_services.windows != nullptr)
        m_services.windows->ShowNotice(g_LangTexts().Row(kPleaseWaitRow));
    std::vector<QString> missing;
    WhileStopped([&] {
        for (CTrackPluginSlots* track : SongTracks()) {
            std::vector<QString> found = track->ReloadPlugins(*this);
            missing.insert(missing.end(), found.begin(), found.end());
        }
        RebindTrackSlots();
        BuildTables();
    });
    if (m_services.windows != nullptr) {
        m_services.windows->SetCurrentTrackRow(0);
        m_services.windows->ShowNotice({});
    }
    return missing;
}

void CVstManager::ShowTrackPluginWindow(int track, int slot) {
    if (m_services.windows == nullptr)
        return;
    m_services.windows->ShowPluginWindow(track, slot, kTrackWindowMode);
    m_services.windows->MarkPlayListsDirty();
}
