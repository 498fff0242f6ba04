#include "platform/SpanStream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

constexpr std::array<std::uint8_t, 6> kBytes = {'M', 'T', 'r', 'k', 0x00, 0xFF};

// The stream reads the bytes where they are, as a string stream reads a copy:
// byte by byte, telling and seeking its place from either end.
TEST(SpanStream, ReadsAndSeeksTheBytesInPlace) {
    platform::CSpanStream stream(kBytes);
    char tag[5] = {};
    ASSERT_TRUE(stream.read(tag, 4));
    EXPECT_EQ(std::string(tag), "MTrk");
    EXPECT_EQ(stream.tellg(), 4);
    EXPECT_EQ(stream.get(), 0x00);
    EXPECT_EQ(stream.get(), 0xFF) << "bytes above 127 read as themselves";
    EXPECT_EQ(stream.get(), std::istream::traits_type::eof());
    stream.clear();

    EXPECT_EQ(stream.seekg(0, std::ios::end).tellg(), 6);
    EXPECT_EQ(stream.seekg(-2, std::ios::cur).tellg(), 4);
    EXPECT_EQ(stream.seekg(1).tellg(), 1);
    EXPECT_EQ(stream.get(), 'T');
}

// A place outside the bytes is refused and leaves the stream failed where it was.
TEST(SpanStream, APlaceOutsideTheBytesIsRefused) {
    struct Case {
        const char* what;
        std::streamoff offset;
        std::ios::seekdir from;
    };
    for (const Case& c : {Case{"before the start", -1, std::ios::beg}, Case{"past the end", 1, std::ios::end},
                          Case{"back past the start", -3, std::ios::cur}}) {
        SCOPED_TRACE(c.what);
        platform::CSpanStream stream(kBytes);
        stream.seekg(2);
        stream.seekg(c.offset, c.from);
        EXPECT_TRUE(stream.fail());
        stream.clear();
        EXPECT_EQ(stream.tellg(), 2);
    }
    platform::CSpanStream empty(std::span<const std::uint8_t>{});
    EXPECT_EQ(empty.get(), std::istream::traits_type::eof());
}

} // namespace
