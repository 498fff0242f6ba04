/*
 * Opens, starts, stops and closes the audio devices for the three output modes. The slow work runs
 * as jobs on the device thread, and each job's outcome comes back through the poster to a step
 * that updates the modes, names, stream plan and counters kept on the caller's side. Opening and
 * streaming are separate: a request stops the streams and opens devices, and once no open is
 * pending StartStreamsIfNeeded posts a second job that starts them. A watch timer reports a device
 * server that stays silent.
 */
#include "audio/EngineDeviceControl.h"

#include "audio/DeviceSettings.h"
#include "playback/WaveDriver.h"
#include "texts/LangTexts.h"


#include <algorithm>

namespace {

// Ties the start of a device name to the mode it selects; the blank after the colon belongs to the
// prefix.
struct Prefix {
    const char* text;
    CEngineDeviceControl::DeviceMode mode;
};
constexpr Prefix kPrefixes[] = {{"MME: ", CEngineDeviceControl::kWave},
                                {"DS: ", CEngineDeviceControl::kDirectSound},
                                {"ASIO: ", CEngineDeviceControl::kAsio}};

} // namespace

CEngineDeviceControl::CEngineDeviceControl(const Services& services, CDeviceClient& client, CDeviceRenderer& renderer)
    : m_services(services), m_client(client), m_renderer(renderer), m_side(std::make_unique<DeviceSide>(m_services)) {
    // One single-shot timer serves every job: PostDeviceJob starts it again after an answer while
    // other jobs are still waiting.
    m_deviceWatch.setSingleShot(true);
    m_deviceWatch.setInterval(m_services.deviceAnswerMs);
    QObject::connect(&m_deviceWatch, &QTimer::timeout, &m_deviceWatch, [this] { OnDeviceWatch(); });
}

CEngineDeviceControl::~CEngineDeviceControl() { Close(); }

// May be called more than once: the flag makes the destructor's call do nothing after an explicit
// one. The closing itself is a job, so the devices are let go on the thread that opens them for
// requests.
void CEngineDeviceControl::Close() {
    if (m_closed)
        return;
    m_closed = true;
    m_deviceThread->Post([this](const CDeviceJobToken&) { CloseDevices(); });
    // A job a silent server still holds keeps the devices: the program is
    // ending, and the job may still touch them if the server answers.
    if (!m_deviceThread->Finish())
        static_cast<void>(m_side.release());
}

// The one request here that carries channel names, so the one for which OpenRequested selects JACK
// channels after loading the driver. The devices are not open yet on return; the outcome arrives
// later.
void CEngineDeviceControl::OpenStartupDevices() {
    DeviceRequest request;
    // Without a setting the device thread names the default wave output.
    request.output = device_settings::Read(device_settings::kWaveOutKey, {});
    request.input = device_settings::Read(device_settings::kWaveInKey, {});
    request.asioChannels = std::pair{device_settings::Read(device_settings::kAsioInKey, {}), device_settings::Read(device_settings::kAsioOutKey, {})};
    request.blockSize = GetBlockSize();
    RequestDevices(std::move(request), {});
}

// An absent setting, or one that is not a number, is passed on as 0.
int CEngineDeviceControl::IdlePeriodMs() {
    return Devices().WaveOut().IdlePeriodMs(device_settings::Read(device_settings::kWaveOutBufSizeKey, {}).toInt());
}

platform::CUiPoster& CEngineDeviceControl::Poster() {
    if (m_poster == nullptr)
        m_poster = std::make_unique<platform::CUiPoster>();
    return *m_poster;
}

