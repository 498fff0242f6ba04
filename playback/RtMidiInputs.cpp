#include "playback/RtMidiInputs.h"

#include "playback/JackMidiInput.h"
#include "playback/RtMidiPorts.h"

namespace mmsys {
namespace {

// An input port of the ALSA sequencer through RtMidi.
class CRtMidiInputSource : public CMidiInputSource {
public:
    explicit CRtMidiInputSource(MidiBytesReceiver receiver) : m_receiver(std::move(receiver)) {}

    bool Open(const midi::RtMidiPortRef& port) {
        m_in = midi::OpenRtMidiPort<RtMidiIn>(port, "Notavera In");
        if (m_in == nullptr)
            return false;
        // Everything a MIDI input receives, system-exclusive and timing messages too.
        m_in->ignoreTypes(false, false, false);
        m_in->setCallback(&CRtMidiInputSource::Receive, this);
        return true;
    }

private:
    static void Receive(double /*delta*/, std::vector<unsigned char>* message, void* self) {
        if (message != nullptr && !message->empty())
            static_cast<CRtMidiInputSource*>(self)->m_receiver(message->data(), message->size());
    }

    MidiBytesReceiver m_receiver;
    // Destroyed first, so that nothing arrives once the receiver is gone.
    std::unique_ptr<RtMidiIn> m_in;
};

// A MIDI input port of the program's JACK client, receiving from the moment it opens.
class CJackInputSource : public CMidiInputSource {
public:
    CJackInputSource(std::shared_ptr<midi::CJackSession> session, std::string source, MidiBytesReceiver receiver)
        : m_input(std::move(session), std::move(source), std::move(receiver)) {}

    bool Open() { return m_input.Start(); }

private:
    midi::CJackMidiInput m_input;
};

} // namespace

std::vector<QString> CRtMidiInputSources::GetNames() {
    std::vector<QString> names;
    for (const midi::RtMidiPortRef& port : midi::ListRtMidiPorts<RtMidiIn>(*m_jack))
        names.push_back(port.name);
    return names;
}

std::unique_ptr<CMidiInputSource> CRtMidiInputSources::Open(int index, MidiBytesReceiver receiver) {
    const std::vector<midi::RtMidiPortRef> ports = midi::ListRtMidiPorts<RtMidiIn>(*m_jack);
    if (index < 0 || index >= static_cast<int>(ports.size()))
        return nullptr;
    const midi::RtMidiPortRef& port = ports[static_cast<std::size_t>(index)];
    if (port.api == RtMidi::UNIX_JACK) {
        auto source = std::make_unique<CJackInputSource>(m_jack, port.name.toStdString(), std::move(receiver));
        if (!source->Open())
            return nullptr;
        return source;
    }
    auto source = std::make_unique<CRtMidiInputSource>(std::move(receiver));
    if (!source->Open(port))
        return nullptr;
    return source;
}

} // namespace mmsys
