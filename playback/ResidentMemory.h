#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace midi {

// Memory that a JACK process callback reads or writes, kept in RAM so that the
// callback never waits on a page fault: each region is faulted in and locked
// (mlock) when added, and unlocked when the holder clears or goes. A refusal
// (the system's limit on locked memory) is written to the debug log and the
// region is still faulted in, writable.
//
// Threads: made, added to, cleared and destroyed on one thread, never the
// process thread; add a region before the callback can use it.
class CResidentMemory {
public:
    // `owner` names the holder in the debug log.
    explicit CResidentMemory(std::string owner) : m_owner(std::move(owner)) {}
    ~CResidentMemory() { Clear(); }
    CResidentMemory(const CResidentMemory&) = delete;
    CResidentMemory& operator=(const CResidentMemory&) = delete;

    void Add(std::span<const std::byte> region);
    // A vector's whole capacity, which the callback fills without allocating.
    template <typename T> void AddCapacity(const std::vector<T>& buffer) {
        Add(std::as_bytes(std::span<const T>(buffer.data(), buffer.capacity())));
    }
    // Unlocks what was added; the memory may go afterwards.
    void Clear();

private:
    struct Region {
        const std::byte* begin;
        std::size_t bytes;
    };

    const std::string m_owner;
    std::vector<Region> m_locked;
};

// On the JACK process thread before its first cycle: faults in and locks the
// stack the cycles use. False, logged, when the lock is refused.
bool MakeStackResident();

} // namespace midi
