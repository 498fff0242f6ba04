#include "playback/ResidentMemory.h"

#include "platform/DebugLog.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace midi {
namespace {

// Stack kept resident for the process callback: far more than any cycle of
// ours, or of libjack's, goes deep.
constexpr std::size_t kStackBytes = 64 * 1024;

std::uintptr_t PageSize() { return static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)); }

void LogRefusal(const std::string& owner, std::size_t bytes, int error) {
    WriteDebugLog("JACK: " + owner + ": " + std::to_string(bytes) + " bytes not locked in memory: " +
                  std::strerror(error));
}

// Every page of the region present and writable, without changing its bytes
// (a page only read would be the shared zero page, and the first write would
// fault).
void FaultIn(void* begin, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    ::madvise(begin, bytes, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
#endif
}

} // namespace

void CResidentMemory::Add(std::span<const std::byte> region) {
    if (region.empty())
        return;
    const std::uintptr_t page = PageSize();
    const auto first = reinterpret_cast<std::uintptr_t>(region.data()) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(region.data()) + region.size();
    auto* begin = reinterpret_cast<void*>(first);
    const std::size_t bytes = end - first;
    if (::mlock(begin, bytes) != 0) {
        LogRefusal(m_owner, bytes, errno);
        FaultIn(begin, bytes);
        return;
    }
    m_locked.push_back({region.data(), region.size()});
}

void CResidentMemory::Clear() {
    // Locks do not nest: a page the region shares with its neighbours stays
    // locked, for a neighbour may be locked too. Only whole pages of its own are
    // unlocked.
    const std::uintptr_t page = PageSize();
    for (const Region& region : m_locked) {
        const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(region.begin) + page - 1) & ~(page - 1);
        const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(region.begin) + region.bytes) & ~(page - 1);
        if (end > begin)
            ::munlock(reinterpret_cast<void*>(begin), end - begin);
    }
    m_locked.clear();
}

namespace {

// Out of line, so that the array lies below the caller's frame, where the
// cycles' frames will lie.
[[gnu::noinline]] bool TouchAndLockStackBelow() {
    volatile std::byte stack[kStackBytes];
    for (std::size_t i = 0; i < kStackBytes; i += 256)
        stack[i] = std::byte{0};
    return ::mlock(const_cast<std::byte*>(stack), kStackBytes) == 0;
}

} // namespace

bool MakeStackResident() {
    if (TouchAndLockStackBelow())
        return true;
    // Before the first cycle: the log's lock and file cannot hold a cycle up.
    LogRefusal("process thread's stack", kStackBytes, errno);
    return false;
}

} // namespace midi
