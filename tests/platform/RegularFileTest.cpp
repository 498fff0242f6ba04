#include "platform/RegularFile.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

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

TEST(RegularFile, APathThroughAFileIsMissing) {
    const std::filesystem::path file = nvtest::SaveTestFile({'x'}, ".jp");
    std::string bytes;
    EXPECT_EQ(platform::ReadRegularFile(file / "song.jp", bytes), FileReadFault::kMissing);
}

} // namespace
