#include "playback/SystemMidiOutputs.h"

#include "playback/RtMidiPorts.h"
#include "playback/SoftSynth.h"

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
        // RtMidi takes one sender at a time, and the timer thread, the MIDI input
        // thread and the user-interface thread all send.
        std::lock_guard<std::mutex> lock(m_sendLock);
        try {
            m_out->sendMessage(data, length);
            return true;
        } catch (const RtMidiError&) {
            return false;
        }
    }
    std::unique_ptr<RtMidiOut> m_out;
    std::mutex m_sendLock;
};

} // namespace

std::unique_ptr<CMidiOutputDevice> OpenSynthOutput() {
    auto synth = std::make_unique<CSynthOutput>();
    if (!synth->Open())
        return nullptr;
    return synth;
}

std::vector<QString> CSystemMidiOutputs::GetNames() {
    std::vector<QString> names = {QString::fromLatin1(kSynthName)};
    for (const RtMidiPortRef& port : ListRtMidiPorts<RtMidiOut>())
        names.push_back(port.name);
    return names;
}

std::unique_ptr<CMidiOutputDevice> CSystemMidiOutputs::Open(int index) {
    if (index == 0)
        return OpenSynthOutput();
    const std::vector<RtMidiPortRef> ports = ListRtMidiPorts<RtMidiOut>();
    if (index < 1 || index > static_cast<int>(ports.size()))
        return nullptr;
    const RtMidiPortRef& port = ports[static_cast<std::size_t>(index - 1)];
    std::unique_ptr<RtMidiOut> out = OpenRtMidiPort<RtMidiOut>(port, "Notavera Out");
    if (out == nullptr)
        return nullptr;
    return std::make_unique<CRtMidiOutput>(std::move(out));
}

} // namespace midi
