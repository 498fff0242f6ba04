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
      m_devices(m_services.waves, m_services.midiOutputs, m_services.dsound), m_asio(m_services.asioClientName) {
    QObject::connect(&m_idleTimer, &QTimer::timeout, &m_idleTimer, [this] { OnIdle(); });
    m_devices.WaveOut().SetSoundFile(&m_soundFile);
    LoadPluginFolders();
}

CVstManager::~CVstManager() {
    m_stopListing.store(true);
    if (m_listWorker.joinable())
        m_listWorker.join();
    StopEngine();
    m_idleTimer.stop();
    m_devices.WaveIn().SetRenderer(nullptr);
    m_devices.WaveIn().Close();
    m_devices.WaveOut().Close();
    m_devices.DSoundIn().SetRenderer(nullptr);
    m_devices.DSoundIn().Close();
    m_devices.DSoundOut().Close();
    m_asio.UnloadDriver();
    m_work.Close();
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
    CSpecWaveInDevice& waveIn = m_devices.WaveIn();
    if (!waveIn.IsOpen())
        waveIn.OpenByName(QStringLiteral("c:\\rec.wav"), nullptr, nullptr, mmsys::kDefaultInstance,
                          mmsys::kCallbackFunction);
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
    m_outputName = ReadSetting(kWaveOutKey, DefaultWaveOutputName());
    OpenOutputDevice(m_outputName, GetBlockSize());
    if (m_asio.IsLoaded())
        SelectAsioChannels(ReadSetting(kAsioInKey, {}), ReadSetting(kAsioOutKey, {}));
    if (ParseDeviceName(m_outputName).mode != kAsio)
        OpenInputDevice(ReadSetting(kWaveInKey, m_outputName), GetBlockSize());
    StartEngine();
    StartPluginListing();
    return 1;
}

int CVstManager::GetBlockSize() const {
    return kBlockSizes[static_cast<std::size_t>(std::clamp(m_blockIndex, 0, kBlockSizeCount - 1))];
}

int CVstManager::OpenOutputDevice(const QString& name, int blockSize) {
    const DeviceName parsed = ParseDeviceName(name);
    m_outputMode = parsed.mode;
    m_outputName = name;
    CSpecWaveOutDevice& waveOut = m_devices.WaveOut();
    waveOut.Close();
    waveOut.FreeBlocks();
    m_devices.DSoundOut().Close();
    int result = 0;
    int hostBlock = blockSize;
    switch (parsed.mode) {
    case kWave:
        m_asio.SetRenderer(nullptr);
        m_asio.UnloadDriver();
        result = waveOut.OpenForEngine(parsed.device);
        if (result == 1 && blockSize > 0)
            waveOut.AllocateBlocks(kSampleRate / blockSize);
        break;
    case kDirectSound:
        m_asio.SetRenderer(nullptr);
        m_asio.UnloadDriver();
        if (blockSize > 0)
            result = m_devices.DSoundOut().OpenByName(parsed.device, CDSoundDevice::kOutputFlags,
                                                      static_cast<std::uint32_t>(blockSize));
        break;
    case kAsio:
        m_asio.UnloadDriver();
        result = m_asio.LoadDriver(parsed.device, blockSize) ? 1 : 0;
        if (result == 1) {
            m_host.SetSampleRate(m_asio.GetSampleRate());
            m_asio.SetRenderer(this);
            // JACK sets the cycle: the host renders whole cycles.
            hostBlock = m_asio.GetBufferSize();
        }
        break;
    }
    if (hostBlock > 0)
        m_host.SetBlockSize(hostBlock);
    return result;
}

