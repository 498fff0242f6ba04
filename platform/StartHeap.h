#pragma once

#include <array>
#include <cstddef>

namespace platform {

// Whether the system gives transparent huge pages to memory advised for them.
bool HugePagesOffered();

// Gives the main heap the room the start-up fills in one step, advised for
// transparent huge pages. The start fills several megabytes of heap (the fonts,
// the widgets, the tables); each fresh 4 KB page costs a page fault, which on
// virtual machines is dear, while a huge page costs one fault for 2 MB. glibc
// grows its heap a little at a time and never advises it, so here the heap
// grows by the whole room at once (glibc's top pad) and the room's whole huge
// pages are advised; blocks held until the start-up ends fill the small pages
// before the first huge page, so that the start's allocations begin in the
// huge pages. End frees them, advises the room for small pages again and sets
// glibc's top pad back, so that the heap again gives a free top back to the system; glibc's mmap and trim thresholds stay
// at their starting values from the start on instead of moving by themselves.
// Without glibc's own heap (under a sanitizer's allocator) or with transparent
// huge pages turned off it does nothing.
//
// Threads: made on the main thread before any other thread of the program
// allocates, and ended there.
class CStartHeap {
public:
    // What the heap grows by at once: most of an empty song's start. A larger
    // room starts faster still but leaves more of its huge pages half used.
    static constexpr std::size_t kRoom = std::size_t{8} << 20;

    CStartHeap();
    ~CStartHeap();
    CStartHeap(const CStartHeap&) = delete;
    CStartHeap& operator=(const CStartHeap&) = delete;

    // The start-up is over: the heap grows and shrinks as glibc's defaults say.
    void End();

private:
    static constexpr std::size_t kMostBlocks = 64;

    std::array<void*, kMostBlocks> m_blocks{};
    std::size_t m_blockCount = 0;
    bool m_padded = false;
    // The room advised for huge pages; null when nothing is.
    void* m_advised = nullptr;
    std::size_t m_advisedBytes = 0;
};

} // namespace platform
