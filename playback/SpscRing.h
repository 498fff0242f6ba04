#pragma once

#include <atomic>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace midi {

// A queue of fixed slots between exactly one writing thread and one reading
// thread. Each side moves only its own position, so neither ever waits for the
// other and no lock is taken. One slot always stays free, so equal positions
// mean an empty ring: it holds Slots - 1 entries at most.
template <typename T, int Slots> class CSpscRing {
public:
    static_assert(Slots >= 2, "a ring needs a free slot besides its entries");
    using Entry = T;
    static constexpr int kSlots = Slots;

    CSpscRing() : m_entries(Slots) {}
    CSpscRing(const CSpscRing&) = delete;
    CSpscRing& operator=(const CSpscRing&) = delete;

    // On the writing thread. False, leaving the entry untouched with the
    // caller, when full.
    template <typename U> bool Write(U&& entry) {
        const int write = m_write.load(std::memory_order_relaxed);
        if (Next(write) == m_read.load(std::memory_order_acquire))
            return false;
        m_entries[static_cast<std::size_t>(write)] = std::forward<U>(entry);
        m_write.store(Next(write), std::memory_order_release);
        return true;
    }

    // On the reading thread. The slot gives up what it held, so nothing the
    // entry owns stays behind in the ring.
    bool Read(T& entry) {
        const int read = m_read.load(std::memory_order_relaxed);
        if (read == m_write.load(std::memory_order_acquire))
            return false;
        entry = std::exchange(m_entries[static_cast<std::size_t>(read)], T{});
        m_read.store(Next(read), std::memory_order_release);
        return true;
    }

    // On either thread: whether nothing is queued at this moment.
    bool IsEmpty() const { return m_read.load(std::memory_order_acquire) == m_write.load(std::memory_order_acquire); }
    // The slots' memory, to be kept resident for a real-time side.
    std::span<const std::byte> Storage() const { return std::as_bytes(std::span<const T>(m_entries)); }

private:
    static int Next(int position) { return (position + 1) % Slots; }

    std::vector<T> m_entries;
    std::atomic<int> m_read{0};
    std::atomic<int> m_write{0};
};

} // namespace midi
