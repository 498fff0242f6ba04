#pragma once

#include "playback/JackClient.h"
#include "playback/MidiOutputDevice.h"
#include "playback/PlayClock.h"
#include "playback/SpscByteRing.h"

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace nvtest {

// The path of jackd, or empty when JACK is not installed.
std::string FindJackd();

// The cycle under way as the program's JACK client times it (see
// midi::CJackCycle), read on the process thread: its first frame, and the
// instants on JACK's clock (in nanoseconds) at which it began and the next one
// begins; JACK counts its clock in whole microseconds.
struct CycleTimes {
    jack_nframes_t frame;
    std::int64_t startNanos;
    std::int64_t nextNanos;
    double periodNanos; // the length of the cycle

    static CycleTimes Read(jack_client_t* client, jack_nframes_t frames);
    // Where on JACK's clock the frame at the offset begins.
    std::int64_t NanosAt(jack_nframes_t offset, jack_nframes_t frames) const;
};

// The dummy driver's physical ports: system:capture_1.. and system:playback_1..
struct DummyChannels {
    int capture = 2;
    int playback = 2;
};

// A JACK server of the caller's own, with the dummy driver and no sound card.
// Clients of this process connect to it (JACK_DEFAULT_SERVER is set to it). It
// ends with the destructor, or with the thread that started it when the process
// ends without destructors. A server of one's own does not keep clients apart:
// JACK names a client's socket after the client and the user alone
// (/dev/shm/jack_<client>_<uid>_0), so two processes of one user with clients
// of the same name, even on different servers, take each other's notifications.
// The servers of one user's tests therefore run one at a time, whichever
// process starts them: Start waits for the one running to end.
class CJackServer {
public:
    enum class Clocking {
        // The server waits for every client's cycle: a slow client is late, never
        // skipped, and the server's cycles stretch with it.
        kSynchronous,
        // As a user's server runs: cycles keep to real time and a client that has
        // not finished in time has its cycle skipped (an xrun).
        kRealTime,
    };

    using Channels = DummyChannels;

    ~CJackServer();
    // The server's standard output and error go to the file (made afresh) rather
    // than the caller's; before Start.
    void SendOutputTo(std::string path) { m_outputPath = std::move(path); }
    bool Start(const std::string& jackd, int sampleRate, int periodFrames,
               Clocking clocking = Clocking::kSynchronous, Channels channels = {});

private:
    pid_t m_pid = -1;
    int m_userLock = -1; // held while the server runs
    std::string m_outputPath;
};

// A JACK client with one MIDI input, "nvcatcher:in", that keeps every message
// with the time at which it arrived, and every cycle it ran.
//
// It is made to miss as few cycles as it can: its process thread has the
// real-time priority the server gives its clients, and only copies the cycle's
// times and its messages into a ring, which a reader thread of its own empties.
//
// Threads: JACK's process thread writes the ring, which it alone writes and
// never waits on; JACK's notification thread counts the xruns in an atomic; the
// reader thread, and the opening thread when it asks for what arrived, empty the
// ring one at a time under the lock, which also guards what was read from it;
// the thread that opened the catcher calls everything else.
class CMidiCatcher {
public:
    struct Received {
        jack_nframes_t frame;
        // The arrival on the system clock in microseconds, at the JACK cycle that
        // received it (the dummy driver's frames do not keep to real time).
        jack_time_t micros;
        // The arrival on CLOCK_MONOTONIC in nanoseconds: where JACK times the
        // start of the cycle that received it, plus the message's offset in it.
        std::int64_t monotonicNanos;
        // The arrival on JACK's clock, the program's JACK output clock: where
        // the frame it came at begins within its cycle's time.
        std::int64_t jackNanos;
        std::vector<unsigned char> bytes;
    };

    // Which output device of the program reaches the input: the one listed by
    // the input's own name among the sound system's ports, or the one listed
    // "JACK: " and its name. Both are ports of the program's JACK client.
    enum class Path { kPortName, kJackPrefixed };

    CMidiCatcher() = default;
    CMidiCatcher(const CMidiCatcher&) = delete;
    CMidiCatcher& operator=(const CMidiCatcher&) = delete;
    ~CMidiCatcher();
    bool Open();
    // The index of the catcher's input among the output devices by that path; -1 when absent.
    static int FindAmong(midi::CMidiOutputDeviceList& outputs, Path path = Path::kPortName);
    // Waits until an output is connected to the input; false when none came.
    bool WaitForConnection();
    // Blocks until the server's cycles reach the instant the time after now on
    // the program's JACK output clock (ten seconds at most), which is JACK's own.
    void WaitPastOutputClock(midi::CTimeSource& output, std::int64_t nanos) const;
    // Everything received so far, up to the cycle the process thread ran last.
    std::vector<Received> Messages();
    void Clear();
    // The instant on CLOCK_MONOTONIC, in nanoseconds, of an instant on JACK's clock.
    static std::int64_t MonotonicAtJackTime(std::int64_t jackNanos);
    // Where a cycle began: its first frame and where JACK times it on CLOCK_MONOTONIC.
    struct Cycle {
        jack_nframes_t frame = 0;
        std::int64_t monotonicNanos = 0;
    };
    // The latest cycle the catcher ran; zeros before the first.
    Cycle LastCycle();
    // The cycles the server ran while the catcher was open whose process call
    // the catcher did not get, each run of them from its first frame up to (not
    // including) `end`, and the time on JACK's clock they spanned.
    struct MissedRange {
        jack_nframes_t first;
        jack_nframes_t end;
        std::int64_t startNanos;
        std::int64_t endNanos;
    };
    std::vector<MissedRange> MissedCycles();
    // A cycle the catcher ran: its first frame and length, and where JACK times
    // it and the next one on CLOCK_MONOTONIC.
    struct Span {
        jack_nframes_t frame;
        jack_nframes_t frames;
        std::int64_t startNanos;
        std::int64_t nextNanos;
    };
    // Every cycle the catcher ran, in order.
    std::vector<Span> Cycles();
    // The xruns the server reported.
    std::uint64_t Xruns() const { return m_xruns.load(); }
    // Whether the process thread runs with real-time scheduling.
    bool ProcessThreadIsRealTime() const { return m_realTime.load(); }

private:
    // What the process thread writes for a cycle, before the cycle's messages.
    struct CycleRecord {
        CycleTimes times;
        std::int64_t monotonicLessJack;
        jack_time_t micros;
        jack_nframes_t frames;
    };
    static constexpr std::size_t kRingBytes = std::size_t{1} << 22;
    // The longest message kept whole; a longer one is cut to this length.
    static constexpr std::size_t kMaxMessage = 1024;

    static int Process(jack_nframes_t frames, void* self);
    static int OnXrun(void* self);
    void ReadAlong();
    // Under the lock: takes what the ring holds.
    void Drain();
    void TakeCycle(const CycleRecord& record);
    void TakeMessage(const std::uint8_t* record, std::size_t length);

    std::unique_ptr<midi::CJackClient> m_client;
    jack_port_t* m_port = nullptr;
    midi::CSpscByteRing<kRingBytes> m_ring;
    std::atomic<bool> m_realTime{false};
    bool m_schedulingKnown = false; // the process thread's
    std::atomic<bool> m_reading{false};
    std::thread m_reader;

    std::mutex m_lock;
    std::vector<Received> m_received;
    std::vector<Span> m_cycles;
    std::vector<MissedRange> m_missed;
    // The cycle whose messages come next, once one came.
    std::optional<CycleRecord> m_current;
    std::atomic<std::uint64_t> m_xruns{0};
};

// A JACK client with one MIDI output, "<name>:out", that sends what the test
// hands it in the next cycle.
class CMidiSender {
public:
    explicit CMidiSender(std::string name = "nvsender") : m_name(std::move(name)) {}
    bool Open();
    void Send(std::vector<unsigned char> bytes);
    bool IsConnected() const { return jack_port_connected(m_port) > 0; }

private:
    static int Process(jack_nframes_t frames, void* self);

    const std::string m_name;
    std::mutex m_lock;
    std::vector<std::vector<unsigned char>> m_queue;
    jack_port_t* m_port = nullptr;
    // Last, to close first: the process callback uses the members above.
    std::unique_ptr<midi::CJackClient> m_client;
};

// A JACK client with one audio input, "nvears:in", that keeps the loudest sample
// it has heard.
class CAudioCatcher {
public:
    bool Open();
    // Connects every audio output of other clients (the sound card's capture
    // ports left out) to the input; the number connected.
    int ConnectToPlayers();
    float Peak() const { return m_peak.load(); }
    // The loudest sample starts over at the next cycle.
    void RestartPeak() { m_restart = true; }
    // The cycles the catcher has run.
    std::uint64_t Cycles() const { return m_cycles.load(); }
    // Where on JACK's clock the first sample louder than kLoud began; false before one was.
    bool FirstLoudInstant(std::int64_t& jackNanos) const;
    static constexpr float kLoud = 0.001f;

private:
    static int Process(jack_nframes_t frames, void* self);

    jack_port_t* m_port = nullptr;
    std::atomic<float> m_peak{0.0f};
    std::atomic<bool> m_restart{false};
    std::atomic<std::uint64_t> m_cycles{0};
    std::atomic<bool> m_heard{false};
    std::atomic<std::int64_t> m_firstLoud{0};
    // Last, to close first: the process callback uses the members above.
    std::unique_ptr<midi::CJackClient> m_client;
};

} // namespace nvtest
