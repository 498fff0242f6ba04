#include "playback/SystemMidiOutputs.h"

#include "playback/SoftSynth.h"

#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <algorithm>

namespace midi {
namespace {

class CSynthOutput : public CMidiOutputDevice {
public:
    bool Open() { return m_synth.LoadSoundFont(CSoftSynth::FindSoundFont()) && m_synth.StartAudio(); }
    bool SendShort(std::uint32_t message) override { return m_synth.Send(message); }
    bool SendLong(const std::uint8_t* data, std::size_t length) override { return m_synth.SendSysEx(data, length); }

private:
    CSoftSynth m_synth;
};

// The bytes a short message takes on the wire: program change and channel
// pressure carry one data byte.
std::vector<unsigned char> WireBytes(std::uint32_t message) {
    const auto status = static_cast<unsigned char>(message);
    std::vector<unsigned char> bytes = {status, static_cast<unsigned char>(message >> 8)};
    const int command = status & 0xF0;
    if (command != 0xC0 && command != 0xD0)
        bytes.push_back(static_cast<unsigned char>(message >> 16));
    return bytes;
}

class CRtMidiOutput : public CMidiOutputDevice {
public:
    explicit CRtMidiOutput(std::unique_ptr<RtMidiOut> out) : m_out(std::move(out)) {}
    bool SendShort(std::uint32_t message) override {
        const std::vector<unsigned char> bytes = WireBytes(message);
        return Send(bytes.data(), bytes.size());
    }
    bool SendLong(const std::uint8_t* data, std::size_t length) override { return Send(data, length); }

private:
    bool Send(const unsigned char* data, std::size_t length) {
        try {
            m_out->sendMessage(data, length);
            return true;
        } catch (const RtMidiError&) {
            return false;
        }
    }
    std::unique_ptr<RtMidiOut> m_out;
};

// The RtMidi back ends whose ports are listed, in this order.
constexpr RtMidi::Api kApis[] = {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK};

// RtMidi reports problems (such as a JACK server that is not running) through
// this callback instead of printing them; a back end that cannot start simply
// has no ports.
void IgnoreRtMidiError(RtMidiError::Type, const std::string&, void*) {}

// RtMidi's JACK back end leaks its buffers when no JACK server runs, so the
// server is asked for first.
bool JackServerRunning() {
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("Notavera probe", JackNoStartServer, &status);
    if (probe == nullptr)
        return false;
    jack_client_close(probe);
    return true;
}

std::unique_ptr<RtMidiOut> MakeOut(RtMidi::Api api) {
    if (api == RtMidi::UNIX_JACK && !JackServerRunning())
        return nullptr;
    try {
        auto out = std::make_unique<RtMidiOut>(api, "Notavera");
        out->setErrorCallback(&IgnoreRtMidiError, nullptr);
        return out;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

} // namespace

std::unique_ptr<CMidiOutputDevice> OpenSynthOutput() {
    auto synth = std::make_unique<CSynthOutput>();
    if (!synth->Open())
        return nullptr;
    return synth;
}

std::vector<CSystemMidiOutputs::PortRef> CSystemMidiOutputs::ListPorts() const {
    std::vector<PortRef> ports;
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    for (RtMidi::Api api : kApis) {
        if (std::find(compiled.begin(), compiled.end(), api) == compiled.end())
            continue;
        std::unique_ptr<RtMidiOut> out = MakeOut(api);
        if (out == nullptr)
            continue;
        const unsigned int count = out->getPortCount();
        for (unsigned int i = 0; i < count; ++i)
            ports.push_back({static_cast<int>(api), i, QString::fromStdString(out->getPortName(i))});
    }
    return ports;
}

std::vector<QString> CSystemMidiOutputs::GetNames() {
    std::vector<QString> names = {QString::fromLatin1(kSynthName)};
    for (const PortRef& port : ListPorts())
        names.push_back(port.name);
    return names;
}

std::unique_ptr<CMidiOutputDevice> CSystemMidiOutputs::Open(int index) {
    if (index == 0)
        return OpenSynthOutput();
    const std::vector<PortRef> ports = ListPorts();
    if (index < 1 || index > static_cast<int>(ports.size()))
        return nullptr;
    const PortRef& port = ports[static_cast<std::size_t>(index - 1)];
    std::unique_ptr<RtMidiOut> out = MakeOut(static_cast<RtMidi::Api>(port.api));
    if (out == nullptr || port.number >= out->getPortCount())
        return nullptr;
    try {
        out->openPort(port.number, "Notavera Out");
    } catch (const RtMidiError&) {
        return nullptr;
    }
    if (!out->isPortOpen())
        return nullptr;
    return std::make_unique<CRtMidiOutput>(std::move(out));
}

} // namespace midi
