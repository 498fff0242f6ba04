#pragma once

// Replaces the program's operator new and delete with ones that count what is
// allocated. Include it in exactly one file of a benchmark program.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace nvbench {

struct AllocationCounts {
    std::atomic<std::size_t> bytes{0};
    std::atomic<std::size_t> calls{0};
};

inline AllocationCounts g_allocationCounts;

// Bytes and calls of operator new so far.
inline std::size_t AllocatedBytes() {
    return g_allocationCounts.bytes.load(std::memory_order_relaxed);
}
inline std::size_t Allocations() {
    return g_allocationCounts.calls.load(std::memory_order_relaxed);
}

} // namespace nvbench

void* operator new(std::size_t size) {
    nvbench::g_allocationCounts.bytes.fetch_add(size, std::memory_order_relaxed);
    nvbench::g_allocationCounts.calls.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
