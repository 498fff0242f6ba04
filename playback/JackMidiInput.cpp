#include "playback/JackMidiInput.h"

#include <jack/midiport.h>

#include <chrono>

namespace midi {
namespace {

// How often the input's thread hands on what the cycles received: often enough
// that a note is recorded at its tick, while the process thread never has to
// wake anybody.
constexpr std::chrono::milliseconds kDrainPeriod{1};

} // namespace

CJackMidiInput::CJackMidiInput(std::shared_ptr<CJackSession> session, std::string source, Receiver receiver)
    : m_session(std::move(session)), m_source(std::move(source)), m_receiver(std::move(receiver)) {}

CJackMidiInput::~CJackMidiInput() { Stop(); }

bool CJackMidiInput::Start() {
    if (m_port != nullptr)
        return true;
    m_port = m_session->RegisterPort("in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
    if (m_port == nullptr)
        return false;
    // A fresh ring for each run: nothing received before this start is handed on.
    m_ring = std::make_unique<Ring>();
    m_resident.Add(m_ring->Storage());
    if (!m_session->Attach(*this)) {
        Stop();
        return false;
    }
    m_stopAsked = false;
    m_drainer = std::thread([this] { Drain(); });
    if (!m_session->Connect(m_port, m_source)) {
        Stop();
        return false;
    }
    return true;
}

void CJackMidiInput::Stop() {
    if (m_port == nullptr)
        return;
    if (m_drainer.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_stopLock);
            m_stopAsked = true;
        }
        m_stopped.notify_all();
        m_drainer.join();
    }
    // Detaching an input that never attached does nothing.
    m_session->Detach(*this);
    m_session->UnregisterPort(m_port);
    m_port = nullptr;
    m_resident.Clear();
    m_ring.reset();
}

void CJackMidiInput::RunCycle(jack_nframes_t /*first*/, jack_nframes_t frames) {
    void* buffer = jack_port_get_buffer(m_port, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event{};
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
            continue;
        if (!m_ring->Write(event.buffer, event.size))
            m_dropped.fetch_add(1, std::memory_order_relaxed);
    }
}

void CJackMidiInput::Drain() {
    std::vector<std::uint8_t> message(Ring::kMaxRecord);
    std::unique_lock<std::mutex> lock(m_stopLock);
    while (!m_stopped.wait_for(lock, kDrainPeriod, [this] { return m_stopAsked; })) {
        lock.unlock();
        DrainRing(message);
        lock.lock();
    }
}

void CJackMidiInput::DrainRing(std::vector<std::uint8_t>& message) {
    while (const std::size_t length = m_ring->NextLength()) {
        m_ring->Read(message.data());
        m_receiver(message.data(), length);
    }
}

std::vector<std::string> ListJackMidiSources(CJackSession& session) {
    return session.Ports(JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
}

} // namespace midi
