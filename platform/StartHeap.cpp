#include "platform/StartHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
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
constexpr std::size_t kMostBlocks = 64;

char* Break() { return static_cast<char*>(sbrk(0)); }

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
    std::array<void*, kMostBlocks> blocks{};
    std::size_t taken = 0;
    while (taken < kMostBlocks && Break() == start) {
        void* block = std::malloc(kBlock);
        blocks[taken++] = block;
        // A block above the break comes from another allocator than glibc's heap.
        if (block == nullptr || static_cast<char*>(block) >= start)
            break;
    }
    // The block that made the heap grow reaches less than a block past the old
    // break, and the new top starts right after it: the huge pages start beyond.
    const auto first = (reinterpret_cast<std::uintptr_t>(start) + 2 * kBlock + kHugePage - 1) & ~(kHugePage - 1);
    const auto last = reinterpret_cast<std::uintptr_t>(Break()) & ~(kHugePage - 1);
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    for (std::size_t block = 0; block < taken; ++block)
        std::free(blocks[block]);
}

CStartHeap::~CStartHeap() { End(); }

void CStartHeap::End() {
    if (!m_padded)
        return;
    m_padded = false;
    mallopt(M_TOP_PAD, kDefaultTopPad);
}

} // namespace platform
