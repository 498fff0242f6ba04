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

TEST(RegularFile, APathThroughAFileIsMissing) {
    const std::filesystem::path file = nvtest::SaveTestFile({'x'}, ".jp");
    std::string bytes;
    EXPECT_EQ(platform::ReadRegularFile(file / "song.jp", bytes), FileReadFault::kMissing);
}

} // namespace
