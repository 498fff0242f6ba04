#pragma once

#include "playback/SignalledThread.h"
#include "playback/SpscRing.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// One message of a MIDI input's driver thread: the packed message and the
// driver's two parameters.
struct MidiInputEntry {
    std::uint32_t message;
    std::uintptr_t param1;
    std::uintptr_t param2;
};

// The queue between a MIDI input's driver thread and the thread that runs its
// handlers: the driver only writes one entry and signals. A full ring drops the
// entry.
using CMidiInputRing = midi::CSpscRing<MidiInputEntry, 4096>;

// A ring and the thread that drains it into a handler each time the ring's
// writer signals.
class CMidiInputDispatcher {
public:
    using Handler = std::function<void(const CMidiInputRing::Entry&)>;

    explicit CMidiInputDispatcher(Handler handler);

    // On the driver's thread: queues one entry and wakes the thread; a full ring
    // drops the entry and wakes nobody.
    void Post(const CMidiInputRing::Entry& entry);
    // Returns once every entry posted before the call has been handled. Called
    // from a handler, it returns at once.
    void Flush();

private:
    void Drain();

    Handler m_handler;
    CMidiInputRing m_ring;
    std::mutex m_flushLock;
    std::condition_variable m_flushed;
    std::uint64_t m_flushesAsked = 0;
    std::uint64_t m_flushesDone = 0;
    // Last, so that it ends before what it uses goes.
    CSignalledThread m_thread;
};
