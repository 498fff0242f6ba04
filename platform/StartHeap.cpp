#include "platform/StartHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace platform {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// glibc's own top pad.
constexpr int kDefaultTopPad = 128 * 1024;
// Blocks below glibc's mmap threshold come from the heap's top; a few of them
// use up what the top has left, and the next one makes the heap grow.
constexpr std::size_t kBlock = 64 * 1024;
constexpr std::uintptr_t kSmallPage = 4096;

char* Break() { return static_cast<char*>(sbrk(0)); }

std::uintptr_t Address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

std::uintptr_t AlignUp(std::uintptr_t address) { return (address + kHugePage - 1) & ~(kHugePage - 1); }

} // namespace

bool HugePagesOffered() {
    std::ifstream modes("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string text{std::istreambuf_iterator<char>(modes), std::istreambuf_iterator<char>()};
    return !text.empty() && text.find("[never]") == std::string::npos;
}

CStartHeap::CStartHeap() {
    if (!HugePagesOffered())
        return;
    char* const start = Break();
    mallopt(M_TOP_PAD, static_cast<int>(kRoom));
    m_padded = true;
    // The block that makes the heap grow reaches less than a block past the old
    // break; the huge pages start at the next boundary after it.
    const std::uintptr_t firstHuge = AlignUp(Address(start) + 2 * kBlock);
    while (m_blockCount < kMostBlocks) {
        void* block = std::malloc(kBlock);
        if (block == nullptr)
            break;
        m_blocks[m_blockCount++] = block;
        // A first block above the break comes from another allocator than glibc's heap.
        if (m_blockCount == 1 && static_cast<char*>(block) >= start)
            return;
        // Blocks follow one another from the top; once the heap has grown, the
        // top starts where the last block ends, and the next would reach the
        // huge pages.
        if (Break() != start && Address(block) + 2 * kBlock + kSmallPage > firstHuge)
            break;
    }
    const std::uintptr_t lastHuge = Address(Break()) & ~(kHugePage - 1);
    if (firstHuge < lastHuge &&
        madvise(reinterpret_cast<void*>(firstHuge), lastHuge - firstHuge, MADV_HUGEPAGE) == 0) {
        m_advised = reinterpret_cast<void*>(firstHuge);
        m_advisedBytes = lastHuge - firstHuge;
    }
}

CStartHeap::~CStartHeap() { End(); }

void CStartHeap::End() {
    for (std::size_t block = 0; block < m_blockCount; ++block)
        std::free(m_blocks[block]);
    m_blockCount = 0;
    if (!m_padded)
        return;
    m_padded = false;
    mallopt(M_TOP_PAD, kDefaultTopPad);
    // What the room's untouched part fills later (the song, the edits) takes
    // small pages again, so that no 2 MB page is made for a few bytes.
    if (m_advised != nullptr)
        madvise(m_advised, m_advisedBytes, MADV_NOHUGEPAGE);
    m_advised = nullptr;
}

} // namespace platform