// Streams stop and the inputs lose their renderer before anything closes, so that no device is
// closed while it still feeds the render.
void CEngineDeviceControl::CloseDevices() {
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

// Runs job on the device thread and apply, if there is one, through the poster with the job's
// outcome. The job must not touch the state that apply changes; it works from the values it
// captured.
template <typename Outcome>
void CEngineDeviceControl::PostDeviceJob(std::function<Outcome()> job, std::function<void(Outcome)> apply) {
    // Only the first outstanding job starts the watch. With two jobs posted, the first answer
    // restarts it for the second, and the second answer stops it.
    if (m_devicesPending++ == 0 && !m_toldSilent)
        m_deviceWatch.start();
    // Makes the poster now, before the job can run, because the job uses m_poster without checking
    // it.
    Poster();
    m_deviceThread->Post([this, job = std::move(job), apply = std::move(apply)](const CDeviceJobToken& token) {
        // Shared because the posted function may be copied; the outcome itself is then moved out
        // once, into apply.
        auto outcome = std::make_shared<Outcome>(job());
        // The control waits for a delivery under way before it goes; one that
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
                // Comes after the counting, because apply may post another job, as RequestDevices
                // does to start the streams; that job then finds the count at 0 and starts the
                // watch afresh.
                if (apply)
                    apply(std::move(*outcome));
            });
        });
    });
}

// Once the user has been told, the flag keeps the watch from starting again until the count of
// waiting jobs is back at 0, so a long silence gives one message.
void CEngineDeviceControl::OnDeviceWatch() {
    if (m_devicesPending == 0 || m_toldSilent)
        return;
    m_toldSilent = true;
    if (m_deviceMessages)
        m_deviceMessages(PluginMessage{g_LangTexts().Row(kServerSilentRow), g_LangTexts().Row(CLangTexts::kErrorCaptionRow)});
}

// Splits a name into mode and device, ignoring the prefix's case: "ds: Card" gives kDirectSound
// and "Card". A name without a known prefix is a wave device, kept whole.
CEngineDeviceControl::DeviceName CEngineDeviceControl::ParseDeviceName(const QString& name) {
    for (const Prefix& prefix : kPrefixes) {
        const QString text = QString::fromLatin1(prefix.text);
        if (name.startsWith(text, Qt::CaseInsensitive))
            return {prefix.mode, name.mid(text.size())};
    }
    return {kWave, name};
}

// An index out of range takes the nearest size: -1 gives the first, one past the end gives the
// last.
int CEngineDeviceControl::GetBlockSize() const {
    return kBlockSizes[static_cast<std::size_t>(std::clamp(m_blockIndex, 0, kBlockSizeCount - 1))];
}

// Opens and applies in one go on the calling thread. RequestDevices uses the same two halves, with
// OpenOutput in the job and ApplyOutput after it.
int CEngineDeviceControl::OpenOutputDevice(const QString& name, int blockSize) {
    return ApplyOutput(name, OpenOutput(name, blockSize));
}

int CEngineDeviceControl::OpenInputDevice(const QString& name, int blockSize) {
    return ApplyInput(OpenInput(name, blockSize, m_client.NeedsCapture()));
}

