#include "platform/RegularFile.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using platform::FileReadFault;
using nvtest::BadPath;

TEST(RegularFile, AFileIsReadWhole) {
    const std::string content = std::string("MThd") + '\0' + std::string(200000, 'x');
    const std::filesystem::path path =
        nvtest::SaveTestFile(nvtest::ByteVector(content.begin(), content.end()), ".mid");
    std::string bytes;
    EXPECT_EQ(platform::ReadRegularFile(path, bytes), FileReadFault::kNone);
    EXPECT_EQ(bytes, content);
}

// Whatever is no readable file is refused without blocking, and leaves nothing read.
TEST(RegularFile, WhatIsNoReadableFileIsRefused) {
    struct Case {
        BadPath kind;
        FileReadFault fault;
    };
    for (const Case& c : {Case{BadPath::kFolder, FileReadFault::kNotAFile},
                          Case{BadPath::kFifo, FileReadFault::kNotAFile},
                          Case{BadPath::kDevice, FileReadFault::kNotAFile},
                          Case{BadPath::kUnreadable, FileReadFault::kUnreadable},
                          Case{BadPath::kMissing, FileReadFault::kMissing},
                          Case{BadPath::kEmpty, FileReadFault::kEmpty}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        std::string bytes = "left from before";
        EXPECT_EQ(platform::ReadRegularFile(nvtest::MakeBadPath(c.kind, ".mid"), bytes), c.fault);
        EXPECT_TRUE(bytes.empty());
    }
}

// A file over the caller's bound is refused unread; one of just the bound is read.
TEST(RegularFile, AFileOverTheBoundIsRefusedUnread) {
    struct Case {
        std::uintmax_t bound;
        FileReadFault fault;
        std::string read;
    };
    const std::filesystem::path path = nvtest::SaveTestFile({'M', 'T', 'h', 'd', 0}, ".mid");
    for (const Case& c : {Case{4, FileReadFault::kTooLarge, ""}, Case{0, FileReadFault::kTooLarge, ""},
                          Case{5, FileReadFault::kNone, std::string("MThd") + '\0'}}) {
        SCOPED_TRACE(c.bound);
        std::string bytes = "left from before";
        EXPECT_EQ(platform::ReadRegularFile(path, bytes, c.bound), c.fault);
        EXPECT_EQ(bytes, c.read);
    }
}

// Every size is read whole into the file's own pages, and into text: below a
// page, at the edges where the room read into is full and must grow (a page,
// the size from which huge pages are taken, a huge page) and past them.
TEST(RegularFile, EverySizeIsReadWholeIntoItsOwnPages) {
    constexpr std::size_t kSmall = platform::CFileBytes::kSmallFileBytes;
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    for (const std::size_t size : {std::size_t{1}, std::size_t{4095}, std::size_t{4096}, kSmall, kSmall + 1, kHuge,
                                   kHuge + 3}) {
        SCOPED_TRACE(size);
        nvtest::ByteVector content(size);
        for (std::size_t i = 0; i < size; ++i)
            content[i] = static_cast<std::uint8_t>(i * 31 + i / 4096);
        const std::filesystem::path path = nvtest::SaveTestFile(content, ".mid");
        platform::CFileBytes bytes;
        ASSERT_EQ(platform::ReadRegularFile(path, bytes), FileReadFault::kNone);
        EXPECT_TRUE(std::equal(content.begin(), content.end(), bytes.Bytes().begin(), bytes.Bytes().end()));
        std::string text;
        ASSERT_EQ(platform::ReadRegularFile(path, text), FileReadFault::kNone);
        EXPECT_TRUE(std::equal(content.begin(), content.end(), text.begin(), text.end(),
                               [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
        // A second read replaces the first; a refused one leaves nothing.
        ASSERT_EQ(platform::ReadRegularFile(path, bytes, size - 1), FileReadFault::kTooLarge);
        EXPECT_TRUE(bytes.empty());
    }
}

// A system file says it holds nothing, and is read to its end all the same.
TEST(RegularFile, AFileThatStatesNoSizeIsReadToItsEnd) {
    const std::filesystem::path path = "/proc/self/cmdline";
    std::ifstream stream(path, std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(expected.empty());
    platform::CFileBytes bytes;
    ASSERT_EQ(platform::ReadRegularFile(path, bytes), FileReadFault::kNone);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.Bytes().data()), bytes.Bytes().size()), expected);
}

TEST(RegularFile, APathThroughAFileIsMissing) {
    const std::filesystem::path file = nvtest::SaveTestFile({'x'}, ".jp");
    std::string bytes;
    EXPECT_EQ(platform::ReadRegularFile(file / "song.jp", bytes), FileReadFault::kMissing);
}

} // namespace
