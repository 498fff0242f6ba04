#include "playback/RtAudioWaveSystem.h"

#include "playback/JackWaveStream.h"
#include "playback/RtAudioLibrary.h"

#include <jack/jack.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace mmsys {
namespace {

// One device of one RtAudio back end, on the side asked for.
struct DeviceRef {
    rtaudio_api_t api;
    QString name;
    bool isDefault;
    bool stereoMix = false;
    // The PulseAudio source "Stereo Mix" records; empty for JACK's.
    std::string monitor;
};

// One instance of RtAudio's back end, destroyed with this.
class CAudio {
public:
    // Null when the library is missing or the back end cannot be made.
    static std::unique_ptr<CAudio> Make(rtaudio_api_t api) {
        const CRtAudioLibrary& library = CRtAudioLibrary::Installed();
        if (!library.IsLoaded())
            return nullptr;
        auto audio = std::unique_ptr<CAudio>(new CAudio(library, library.create(api)));
        if (audio->m_audio == nullptr || audio->Failed())
            return nullptr;
        library.showWarnings(audio->m_audio, 0);
        return audio;
    }
    ~CAudio() {
        if (m_audio == nullptr)
            return;
        m_library.destroy(m_audio);
        // The handle is a plain record the library made with new.
        if (m_library.DestroyLeavesHandle())
            ::operator delete(static_cast<void*>(m_audio));
    }
    CAudio(const CAudio&) = delete;
    CAudio& operator=(const CAudio&) = delete;

    const CRtAudioLibrary& Library() const { return m_library; }
    rtaudio_t Get() const { return m_audio; }
    // Whether the last call failed (each call clears what an earlier one left).
    bool Failed() const { return m_library.error(m_audio) != nullptr; }

private:
    CAudio(const CRtAudioLibrary& library, rtaudio_t audio) : m_library(library), m_audio(audio) {}

