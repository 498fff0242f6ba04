/*
 * Sends MIDI to another JACK client through a port of a shared session. Open makes the port,
 * attaches the output to the cycles, then connects it; sends only fill the queue, which RunCycle
 * empties into the port's buffer.
 */
#include "playback/JackMidiOutput.h"

#include <jack/midiport.h>

namespace midi {

std::unique_ptr<CJackMidiOutput> CJackMidiOutput::Open(std::shared_ptr<CJackSession> session,
                                                       const std::string& destination) {
    CJackClient* client = session->Client();
    if (client == nullptr)
        return nullptr;
    jack_port_t* port = session->RegisterPort("out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    if (port == nullptr)
        return nullptr;
    std::unique_ptr<CJackMidiOutput> output(new CJackMidiOutput(session, *client, port));
    output->m_attached = session->Attach(*output);
    // Returning null destroys the output, whose destructor detaches it if attached and unregisters
    // the port.
    if (!output->m_attached || !session->Connect(port, destination))
        return nullptr;
    return output;
}

CJackMidiOutput::CJackMidiOutput(std::shared_ptr<CJackSession> session, CJackClient& client, jack_port_t* port)
    : m_session(std::move(session)), m_client(client), m_port(port), m_queue(client) {}

CJackMidiOutput::~CJackMidiOutput() {
    if (m_attached) {
        // Must precede Detach: only running cycles empty the queue.
        m_queue.Flush();
        // The cycle ends before the queue it reads goes.
        m_session->Detach(*this);
    }
    m_session->UnregisterPort(m_port);
}

bool CJackMidiOutput::SendShort(std::uint32_t message) {
    std::uint8_t bytes[3];
    m_queue.Send(bytes, ShortMessageBytes(message, bytes));
    // Still true when a full ring lost the message: this reports the server alone.
    return m_client.IsAlive();
}

bool CJackMidiOutput::SendLong(const std::uint8_t* data, std::size_t length) {
    m_queue.Send(data, length);
    return m_client.IsAlive();
}

void CJackMidiOutput::RunCycle(jack_nframes_t, jack_nframes_t frames) {
    void* buffer = jack_port_get_buffer(m_port, frames);
    // JACK requires this in every cycle before events are written.
    jack_midi_clear_buffer(buffer);
    m_queue.TakeCycle(m_client.Cycle(frames), [buffer](jack_nframes_t offset, const std::uint8_t* bytes, std::size_t length) {
        // A full buffer gives false, so this message and those after it wait for the next cycle.
        return jack_midi_event_write(buffer, offset, bytes, length) == 0;
    });
}

std::vector<std::string> ListJackMidiInputs(CJackSession& session) {
    return session.Ports(JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
}

} // namespace midi
