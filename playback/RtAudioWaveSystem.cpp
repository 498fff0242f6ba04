#include "playback/RtAudioWaveSystem.h"

#include "playback/JackWaveStream.h"

#include <jack/jack.h>
#include <rtaudio/RtAudio.h>

#include <algorithm>
#include <string>
#include <utility>

namespace mmsys {
namespace {

// One device of one RtAudio back end, on the side asked for.
struct DeviceRef {
    RtAudio::Api api;
    QString name;
    bool isDefault;
    bool stereoMix = false;
    // The PulseAudio source "Stereo Mix" records; empty for JACK's.
    std::string monitor;
};

std::unique_ptr<RtAudio> MakeAudio(RtAudio::Api api) {
    try {
        auto audio = std::make_unique<RtAudio>(api);
        audio->showWarnings(false);
        return audio;
    } catch (const RtAudioError&) {
        return nullptr;
    }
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
            devices.push_back({RtAudio::UNIX_JACK, QString::fromStdString(previous), isDefault});
    }
}

std::vector<DeviceRef> ListDevices(bool input, midi::CJackSession& jack, CDSoundDll* pulse) {
    std::vector<DeviceRef> devices;
    std::vector<RtAudio::Api> apis;
    RtAudio::getCompiledApi(apis);
    for (RtAudio::Api api : apis) {
        if (api == RtAudio::UNIX_JACK) {
            ListJackDevices(input, jack, devices);
            // What the system plays can be recorded once there is a playback port to follow.
            if (input && !jack.Ports(JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput).empty())
                devices.push_back({RtAudio::UNIX_JACK, QString::fromLatin1(CRtAudioWaveSystem::kStereoMixName), false, true});
            continue;
        }
        std::unique_ptr<RtAudio> audio = MakeAudio(api);
        if (audio == nullptr)
            continue;
        try {
            const unsigned int count = audio->getDeviceCount();
            for (unsigned int i = 0; i < count; ++i) {
                const RtAudio::DeviceInfo info = audio->getDeviceInfo(i);
                if (!info.probed || (input ? info.inputChannels : info.outputChannels) == 0)
                    continue;
                devices.push_back({api, QString::fromStdString(info.name),
                                   input ? info.isDefaultInput : info.isDefaultOutput});
            }
        } catch (const RtAudioError&) {
            continue;
        }
    }
    const bool jackMix = std::any_of(devices.begin(), devices.end(), [](const DeviceRef& d) { return d.stereoMix; });
    if (input && !jackMix && pulse != nullptr) {
        std::string monitor = FindDefaultMonitor(*pulse);
        if (!monitor.empty())
            devices.push_back({RtAudio::LINUX_PULSE, QString::fromLatin1(CRtAudioWaveSystem::kStereoMixName), false,
                               true, std::move(monitor)});
    }
    return devices;
}

// The device an id stands for; false when there is none.
bool FindDevice(const std::vector<DeviceRef>& devices, int id, DeviceRef& device) {
    if (id == kMapperId) {
        if (devices.empty())
            return false;
        const RtAudio::Api first = devices.front().api;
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
    CRtAudioStream(std::unique_ptr<RtAudio> audio, CWaveCapture* capture, CWaveRender* render)
        : m_audio(std::move(audio)), m_capture(capture), m_render(render) {}
    ~CRtAudioStream() override {
        Stop();
        if (m_audio->isStreamOpen())
            m_audio->closeStream();
    }

    // Opens the device's stream in 16-bit PCM; false when the device refuses it.
    bool Open(const QString& name, const WaveFormat& format) {
        const std::string wanted = name.toStdString();
        RtAudio::StreamParameters parameters;
        bool found = false;
        const unsigned int count = m_audio->getDeviceCount();
        for (unsigned int i = 0; i < count && !found; ++i) {
            found = m_audio->getDeviceInfo(i).name == wanted;
            parameters.deviceId = i;
        }
        if (!found)
            return false;
        parameters.nChannels = format.channels;
        RtAudio::StreamOptions options;
        options.streamName = "Notavera";
        unsigned int frames = kFramesPerCallback;
        m_audio->openStream(m_render != nullptr ? &parameters : nullptr, m_capture != nullptr ? &parameters : nullptr,
                            RTAUDIO_SINT16, format.samplesPerSec, &frames, &CRtAudioStream::Process, this, &options);
        return m_audio->isStreamOpen();
    }

    bool Start() override {
        try {
            if (!m_audio->isStreamRunning())
                m_audio->startStream();
            return true;
        } catch (const RtAudioError&) {
            return false;
        }
    }

    void Stop() override {
        // Aborted rather than stopped: a stopping output waits for its callback to
        // drain, which never comes when the server has dropped the client.
        try {
            if (m_audio->isStreamRunning())
                m_audio->abortStream();
        } catch (const RtAudioError&) {
            // A stream that cannot stop cleanly has stopped all the same.
        }
    }

private:
    static constexpr unsigned int kFramesPerCallback = 256;

    static int Process(void* output, void* input, unsigned int frames, double /*time*/, RtAudioStreamStatus /*status*/,
                       void* self) {
        auto* stream = static_cast<CRtAudioStream*>(self);
        if (stream->m_capture != nullptr)
            stream->m_capture->Capture(static_cast<const std::uint8_t*>(input), frames);
        if (stream->m_render != nullptr)
            stream->m_render->Render(static_cast<std::uint8_t*>(output), frames);
        return 0;
    }

    std::unique_ptr<RtAudio> m_audio;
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
    if (device.api == RtAudio::UNIX_JACK)
        return CJackWaveStream::Open(jack, device.name.toStdString(), format, capture, render);
    std::unique_ptr<RtAudio> audio = MakeAudio(device.api);
    if (audio == nullptr)
        return nullptr;
    auto stream = std::make_unique<CRtAudioStream>(std::move(audio), capture, render);
    try {
        if (!stream->Open(device.name, format))
            return nullptr;
    } catch (const RtAudioError&) {
        return nullptr;
    }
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
