/*
 * Carries MIDI entries from the posting thread to a handler on the dispatcher's own thread, with
 * numbered flush requests that let a caller wait for a drain.
 */
#include "playback/MidiInputRing.h"

CMidiInputDispatcher::CMidiInputDispatcher(Handler handler)
    : m_handler(std::move(handler)), m_thread([this] { Drain(); }) {}

void CMidiInputDispatcher::Post(const CMidiInputRing::Entry& entry) {
    if (m_ring.Write(entry))
        m_thread.Signal();
}

void CMidiInputDispatcher::Flush() {
    // Waiting here on the draining thread would block the very drain it waits for.
    if (m_thread.IsCurrent())
        return;
    std::unique_lock lock(m_flushLock);
    const std::uint64_t asked = ++m_flushesAsked;
    m_thread.Signal();
    m_flushed.wait(lock, [this, asked] { return m_flushesDone >= asked; });
}

void CMidiInputDispatcher::Drain() {
    std::uint64_t asked = 0;
    {
        std::lock_guard lock(m_flushLock);
        // Read before the ring is emptied: a flush asked during the drain keeps its higher number
        // and waits for the next one.
        asked = m_flushesAsked;
    }
    CMidiInputRing::Entry entry{};
    while (m_ring.Read(entry))
        m_handler(entry);
    {
        std::lock_guard lock(m_flushLock);
        m_flushesDone = asked;
    }
    m_flushed.notify_all();
}
