#include "playback/MidiInputRing.h"

namespace {

int Next(int position) {
    return (position + 1) % CMidiInputRing::kSlots;
}

} // namespace

bool CMidiInputRing::Write(const Entry& entry) {
    const int write = m_write.load(std::memory_order_relaxed);
    if (Next(write) == m_read.load(std::memory_order_acquire))
        return false;
    m_entries[static_cast<std::size_t>(write)] = entry;
    m_write.store(Next(write), std::memory_order_release);
    return true;
}

bool CMidiInputRing::Read(Entry& entry) {
    const int read = m_read.load(std::memory_order_relaxed);
    if (read == m_write.load(std::memory_order_acquire))
        return false;
    entry = m_entries[static_cast<std::size_t>(read)];
    m_read.store(Next(read), std::memory_order_release);
    return true;
}

CMidiInputDispatcher::CMidiInputDispatcher(Handler handler)
    : m_handler(std::move(handler)), m_thread([this] { Drain(); }) {}

void CMidiInputDispatcher::Post(const CMidiInputRing::Entry& entry) {
    if (m_ring.Write(entry))
        m_thread.Signal();
}

void CMidiInputDispatcher::Flush() {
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
