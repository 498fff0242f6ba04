/*
 * Hands out pieces of memory by moving a pointer through blocks mapped in whole 2 MB pages, and
 * unmaps the blocks together when the arena is destroyed. A request that does not fit the room
 * left maps a new block, and the arena does not return to the rest of the previous one. The paging
 * chosen for a block also limits how much of it is handed out, so mapping and room must be given
 * the same choice.
 */
#include "model/HugePageArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

char* MapAlignedBlock(std::size_t& size, BlockPages pages) {
    constexpr std::size_t kPage = CHugePageArena::kBlockSize;
    size = (size + kPage - 1) / kPage * kPage;
    // Mapped one page larger and trimmed to the boundary.
    void* mapped = mmap(nullptr, size + kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char* raw = static_cast<char*>(mapped);
    char* base = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + kPage - 1) & ~(kPage - 1));
    if (base != raw)
        munmap(raw, static_cast<std::size_t>(base - raw));
    // The tail gets what the head trim left of the one spare page. If raw lies 0x1000 above a
    // boundary, the head takes 0x1FF000 bytes and the tail 0x1000; if raw is already aligned, the
    // tail takes the full 2 MB.
    munmap(base + size, kPage - static_cast<std::size_t>(base - raw));
    if (pages == BlockPages::kHuge)
        madvise(base, size, MADV_HUGEPAGE);
    return base;
}

BlockPages PagesOfNextBlock(std::size_t blocksHeld, std::size_t size) {
    return blocksHeld == 0 && size <= kSmallPagedRoom ? BlockPages::kSmall : BlockPages::kHuge;
}

std::size_t RoomOfBlock(BlockPages pages, std::size_t size) {
    return pages == BlockPages::kSmall ? std::min(size, kSmallPagedRoom) : size;
}

void ReleaseBlockPages(char* begin, char* end) {
    constexpr std::uintptr_t kSmallPage = 4096;
    constexpr std::uintptr_t kHugePage = CHugePageArena::kBlockSize;
    // Rounded inward, because MADV_DONTNEED drops contents and the page holding begin may also
    // hold live data just before it.
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + kSmallPage - 1) & ~(kSmallPage - 1);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) & ~(kSmallPage - 1);
    if (first >= last)
        return;
    // Mappings start and end on huge-page boundaries, so the advice stays inside.
    const std::uintptr_t hugeFirst = first & ~(kHugePage - 1);
    const std::uintptr_t hugeLast = (last + kHugePage - 1) & ~(kHugePage - 1);
    madvise(reinterpret_cast<void*>(hugeFirst), hugeLast - hugeFirst, MADV_NOHUGEPAGE);
    madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

CHugePageArena::~CHugePageArena() {
    for (const Block& block : m_blocks)
        munmap(block.base, block.size);
}

void* CHugePageArena::Allocate(std::size_t bytes, std::size_t alignment) {
    const auto aligned = [alignment](char* p) {
        const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(p);
        return reinterpret_cast<char*>((value + alignment - 1) & ~(alignment - 1));
    };
    char* start = m_next != nullptr ? aligned(m_next) : nullptr;
    if (start == nullptr || bytes > static_cast<std::size_t>(m_end - start)) {
        // The added alignment covers the shift of the start. As a first block, 100 bytes at
        // alignment 8 ask for 108, map 2 MB and open 256 KB.
        std::size_t size = bytes + alignment;
        const BlockPages pages = PagesOfNextBlock(m_blocks.size(), size);
        char* base = MapAlignedBlock(size, pages);
        m_blocks.push_back({base, size});
        m_next = base;
        m_end = base + RoomOfBlock(pages, size);
        start = aligned(m_next);
    }
    m_next = start + bytes;
    return start;
}

void CHugePageArena::ReleaseSpare() {
    if (m_next != nullptr)
        ReleaseBlockPages(m_next, m_end);
}
