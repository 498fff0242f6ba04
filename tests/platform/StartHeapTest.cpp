#include "platform/StartHeap.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// How far before the huge pages the start's first allocations may begin.
constexpr std::size_t kBlock = 64 * 1024 + 4096;

char* Break() { return static_cast<char*>(sbrk(0)); }

struct AdvisedHeap {
    std::uintptr_t first = 0;
    std::size_t bytes = 0;
};

// Where the heap's mappings advised for transparent huge pages start, and their bytes.
AdvisedHeap AdvisedHeapPart() {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool heap = false;
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    AdvisedHeap advised;
    while (std::getline(smaps, line)) {
        if (line.rfind("VmFlags:", 0) == 0) {
            if (heap && line.find(" hg") != std::string::npos) {
                advised.first = advised.bytes == 0 ? start : advised.first;
                advised.bytes += end - start;
            }
        } else if (const std::size_t dash = line.find('-');
                   dash != std::string::npos && dash < line.find(' ') && line.find(':') > dash) {
            std::istringstream range(line);
            char separator = 0;
            range >> std::hex >> start >> separator >> end;
            heap = line.find("[heap]") != std::string::npos;
        }
    }
    return advised;
}

// glibc's heap grows by the whole room at once, the room's huge pages are
// advised and the start's allocations begin right before them; a sanitizer's
// allocator, which keeps its own memory, leaves the heap as it was. Either way
// the heap serves, during the start-up and after it.
TEST(StartHeap, TheRoomIsAdvisedOnlyOnGlibcsOwnHeap) {
#ifndef NV_SANITIZED
    // The suite's earlier tests may leave free room at the heap's top; given
    // back, the top is as small as at a program's start.
    malloc_trim(0);
#endif
    char* const before = Break();
    ASSERT_EQ(AdvisedHeapPart().bytes, 0u);
    platform::CStartHeap startHeap;
    // Larger than what the heap's lists of free blocks hold, so taken from the top.
    void* during = std::malloc(96 * 1024);
    ASSERT_NE(during, nullptr);
    [[maybe_unused]] const auto at = reinterpret_cast<std::uintptr_t>(during);
    std::free(during);
    const AdvisedHeap advised = AdvisedHeapPart();
#ifdef NV_SANITIZED
    EXPECT_EQ(Break(), before);
    EXPECT_EQ(advised.bytes, 0u);
#else
    if (!platform::HugePagesOffered())
        GTEST_SKIP() << "transparent huge pages are turned off";
    // What the top had left counts towards the room.
    EXPECT_GE(static_cast<std::size_t>(Break() - before), platform::CStartHeap::kRoom - kHugePage);
    // The room's ends lie inside huge pages that are not wholly its own.
    EXPECT_GE(advised.bytes, platform::CStartHeap::kRoom - 3 * kHugePage);
    EXPECT_LT(at, advised.first);
    EXPECT_GE(at + kBlock, advised.first);
#endif
    startHeap.End();
    // Once the start-up is over the heap fills small pages again.
    EXPECT_EQ(AdvisedHeapPart().bytes, 0u);
    void* after = std::malloc(1000);
    EXPECT_NE(after, nullptr);
    std::free(after);
}

} // namespace
