#pragma once

#include "playback/JackSession.h"
#include "playback/ResidentMemory.h"
#include "playback/SpscByteRing.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace midi {

// A MIDI input port of the program's JACK client, connected to one MIDI output
// of another client while it runs: every event the port receives is handed,
// whole and in order, to the receiver.
//
// Threads: made, started, stopped and destroyed on any thread but JACK's, one
// at a time. The cycle, on JACK's process thread, only copies the port's events
// into a ring kept resident while the input runs (an event that finds the ring
// full is counted, not waited for); it never locks, allocates or waits.
// The input's own thread drains the ring into the receiver every millisecond
// while the input runs; it is the only thread that calls the receiver, and it
// has ended when Stop returns.
class CJackMidiInput : private CJackCycleUser {
public:
    using Receiver = std::function<void(const std::uint8_t* bytes, std::size_t length)>;

    CJackMidiInput(std::shared_ptr<CJackSession> session, std::string source, Receiver receiver);
    ~CJackMidiInput() override;
    CJackMidiInput(const CJackMidiInput&) = delete;
    CJackMidiInput& operator=(const CJackMidiInput&) = delete;

    // Registers the port and connects the source to it; false, holding nothing,
    // when no server runs or the source cannot be reached.
    bool Start();
    // Nothing reaches the receiver once it returns.
    void Stop();
    // Events lost because the ring was full.
    std::uint64_t Dropped() const { return m_dropped.load(std::memory_order_relaxed); }

private:
    // Room for the events of many cycles, even when the reader is held up.
    using Ring = CSpscByteRing<std::size_t{1} << 16>;

    void RunCycle(jack_nframes_t first, jack_nframes_t frames) override;
    void Drain();
    void DrainRing(std::vector<std::uint8_t>& message);

    std::shared_ptr<CJackSession> m_session;
    const std::string m_source;
    Receiver m_receiver;
    jack_port_t* m_port = nullptr;
    std::unique_ptr<Ring> m_ring;
    CResidentMemory m_resident{"MIDI input ring"};
    std::atomic<std::uint64_t> m_dropped{0};

    std::mutex m_stopLock;
    std::condition_variable m_stopped;
    bool m_stopAsked = false;
    std::thread m_drainer;
};

// The MIDI outputs of the JACK server's clients, which an input can connect
// to, by full name; none when no server runs.
std::vector<std::string> ListJackMidiSources(CJackSession& session);

} // namespace midi