    const CRtAudioLibrary& m_library;
    rtaudio_t m_audio;
};

// The back ends the library was built with, in its order; JACK alone (listed
// through the session) when the library is missing.
std::vector<rtaudio_api_t> CompiledApis() {
    const CRtAudioLibrary& library = CRtAudioLibrary::Installed();
    if (!library.IsLoaded())
        return {RTAUDIO_API_UNIX_JACK};
    const rtaudio_api_t* apis = library.compiledApis();
    return std::vector<rtaudio_api_t>(apis, apis + library.compiledApiCount());
}

// The devices of RtAudio's JACK back end on the side asked for, found through
// the session's client rather than the probe clients RtAudio opens for each
// device: a device is a client of the server with ports (in the order the
// server lists them), its channels the ports of the side whose names hold the
// client's name, and the first device is the default one.
void ListJackDevices(bool input, midi::CJackSession& jack, std::vector<DeviceRef>& devices) {
    std::string previous;
    bool first = true;
    for (const std::string& port : jack.Ports(nullptr, 0)) {
        const std::size_t colon = port.find(':');
        if (colon == std::string::npos)
            continue;
        std::string client = port.substr(0, colon);
        if (client == previous)
            continue;
        previous = std::move(client);
        const bool isDefault = std::exchange(first, false);
        // A capture device records from the client's outputs, a playback device
        // plays into its inputs.
        if (!jack.Ports(nullptr, input ? JackPortIsOutput : JackPortIsInput, previous.c_str()).empty())
            devices.push_back({RTAUDIO_API_UNIX_JACK, QString::fromStdString(previous), isDefault});
    }
}

std::vector<DeviceRef> ListDevices(bool input, midi::CJackSession& jack, CDSoundDll* pulse) {
    std::vector<DeviceRef> devices;
    for (rtaudio_api_t api : CompiledApis()) {
        if (api == RTAUDIO_API_UNIX_JACK) {
            ListJackDevices(input, jack, devices);
            // What the system plays can be recorded once there is a playback port to follow.
            if (input && !jack.Ports(JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput).empty())
                devices.push_back(
                    {RTAUDIO_API_UNIX_JACK, QString::fromLatin1(CRtAudioWaveSystem::kStereoMixName), false, true});
            continue;
        }
        const std::unique_ptr<CAudio> audio = CAudio::Make(api);
        if (audio == nullptr)
            continue;
        const CRtAudioLibrary& library = audio->Library();
        const int count = library.deviceCount(audio->Get());
        for (int i = 0; i < count; ++i) {
            const rtaudio_device_info_t info = library.deviceInfo(audio->Get(), i);
            if (audio->Failed())
                break;
            if (info.probed == 0 || (input ? info.input_channels : info.output_channels) == 0)
                continue;
            devices.push_back({api, QString::fromUtf8(info.name),
                               (input ? info.is_default_input : info.is_default_output) != 0});
        }
    }
    const bool jackMix = std::any_of(devices.begin(), devices.end(), [](const DeviceRef& d) { return d.stereoMix; });
    if (input && !jackMix && pulse != nullptr) {
        std::string monitor = FindDefaultMonitor(*pulse);
        if (!monitor.empty())
            devices.push_back({RTAUDIO_API_LINUX_PULSE, QString::fromLatin1(CRtAudioWaveSystem::kStereoMixName), false,
                               true, std::move(monitor)});
    }
    return devices;
}

// The device an id stands for; false when there is none.
bool FindDevice(const std::vector<DeviceRef>& devices, int id, DeviceRef& device) {
    if (id == kMapperId) {
        if (devices.empty())
            return false;
        const rtaudio_api_t first = devices.front().api;
        const auto found = std::find_if(devices.begin(), devices.end(), [first](const DeviceRef& candidate) {
            return candidate.api == first && candidate.isDefault;
        });
        device = found != devices.end() ? *found : devices.front();
        return true;
    }
    if (id < 0 || id >= static_cast<int>(devices.size()))
        return false;
    device = devices[static_cast<std::size_t>(id)];
    return true;
}

class CRtAudioStream : public CWaveStream {
public:
    CRtAudioStream(std::unique_ptr<CAudio> audio, CWaveCapture* capture, CWaveRender* render)
        : m_audio(std::move(audio)), m_library(m_audio->Library()), m_capture(capture), m_render(render) {}
    ~CRtAudioStream() override {
        Stop();
        if (m_library.isStreamOpen(m_audio->Get()) != 0)
            m_library.closeStream(m_audio->Get());
    }

    // Opens the device's stream in 16-bit PCM; false when the device refuses it.
    bool Open(const QString& name, const WaveFormat& format) {
        const QByteArray wanted = name.toUtf8();
        rtaudio_stream_parameters_t parameters{};
        bool found = false;
        const int count = m_library.deviceCount(m_audio->Get());
        for (int i = 0; i < count && !found; ++i) {
            found = wanted == m_library.deviceInfo(m_audio->Get(), i).name;
            parameters.device_id = static_cast<unsigned int>(i);
        }
        if (!found)
            return false;
        parameters.num_channels = format.channels;
        rtaudio_stream_options_t options{};
        std::strncpy(options.name, "Notavera", sizeof options.name - 1);
        unsigned int frames = kFramesPerCallback;
        const int opened = m_library.openStream(m_audio->Get(), m_render != nullptr ? &parameters : nullptr,
                                                m_capture != nullptr ? &parameters : nullptr, RTAUDIO_FORMAT_SINT16,
                                                format.samplesPerSec, &frames, &CRtAudioStream::Process, this,
                                                &options, nullptr);
        return opened == 0 && m_library.isStreamOpen(m_audio->Get()) != 0;
    }

    bool Start() override {
        return m_library.isStreamRunning(m_audio->Get()) != 0 || m_library.startStream(m_audio->Get()) == 0;
    }

