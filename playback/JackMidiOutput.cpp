#include "playback/JackMidiOutput.h"

#include <jack/midiport.h>

namespace midi {
namespace {

constexpr const char* kClientName = "Notavera";

} // namespace

std::unique_ptr<CJackMidiOutput> CJackMidiOutput::Open(const std::string& destination) {
    std::unique_ptr<CJackClient> client = CJackClient::Open(kClientName);
    if (client == nullptr)
        return nullptr;
    jack_port_t* port = client->RegisterPort("out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    if (port == nullptr)
        return nullptr;
    std::unique_ptr<CJackMidiOutput> output(new CJackMidiOutput(std::move(client), port));
    jack_client_t* handle = output->m_client->Handle();
    if (!output->m_client->Activate(&CJackMidiOutput::Process, output.get()) ||
        jack_connect(handle, jack_port_name(port), destination.c_str()) != 0)
        return nullptr;
    return output;
}

CJackMidiOutput::CJackMidiOutput(std::unique_ptr<CJackClient> client, jack_port_t* port)
    : m_client(std::move(client)), m_port(port), m_queue(*m_client) {}

CJackMidiOutput::~CJackMidiOutput() {
    m_queue.Flush();
    // The process callback ends before the queue it reads goes.
    m_client->Deactivate();
}

bool CJackMidiOutput::SendShort(std::uint32_t message) {
    std::uint8_t bytes[3];
    m_queue.Send(bytes, ShortMessageBytes(message, bytes));
    return m_client->IsAlive();
}

bool CJackMidiOutput::SendLong(const std::uint8_t* data, std::size_t length) {
    m_queue.Send(data, length);
    return m_client->IsAlive();
}

int CJackMidiOutput::Process(jack_nframes_t frames, void* self) {
    auto* output = static_cast<CJackMidiOutput*>(self);
    void* buffer = jack_port_get_buffer(output->m_port, frames);
    jack_midi_clear_buffer(buffer);
    output->m_queue.TakeCycle(jack_last_frame_time(output->m_client->Handle()), frames,
                              [buffer](jack_nframes_t offset, const std::uint8_t* bytes, std::size_t length) {
                                  return jack_midi_event_write(buffer, offset, bytes, length) == 0;
                              });
    return 0;
}

std::vector<std::string> ListJackMidiInputs() {
    const std::unique_ptr<CJackClient> client = CJackClient::Open("Notavera list");
    if (client == nullptr)
        return {};
    return client->Ports(JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
}

} // namespace midi
