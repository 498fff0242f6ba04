#include "platform/StartHeap.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

char* Break() { return static_cast<char*>(sbrk(0)); }

// The bytes of the heap's mappings advised for transparent huge pages.
std::size_t AdvisedHeapBytes() {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool heap = false;
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::size_t advised = 0;
    while (std::getline(smaps, line)) {
        if (line.rfind("VmFlags:", 0) == 0) {
            if (heap && line.find(" hg") != std::string::npos)
                advised += end - start;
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

// glibc's heap grows by the whole room at once and the room's huge pages are
// advised; a sanitizer's allocator, which keeps its own memory, leaves the heap
// as it was. Either way the heap serves, during the start-up and after it.
TEST(StartHeap, TheRoomIsAdvisedOnlyOnGlibcsOwnHeap) {
    char* const before = Break();
    const std::size_t advisedBefore = AdvisedHeapBytes();
    platform::CStartHeap startHeap;
    void* during = std::malloc(1000);
    ASSERT_NE(during, nullptr);
    std::free(during);
#ifdef NV_SANITIZED
    EXPECT_EQ(Break(), before);
    EXPECT_EQ(AdvisedHeapBytes(), advisedBefore);
#else
    if (!platform::HugePagesOffered())
        GTEST_SKIP() << "transparent huge pages are turned off";
    // What the top had left counts towards the room.
    EXPECT_GE(static_cast<std::size_t>(Break() - before), platform::CStartHeap::kRoom - kHugePage);
    // The room's ends lie inside huge pages that are not wholly its own.
    EXPECT_GE(AdvisedHeapBytes() - advisedBefore, platform::CStartHeap::kRoom - 3 * kHugePage);
#endif
    startHeap.End();
    void* after = std::malloc(1000);
    EXPECT_NE(after, nullptr);
    std::free(after);
}

} // namespace
