#include "playback/SystemMidiInputs.h"

#include "playback/JackMidiInput.h"
#include "playback/RtMidiPorts.h"

namespace midi {
namespace {

// An input port of RtMidi: opening the device binds it to the source port, and
// Start connects it, so nothing is received before Start or after Stop.
class CRtMidiInput : public CMidiInputDevice {
public:
    CRtMidiInput(std::unique_ptr<RtMidiIn> in, unsigned int number, CMidiInputHandler& handler)
        : m_in(std::move(in)), m_number(number) {
        // System-exclusive, timing and active-sensing messages all reach the port,
        // which decides what to deliver.
        m_in->ignoreTypes(false, false, false);
        m_in->setCallback(&CRtMidiInput::Receive, &handler);
    }

    bool Start() override {
        try {
            m_in->openPort(m_number, "Notavera In");
        } catch (const RtMidiError&) {
            return false;
        }
        return m_in->isPortOpen();
    }

    void Stop() override { m_in->closePort(); }

private:
    static void Receive(double, std::vector<unsigned char>* message, void* handler) {
        static_cast<CMidiInputHandler*>(handler)->OnDeviceMessage(message->data(), message->size());
    }

    std::unique_ptr<RtMidiIn> m_in;
    unsigned int m_number;
};

// A MIDI input port of the program's JACK client: Start registers and connects
// it, Stop takes it away, so nothing is received before Start or after Stop.
class CJackInput : public CMidiInputDevice {
public:
    CJackInput(std::shared_ptr<CJackSession> session, std::string source, CMidiInputHandler& handler)
        : m_input(std::move(session), std::move(source), [&handler](const std::uint8_t* bytes, std::size_t length) {
              handler.OnDeviceMessage(bytes, length);
          }) {}

    bool Start() override { return m_input.Start(); }
    void Stop() override { m_input.Stop(); }

private:
    CJackMidiInput m_input;
};

} // namespace

std::vector<QString> CSystemMidiInputs::GetNames() {
    std::vector<QString> names;
    for (const RtMidiPortRef& port : ListRtMidiPorts<RtMidiIn>(*m_jack))
        names.push_back(port.name);
    return names;
}

std::unique_ptr<CMidiInputDevice> CSystemMidiInputs::Open(int index, CMidiInputHandler& handler) {
    const std::vector<RtMidiPortRef> ports = ListRtMidiPorts<RtMidiIn>(*m_jack);
    if (index < 0 || index >= static_cast<int>(ports.size()))
        return nullptr;
    const RtMidiPortRef& port = ports[static_cast<std::size_t>(index)];
    if (port.api == RtMidi::UNIX_JACK)
        return std::make_unique<CJackInput>(m_jack, port.name.toStdString(), handler);
    std::unique_ptr<RtMidiIn> in = MakeRtMidiClientFor<RtMidiIn>(port);
    if (in == nullptr)
        return nullptr;
    return std::make_unique<CRtMidiInput>(std::move(in), port.number, handler);
}

} // namespace midi
