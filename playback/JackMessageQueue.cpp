#include "playback/JackMessageQueue.h"

#include <chrono>
#include <thread>

namespace midi {
namespace {

// How long a sender waits for room in a full ring before the message counts as
// lost, and how long a flush waits for the queue to empty (what is queued is due
// within the look-ahead).
constexpr std::chrono::seconds kFullRingPatience{1};
constexpr std::chrono::seconds kFlushPatience{2};
constexpr std::chrono::microseconds kRingWaitStep{200};

// The frame of the cycle at an instant: as far into its frames as the instant
// is into its time; negative before the cycle, its length or more after it.
std::int64_t OffsetIn(const CJackCycle& cycle, std::int64_t nanos) {
    const std::int64_t into = nanos - cycle.startNanos;
    if (into < 0)
        return -1;
    const std::int64_t span = cycle.nextNanos - cycle.startNanos;
    return into >= span ? std::int64_t{cycle.frames} : into * cycle.frames / span;
}

} // namespace

CJackMessageQueue::CJackMessageQueue(CJackClient& client) : m_client(client) {
    // The process thread never allocates: its buffers are as large as they get.
    m_pending.reserve(kRingSlots);
    m_taken.reserve(kAtOnceBytes);
    m_cycle.reserve(kRingSlots + kAtOnceEntriesPerCycle);
    m_resident.Add(m_ring.Storage());
    m_resident.Add(m_atOnce.Storage());
    m_resident.AddCapacity(m_pending);
    m_resident.AddCapacity(m_taken);
    m_resident.AddCapacity(m_cycle);
}

bool CJackMessageQueue::SendAt(std::uint32_t message, ClockTime due) {
    const ClockTime now = m_client.Now();
    const bool onOurClock = due.clock == now.clock;
    std::int64_t at = onOurClock ? due.nanos : now.nanos;
    if (!onOurClock && m_anyQueued && at < m_lastDue)
        at = m_lastDue;
    m_lastDue = at;
    m_anyQueued = true;
    const Timed timed{message, at, onOurClock};
    return QueueWhenRoom([this, &timed] { return m_ring.Write(timed); }) && m_client.IsAlive();
}

void CJackMessageQueue::Send(const std::uint8_t* bytes, std::size_t length) {
    if (!decltype(m_atOnce)::Fits(length))
        return;
    // The lock is held for the copy only, so a sender waiting for room holds no other up.
    QueueWhenRoom([this, bytes, length] {
        const std::lock_guard<std::mutex> lock(m_sendLock);
        return m_atOnce.Write(bytes, length);
    });
}

template <typename Write> bool CJackMessageQueue::QueueWhenRoom(Write write) {
    // Counted before the process thread can see it, so that a flush waits for it.
    m_unwritten.fetch_add(1);
    const auto giveUp = std::chrono::steady_clock::now() + kFullRingPatience;
    while (!write()) {
        const bool alive = m_client.IsAlive();
        if (!alive || std::chrono::steady_clock::now() > giveUp) {
            m_unwritten.fetch_sub(1);
            if (alive)
                m_lost.fetch_add(1);
            return alive;
        }
        std::this_thread::sleep_for(kRingWaitStep);
    }
    return true;
}

void CJackMessageQueue::TakeAtOnce() {
    if (m_takenRead < m_taken.size())
        return;
    m_taken.clear();
    m_takenRead = 0;
    // What the ring holds fits into the buffer, which is as large as the ring.
    for (std::size_t length = m_atOnce.NextLength(); length != 0; length = m_atOnce.NextLength()) {
        const std::size_t at = m_taken.size();
        m_taken.resize(at + 2 + length);
        m_taken[at] = static_cast<std::uint8_t>(length);
        m_taken[at + 1] = static_cast<std::uint8_t>(length >> 8);
        m_atOnce.Read(m_taken.data() + at + 2);
    }
}

void CJackMessageQueue::CollectCycle(const CJackCycle& cycle) {
    Timed timed{};
    while (m_pending.size() < m_pending.capacity() && m_ring.Read(timed))
        m_pending.push_back(timed);
    TakeAtOnce();
    m_cycle.clear();
    std::uint32_t order = 0;
    for (std::size_t at = m_takenRead; at + 2 <= m_taken.size() && m_cycle.size() < kAtOnceEntriesPerCycle;) {
        const std::uint32_t length = m_taken[at] | static_cast<std::uint32_t>(m_taken[at + 1]) << 8;
        m_cycle.push_back({0, order++, -1, {}, length, at + 2});
        at += 2 + length;
    }
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        Timed& message = m_pending[i];
        const std::int64_t offset = OffsetIn(cycle, message.dueNanos);
        if (offset >= std::int64_t{cycle.frames})
            continue;
        if (offset < 0 && message.countsLate) {
            m_late.fetch_add(1);
            // Counted once, even when it has to wait for yet another cycle.
            message.countsLate = false;
        }
        Entry entry{offset < 0 ? 0 : static_cast<jack_nframes_t>(offset), order++,
                    static_cast<std::int32_t>(i), {}, 0, 0};
        entry.length = static_cast<std::uint32_t>(ShortMessageBytes(message.message, entry.shortBytes));
        // Frame order, and the order they came in within a frame; nearly sorted already.
        std::size_t at = m_cycle.size();
        m_cycle.push_back(entry);
        while (at > 0 && m_cycle[at - 1].offset > entry.offset) {
            m_cycle[at] = m_cycle[at - 1];
            --at;
        }
        m_cycle[at] = entry;
    }
}

void CJackMessageQueue::Settle(std::size_t written) {
    std::uint64_t notes = 0;
    // Written at-once messages are the first of the cycle, in their order.
    for (std::size_t i = 0; i < written; ++i) {
        const Entry& entry = m_cycle[i];
        const std::uint8_t* bytes = entry.Bytes(m_taken);
        if (entry.length == 3 && IsNoteOn(bytes[0] | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16))
            ++notes;
        if (entry.pending < 0)
            m_takenRead = entry.takenAt + entry.length;
        else
            m_pending[static_cast<std::size_t>(entry.pending)].message = 0;
    }
    if (notes != 0)
        m_notesOut.fetch_add(notes, std::memory_order_relaxed);
    // A written timed message is marked by a message of 0, which no status byte gives.
    std::erase_if(m_pending, [](const Timed& timed) { return timed.message == 0; });
    m_unwritten.fetch_sub(static_cast<std::int64_t>(written), std::memory_order_release);
}

void CJackMessageQueue::Flush() {
    const auto giveUp = std::chrono::steady_clock::now() + kFlushPatience;
    while (m_unwritten.load(std::memory_order_acquire) > 0 && m_client.IsAlive() &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(kRingWaitStep);
}

} // namespace midi