    void Stop() override {
        // Aborted rather than stopped: a stopping output waits for its callback to
        // drain, which never comes when the server has dropped the client. A
        // stream that cannot stop cleanly has stopped all the same.
        if (m_library.isStreamRunning(m_audio->Get()) != 0)
            m_library.abortStream(m_audio->Get());
    }

private:
    static constexpr unsigned int kFramesPerCallback = 256;

    static int Process(void* output, void* input, unsigned int frames, double /*time*/,
                       rtaudio_stream_status_t /*status*/, void* self) {
        auto* stream = static_cast<CRtAudioStream*>(self);
        if (stream->m_capture != nullptr)
            stream->m_capture->Capture(static_cast<const std::uint8_t*>(input), frames);
        if (stream->m_render != nullptr)
            stream->m_render->Render(static_cast<std::uint8_t*>(output), frames);
        return 0;
    }

    std::unique_ptr<CAudio> m_audio;
    const CRtAudioLibrary& m_library;
    CWaveCapture* m_capture;
    CWaveRender* m_render;
};

std::unique_ptr<CWaveStream> OpenStream(const std::vector<DeviceRef>& devices, int id, const WaveFormat& format,
                                        CWaveCapture* capture, CWaveRender* render,
                                        const std::shared_ptr<midi::CJackSession>& jack,
                                        const std::shared_ptr<CDSoundDll>& pulse) {
    DeviceRef device;
    if (format.formatTag != kWaveFormatPcm || format.bitsPerSample != 16 || !FindDevice(devices, id, device))
        return nullptr;
    if (device.stereoMix && capture == nullptr)
        return nullptr;
    if (device.stereoMix && !device.monitor.empty())
        return OpenPulseCapture(pulse, device.monitor, format, *capture);
    if (device.stereoMix)
        return CJackWaveStream::OpenStereoMix(jack, format, *capture);
    if (device.api == RTAUDIO_API_UNIX_JACK)
        return CJackWaveStream::Open(jack, device.name.toStdString(), format, capture, render);
    std::unique_ptr<CAudio> audio = CAudio::Make(device.api);
    if (audio == nullptr)
        return nullptr;
    auto stream = std::make_unique<CRtAudioStream>(std::move(audio), capture, render);
    if (!stream->Open(device.name, format))
        return nullptr;
    return stream;
}

// The capability name of a device; false when there is no such device.
bool NameOf(const std::vector<DeviceRef>& devices, int id, QString& name) {
    DeviceRef device;
    if (!FindDevice(devices, id, device))
        return false;
    name = id == kMapperId ? QString::fromLatin1(kWaveMapperName) : device.name;
    return true;
}

} // namespace

int CRtAudioWaveSystem::CountInputs() {
    return static_cast<int>(ListDevices(true, *m_jack, m_pulse.get()).size());
}

bool CRtAudioWaveSystem::GetInputCaps(int id, WaveInCaps& caps) {
    return NameOf(ListDevices(true, *m_jack, m_pulse.get()), id, caps.name);
}

int CRtAudioWaveSystem::CountOutputs() {
    return static_cast<int>(ListDevices(false, *m_jack, m_pulse.get()).size());
}

bool CRtAudioWaveSystem::GetOutputCaps(int id, WaveOutCaps& caps) {
    caps.support = kWaveCapsVolume;
    return NameOf(ListDevices(false, *m_jack, m_pulse.get()), id, caps.name);
}

std::unique_ptr<CWaveStream> CRtAudioWaveSystem::OpenInput(int id, const WaveFormat& format, CWaveCapture& capture) {
    return OpenStream(ListDevices(true, *m_jack, m_pulse.get()), id, format, &capture, nullptr, m_jack, m_pulse);
}

std::unique_ptr<CWaveStream> CRtAudioWaveSystem::OpenOutput(int id, const WaveFormat& format, CWaveRender& render) {
    return OpenStream(ListDevices(false, *m_jack, m_pulse.get()), id, format, nullptr, &render, m_jack, m_pulse);
}

} // namespace mmsys