// Works on the devices alone and leaves the control's own fields to ApplyOutput, which lets it run
// inside a job. A result of 1 means opened.
CEngineDeviceControl::OutputOpened CEngineDeviceControl::OpenOutput(const QString& name, int blockSize) {
    const DeviceName parsed = ParseDeviceName(name);
    CSpecAsioHost& asio = Asio();
    CSpecWaveOutDevice& waveOut = Devices().WaveOut();
    // The outputs of all three modes are closed whichever is asked for, so at most one is open
    // afterwards.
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
        // The count is the number of whole blocks in one second at kSampleRate.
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

// Mode and name are noted even when the open failed; StartStreams checks the device itself.
// Dropping the plan makes the next StartStreamsIfNeeded start the streams again even if nothing in
// the plan differs.
int CEngineDeviceControl::ApplyOutput(const QString& name, const OutputOpened& opened) {
    m_outputMode = ParseDeviceName(name).mode;
    m_outputName = name;
    m_streamsPlan.reset();
    m_client.ApplyDeviceFormat(opened.sampleRate, opened.hostBlock);
    return opened.result;
}

// The need for a capture comes in as a value, since the client is asked on the caller's side and
// not from the job.
CEngineDeviceControl::InputOpened CEngineDeviceControl::OpenInput(const QString& name, int blockSize, bool needsCapture) {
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
    // A JACK name opens nothing here: the result stays 0 and the name is emptied.
    if (parsed.mode != kWave) {
        opened.name.clear();
        return opened;
    }
    if (blockSize > 0) {
        // Rounded up so that the buffers together cover at least a second: at a rate of 44100 and
        // blocks of 1024, 43 buffers of 1026 frames make 44118.
        const int count = kSampleRate / blockSize;
        waveIn.SetBufferCount(count);
        waveIn.SetFramesPerBuffer((kSampleRate + count - 1) / count);
    }
    // Without a need for capture this reports success with the device still closed; StartCapture
    // opens it if one is needed later.
    opened.result = !needsCapture ? 1
                                  : waveIn.OpenByName(parsed.device, nullptr, nullptr, mmsys::kDefaultInstance,
                                                      mmsys::kCallbackFunction);
    return opened;
}

// Keeps the name without its prefix, where ApplyOutput keeps the whole name; StartCapture and
// StartDSound pass it to the device as it is.
int CEngineDeviceControl::ApplyInput(const InputOpened& opened) {
    m_inputMode = opened.mode;
    m_inputName = opened.name;
    m_streamsPlan.reset();
    return opened.result;
}

// The body of an opening job. The streams stop first, because the devices under them are about to
// be closed. The outcome carries the output name really used, which differs from the request when
// that was empty.
CEngineDeviceControl::DevicesOpened CEngineDeviceControl::OpenRequested(const DeviceRequest& request) {
    StopStreams();
    DevicesOpened opened;
    opened.output = request.output.isEmpty() ? DefaultWaveOutputName() : request.output;
    opened.outputOpened = OpenOutput(opened.output, request.blockSize);
    // Decided by the name and not by the result, so a JACK driver that failed to load opens no
    // other input either.
    const bool jack = ParseDeviceName(opened.output).mode == kAsio;
    if (jack && Asio().IsLoaded() && request.asioChannels)
        SelectAsioChannels(request.asioChannels->first, request.asioChannels->second);
    // A JACK driver brings its own inputs.
    if (request.withInput && !jack)
        opened.inputOpened =
            OpenInput(request.input.isEmpty() ? opened.output : request.input, request.blockSize, request.needsCapture);
    return opened;
}

// Asks for devices and returns at once. The plan is dropped because the job will stop the streams
// it describes, and the pending count holds back StartStreamsIfNeeded until the answer.
void CEngineDeviceControl::RequestDevices(DeviceRequest request, std::function<void(const DevicesOpened&)> then) {
    request.needsCapture = m_client.NeedsCapture();
    m_streamsPlan.reset();
    ++m_opensPending;
    PostDeviceJob<DevicesOpened>([this, request] { return OpenRequested(request); },
                                 [this, then = std::move(then)](DevicesOpened opened) {
                                     // Counted down before the streams are considered. With two
                                     // requests under way, the first answer leaves 1 and starts
                                     // nothing; the second starts the streams on the devices
                                     // opened last.
                                     --m_opensPending;
                                     ApplyOutput(opened.output, opened.outputOpened);
                                     if (opened.inputOpened)
                                         ApplyInput(*opened.inputOpened);
                                     if (then)
                                         then(opened);
                                     StartStreamsIfNeeded();
                                 });
}

// Lets the wave capture clock the render, opening the device first if OpenInput left it closed. If
// it cannot be opened or started, its renderer is withdrawn before the output takes over, so the
// render has one clock and not two.
void CEngineDeviceControl::StartCapture(const QString& input) {
    CSpecWaveInDevice& waveIn = Devices().WaveIn();
    if (!waveIn.IsOpen())
        waveIn.OpenByName(input, nullptr, nullptr, mmsys::kDefaultInstance, mmsys::kCallbackFunction);
    waveIn.SetRenderer(&m_renderer);
    if (waveIn.IsOpen() && waveIn.Start() == 1)
        return;
    waveIn.SetRenderer(nullptr);
    // Without a capture the output's blocks clock the render.
    Devices().WaveOut().StartClock(m_renderer);
}

// The output starts in either case; what differs is the clock. A DirectSound capture drives the
// render when the plan wants one and it starts, otherwise the output does.
void CEngineDeviceControl::StartDSound(const StreamPlan& plan) {
    CSpecDSoundOutDevice& output = Devices().DSoundOut();
    output.Start();
    if (plan.inputMode == kDirectSound && !plan.inputName.isEmpty() && plan.capture) {
        CSpecDSoundInDevice& capture = Devices().DSoundIn();
        if (!capture.IsOpen())
            capture.OpenByName(plan.inputName, CDSoundDevice::kCaptureFlags,
                               static_cast<std::uint32_t>(plan.blockSize));
        capture.SetRenderer(&m_renderer);
        if (capture.IsOpen() && capture.Start() == 1)
            return;
        capture.SetRenderer(nullptr);
    }
    // Without a capture the output's halves clock the render.
    output.StartClock(m_renderer);
}

// Cheap to call repeatedly: it posts a job only when the client runs, no open is pending and the
// plan differs from the last one.
void CEngineDeviceControl::StartStreamsIfNeeded() {
    // The devices asked for start once they are open.
    if (!m_client.IsRunning() || m_opensPending > 0)
        return;
    const StreamPlan plan{m_outputMode, m_inputMode, m_inputName, m_client.NeedsCapture(), GetBlockSize()};
    if (m_streamsPlan == plan)
        return;
    // Recorded before the job has run, so a second call in the meantime does not start the same
    // streams twice.
    m_streamsPlan = plan;
    PostDeviceJob<bool>(
        [this, plan] {
            // Stopping and starting share one job, so that no other job can come between them.
            StopStreams();
            StartStreams(plan);
            return true;
        },
        {});
}

// Works from the plan's copy of the modes and names, as the fields may change while the job runs.
// A device that did not open matches no branch, and nothing starts.
void CEngineDeviceControl::StartStreams(const StreamPlan& plan) {
    CSpecAsioHost& asio = Asio();
    if (plan.outputMode == kAsio && asio.IsLoaded()) {
        asio.SetRenderer(&m_renderer);
        asio.Start();
    } else if (plan.outputMode == kDirectSound && Devices().DSoundOut().IsOpen()) {
        StartDSound(plan);
    } else if (plan.outputMode == kWave && Devices().WaveOut().IsOpen()) {
        if (plan.inputMode == kWave && !plan.inputName.isEmpty() && plan.capture)
            StartCapture(plan.inputName);
        else
            Devices().WaveOut().StartClock(m_renderer);
    }
}

// Stops the streams of every mode, since the plan that started them is not known here. The devices
// stay open, so StartStreams can follow directly.
void CEngineDeviceControl::StopStreams() {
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

// Refusing the dialog, or having none, still opens devices: PreviewOutputDevice may have replaced
// the output meanwhile, and this brings back the ones in the settings.
void CEngineDeviceControl::ShowAudioDeviceDialog(const DeviceDialog& dialog) {
    QString input = device_settings::Read(device_settings::kWaveInKey, m_inputName.isEmpty() ? QString() : QStringLiteral("MME: ") + m_inputName);
    QString output = device_settings::Read(device_settings::kWaveOutKey, m_outputName);
    if (dialog && dialog(input, output))
        ApplyDevices(input, output);
    else
        ReopenSettingsDevices();
}

// The lists are gathered in a job, as asking the servers may take long, and then receives them
// later. Without a DirectSound service its outputs are not filled in.
void CEngineDeviceControl::ListDevices(std::function<void(const DeviceListing&)> then) {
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

std::vector<QString> CEngineDeviceControl::ListAsioDrivers(int most) const {
    std::vector<QString> drivers = CAsioHost::DriverNames();
    // A negative limit gives an empty list.
    if (static_cast<int>(drivers.size()) > most)
        drivers.resize(static_cast<std::size_t>(std::max(most, 0)));
    return drivers;
}

// The first listed wave output, or the mapper when none is listed, with the prefix that
// ParseDeviceName expects.
QString CEngineDeviceControl::DefaultWaveOutputName() const {
    const std::vector<QString> outputs = CWaveOutDeviceList(*m_services.waves).GetNames();
    return QStringLiteral("MME: ") + (outputs.empty() ? QString::fromLatin1(kWaveMapper) : outputs.front());
}

QString CEngineDeviceControl::DefaultWaveInputName() const { return QStringLiteral("MME: ") + QString::fromLatin1(kWaveMapper); }

// Tries an output without writing the settings. The input device is left as it is, though its
// stream stops with the others and starts again after the open.
void CEngineDeviceControl::PreviewOutputDevice(const QString& name, int blockSize) {
    DeviceRequest request;
    request.output = name;
    request.withInput = false;
    request.blockSize = blockSize;
    RequestDevices(std::move(request), {});
}

// The settings are written once the outcome is known. A device that failed is stored as an empty
// name, and an empty output makes the next start take the default wave output.
void CEngineDeviceControl::ApplyDevices(const QString& input, const QString& output) {
    DeviceRequest request;
    request.output = output;
    request.input = input;
    request.blockSize = GetBlockSize();
    RequestDevices(std::move(request), [input](const DevicesOpened& opened) {
        // With a JACK output no input was opened, so the input's name is kept if the output
        // opened.
        const bool outputOpened = opened.outputOpened.result == 1;
        // A JACK driver brings its own inputs.
        const bool inputOpened = opened.inputOpened ? opened.inputOpened->result == 1 : outputOpened;
        device_settings::WriteDevices(outputOpened ? opened.output : QString(), inputOpened ? input : QString());
    });
}

void CEngineDeviceControl::ReopenSettingsDevices() {
    DeviceRequest request;
    request.output = device_settings::Read(device_settings::kWaveOutKey, {});
    request.input = device_settings::Read(device_settings::kWaveInKey, {});
    request.blockSize = GetBlockSize();
    RequestDevices(std::move(request), {});
}

// Without a loaded driver both lists are left as they came in.
void CEngineDeviceControl::ListAsioChannelPairs(std::vector<QString>& inputs, std::vector<QString>& outputs) const {
    const CSpecAsioHost& asio = m_side->asio;
    if (!asio.IsLoaded())
        return;
    inputs = asio.ChannelPairs(true);
    outputs = asio.ChannelPairs(false);
}

int CEngineDeviceControl::SelectAsioChannels(const QString& inputName, const QString& outputName) {
    return Asio().SelectChannels(inputName, outputName) ? 1 : 0;
}

// Pairs count from 1 and are named by their first channel: pair 1 is channel 0, pair 3 is channel
// 4. A pair below 1 passes an empty name.
void CEngineDeviceControl::SetAsioChannelPairs(int inputPair, int outputPair) {
    // Copied here because the job must not read the field, which the caller's side may change.
    const std::optional<StreamPlan> plan = m_streamsPlan;
    PostDeviceJob<bool>(
        [this, inputPair, outputPair, plan] {
            CSpecAsioHost& asio = Asio();
            if (!asio.IsLoaded())
                return false;
            const QString input = inputPair < 1 ? QString() : asio.ChannelName(true, 2 * inputPair - 2);
            const QString output = outputPair < 1 ? QString() : asio.ChannelName(false, 2 * outputPair - 2);
            // The channels change only while nothing streams. The same plan then starts again; if
            // there was none, the streams stay stopped.
            StopStreams();
            asio.SilenceOutputs();
            SelectAsioChannels(input, output);
            if (plan)
                StartStreams(*plan);
            return true;
        },
        {});
}

// Reads the loaded driver's sample rate in a job and hands it to the client. A rate of 0 stands
// for no driver and changes nothing.
void CEngineDeviceControl::ShowAsioControlPanel() {
    PostDeviceJob<double>([this] { return Asio().IsLoaded() ? Asio().GetSampleRate() : 0.0; },
                          [this](double rate) {
                              if (rate > 0)
                                  m_client.ChangeSampleRate(rate);
                          });
}