int CVstManager::OpenInputDevice(const QString& name, int blockSize) {
    const DeviceName parsed = ParseDeviceName(name);
    m_inputMode = parsed.mode;
    CSpecWaveInDevice& waveIn = m_devices.WaveIn();
    waveIn.Close();
    m_devices.DSoundIn().Close();
    if (parsed.mode == kDirectSound) {
        m_inputName = parsed.device;
        // Opened when a loaded instrument takes input; until then, whether it is listed.
        if (!NeedsCapture())
            return m_devices.DSoundIn().FindDevice(m_inputName) ? 1 : 0;
        return m_devices.DSoundIn().OpenByName(m_inputName, CDSoundDevice::kCaptureFlags,
                                               static_cast<std::uint32_t>(std::max(blockSize, 1)));
    }
    if (parsed.mode != kWave) {
        m_inputName.clear();
        return 0;
    }
    m_inputName = parsed.device;
    if (blockSize > 0) {
        const int count = kSampleRate / blockSize;
        waveIn.SetBufferCount(count);
        waveIn.SetFramesPerBuffer((kSampleRate + count - 1) / count);
    }
    if (!NeedsCapture())
        return 1;
    return waveIn.OpenByName(m_inputName, nullptr, nullptr, mmsys::kDefaultInstance, mmsys::kCallbackFunction);
}

bool CVstManager::NeedsCapture() const {
    return std::any_of(m_renderer.GetChainTable().begin(), m_renderer.GetChainTable().end(),
                       [](const TrackChain& chain) { return chain.instrument->GetAEffect()->numInputs > 0; });
}

void CVstManager::StartCapture() {
    CSpecWaveInDevice& waveIn = m_devices.WaveIn();
    if (!waveIn.IsOpen())
        waveIn.OpenByName(m_inputName, nullptr, nullptr, mmsys::kDefaultInstance, mmsys::kCallbackFunction);
    waveIn.SetRenderer(this);
    if (waveIn.IsOpen() && waveIn.Start() == 1)
        return;
    waveIn.SetRenderer(nullptr);
    // Without a capture the output's blocks clock the render.
    m_devices.WaveOut().StartClock(*this);
}

