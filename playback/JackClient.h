#pragma once

#include "playback/PlayClock.h"

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace midi {

// One process cycle of the server: its frames, and the instants on the
// client's clock when it began and when the next one begins; and its first frame.
struct CJackCycle {
    jack_nframes_t frames;
    std::int64_t startNanos;
    std::int64_t nextNanos;
    jack_nframes_t first = 0;

    // On the process thread of the client: the cycle under way, of `frames`
    // frames. Reads the server's shared memory and the clock only.
    static CJackCycle Read(jack_client_t* client, jack_nframes_t frames, std::uint32_t sampleRate);
};

// A client of the JACK server that runs (asking never starts one), and its
// clock: JACK's own time (the server's microseconds, a real-time clock), not
// its frames. The server's frames fall behind real time by every cycle an
// overrun skips, so a clock that followed them would push the song back by the
// sum of all xruns; a time on this clock becomes a frame only in the cycle
// that plays it, from that cycle's own times.
//
// Threads: made and closed on one thread; the clock is read on any thread; the
// process callback runs on the thread JACK makes for it, at the server's
// real-time priority when the server runs real-time, and whose stack is faulted
// in and locked before its first cycle. Each cycle must meet its deadline: it
// touches only memory kept resident (CResidentMemory), and takes no lock,
// allocates nothing, logs nothing and calls nothing that may block. Every
// client of the process opens and closes one at a time (see the destructor).
class CJackClient {
public:
    // Null when no server runs or the client cannot be made.
    static std::unique_ptr<CJackClient> Open(const char* name);
    ~CJackClient();
    CJackClient(const CJackClient&) = delete;
    CJackClient& operator=(const CJackClient&) = delete;

    jack_client_t* Handle() const { return m_client; }
    // Registers the port; null when it cannot.
    jack_port_t* RegisterPort(const char* name, const char* type, unsigned long flags);
    // Sets the process callback and starts the client; false when it does not start.
    bool Activate(JackProcessCallback process, void* self);
    // Stops the process callback (before what it uses goes).
    void Deactivate();
    // Whether the server still serves the client.
    bool IsAlive() const { return m_alive.load(); }

    // The ports of the server of the type and flags (any type when null), by
    // full name; only those whose name the regular expression finds a match in
    // when there is one.
    std::vector<std::string> Ports(const char* type, unsigned long flags, const char* namePattern = nullptr) const;

    std::uint32_t SampleRate() const { return m_sampleRate; }
    // The clock's id and its instant now.
    ClockTime Now() const;
    std::int64_t CycleNanos() const;
    // On the process thread: the cycle under way, of `frames` frames (CJackCycle::Read).
    CJackCycle Cycle(jack_nframes_t frames) const { return CJackCycle::Read(m_client, frames, m_sampleRate); }

private:
    CJackClient(jack_client_t* client);
    static void OnShutdown(void* self);
    static void OnProcessThreadStart(void* self);
    // Returns once the client's notification thread has handled what the
    // server had sent it.
    void AwaitNotifications();

    jack_client_t* m_client;
    std::uint32_t m_sampleRate;
    std::atomic<bool> m_alive{true};
    bool m_active = false;
};

// Whether a JACK server runs: a client of ours opens on it (and closes at
// once). Asking never starts a server.
bool IsJackServerRunning();

} // namespace midi