void CVstManager::StartDSound() {
    CSpecDSoundOutDevice& output = m_devices.DSoundOut();
    output.Start();
    if (m_inputMode == kDirectSound && !m_inputName.isEmpty() && NeedsCapture()) {
        CSpecDSoundInDevice& capture = m_devices.DSoundIn();
        if (!capture.IsOpen())
            capture.OpenByName(m_inputName, CDSoundDevice::kCaptureFlags, static_cast<std::uint32_t>(GetBlockSize()));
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
    m_idleTimer.start(m_devices.WaveOut().IdlePeriodMs(bufSize));
    m_host.ResetTime();
    if (m_outputMode == kAsio && m_asio.IsLoaded()) {
        m_asio.Start();
    } else if (m_outputMode == kDirectSound && m_devices.DSoundOut().IsOpen()) {
        StartDSound();
    } else if (m_outputMode == kWave && m_devices.WaveOut().IsOpen()) {
        if (m_inputMode == kWave && !m_inputName.isEmpty() && NeedsCapture())
            StartCapture();
        else
            m_devices.WaveOut().StartClock(*this);
    }
    m_running = true;
}

void CVstManager::StopEngine() {
    if (!m_running)
        return;
    // The idle timer goes on at its period: plug-ins keep their idle calls.
    CSpecWaveInDevice& waveIn = m_devices.WaveIn();
    waveIn.Stop();
    waveIn.SetRenderer(nullptr);
    if (waveIn.IsOpen())
        waveIn.Reset();
    m_devices.WaveOut().StopClock();
    CSpecDSoundInDevice& capture = m_devices.DSoundIn();
    capture.Stop();
    capture.SetRenderer(nullptr);
    m_devices.DSoundOut().StopClock();
    m_devices.DSoundOut().Stop();
    m_asio.Stop();
    for (int wait = 0; wait < kStopWaits && m_work.IsBusy(); ++wait)
        std::this_thread::sleep_for(kStopWait);
    m_running = false;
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
    if (m_asio.IsStarted())
        m_asio.DeliverOutput(scaled[0], scaled[1], n);
    else if (m_devices.DSoundOut().IsOpen())
        m_devices.DSoundOut().WriteOutput(scaled[0], scaled[1], n);
    else
        m_devices.WaveOut().WriteOutput(scaled[0], scaled[1], n);
}

midi::ClockTime CVstManager::BlockStart(int /*frames*/) {
    if (m_services.clock == nullptr)
        return {};
    const midi::ClockTime now = m_services.clock->ReadClock().now;
    if (!now.IsSet())
        return {};
    if (m_asio.IsStarted()) {
        // The cycle's first frame, moved onto the messages' clock by how long ago it began.
        const std::int64_t jackNow = static_cast<std::int64_t>(jack_get_time()) * 1000;
        return {now.clock, now.nanos - (jackNow - m_asio.GetLastSwitchNanos())};
    }
    // The block plays after the blocks already queued.
    CSpecWaveOutDevice& waveOut = m_devices.WaveOut();
    const std::int64_t queued = std::int64_t{waveOut.GetBusyCount()} * waveOut.GetFramesPerBlock();
    return {now.clock, now.nanos + queued * 1'000'000'000 / kSampleRate};
}

bool CVstManager::Render(const float* const input[2], int frames, bool now) {
    const midi::ClockTime start = BlockStart(frames);
    return now ? m_work.RunInline(input, frames, 2, start) == 1 : m_work.Queue(input, frames, 2, start) == 1;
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

int CVstManager::PreviewOutputDevice(const QString& name, int blockSize) {
    int opened = 0;
    WhileStopped([&] { opened = OpenOutputDevice(name, blockSize); });
    return opened;
}

void CVstManager::ApplyDevices(const QString& input, const QString& output) {
    WhileStopped([&] {
        const bool outputOpened = OpenOutputDevice(output, GetBlockSize()) == 1;
        // A JACK driver brings its own inputs.
        const bool inputOpened = ParseDeviceName(output).mode == kAsio ? outputOpened
                                                                      : OpenInputDevice(input, GetBlockSize()) == 1;
        QSettings settings(QStringLiteral("notavera"));
        settings.beginGroup(QString::fromLatin1(kSection));
        settings.setValue(QString::fromLatin1(kWaveOutKey), outputOpened ? output : QString());
        settings.setValue(QString::fromLatin1(kWaveInKey), inputOpened ? input : QString());
    });
}

void CVstManager::ReopenSettingsDevices() {
    const QString output = ReadSetting(kWaveOutKey, DefaultWaveOutputName());
    const QString input = ReadSetting(kWaveInKey, output);
    WhileStopped([&] {
        OpenOutputDevice(output, GetBlockSize());
        if (ParseDeviceName(output).mode != kAsio)
            OpenInputDevice(input, GetBlockSize());
    });
}

void CVstManager::ListAsioChannelPairs(std::vector<QString>& inputs, std::vector<QString>& outputs) const {
    if (!m_asio.IsLoaded())
        return;
    inputs = m_asio.ChannelPairs(true);
    outputs = m_asio.ChannelPairs(false);
}

int CVstManager::SelectAsioChannels(const QString& inputName, const QString& outputName) {
    return m_asio.SelectChannels(inputName, outputName) ? 1 : 0;
}

void CVstManager::SetAsioChannelPairs(int inputPair, int outputPair) {
    if (!m_asio.IsLoaded())
        return;
    const QString input = inputPair < 1 ? QString() : m_asio.ChannelName(true, 2 * inputPair - 2);
    const QString output = outputPair < 1 ? QString() : m_asio.ChannelName(false, 2 * outputPair - 2);
    WhileStopped([&] {
        m_asio.SilenceOutputs();
        SelectAsioChannels(input, output);
    });
}

void CVstManager::ShowAsioControlPanel() {
    if (!m_asio.IsLoaded())
        return;
    WhileStopped([this] { m_host.SetSampleRate(m_asio.GetSampleRate()); });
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
