/*
 * Checks the conversion of QString to and from the bytes of a numbered ANSI code page and of
 * little-endian UTF-16, with the expected bytes written out in hex. The first table runs in both
 * directions, since each of its texts exists in its code page. The second runs only towards bytes,
 * because a '?' no longer tells which character it replaced.
 */
#include "platform/TextCodec.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

namespace {

using nvtest::ToHex;

TEST(TextCodec, DefaultCodePageIs936) {
    EXPECT_EQ(platform::kDefaultAnsiCodePage, 936);
}

struct AnsiCase {
    int codePage;
    const char* utf8;
    const char* ansiHex;
};

class AnsiConversion : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiConversion, EncodesAndDecodes) {
    const AnsiCase& c = GetParam();
    const QString text = QString::fromUtf8(c.utf8);
    EXPECT_EQ(ToHex(platform::ToAnsi(text, c.codePage)), c.ansiHex);
    // The view takes its length from the vector, so the empty row decodes a view of length zero.
    const nvtest::ByteVector bytes = nvtest::Hex(c.ansiHex);
    EXPECT_EQ(platform::FromAnsi(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                 c.codePage),
              text);
}

INSTANTIATE_TEST_SUITE_P(CodePages, AnsiConversion,
                         ::testing::Values(AnsiCase{936, "音轨", "D2 F4 B9 EC"},
                                           AnsiCase{936, "Track 1", "54 72 61 63 6B 20 31"},
                                           AnsiCase{950, "音軌", "AD B5 AD 79"},
                                           AnsiCase{1252, "café", "63 61 66 E9"},
                                           AnsiCase{936, "", ""}));

struct UnmappableCase {
    int codePage;
    const char* utf8;
    const char* ansiHex;
};

class Unmappable : public ::testing::TestWithParam<UnmappableCase> {};

// Windows writes the code page's default character '?' for what the code page
// lacks, whatever the converter's own substitute would be.
TEST_P(Unmappable, BecomesTheDefaultCharacter) {
    const UnmappableCase& c = GetParam();
    EXPECT_EQ(ToHex(platform::ToAnsi(QString::fromUtf8(c.utf8), c.codePage)), c.ansiHex);
}

// The emoji takes two UTF-16 units in a QString and must still give a single 3F, so substitution
// goes by character and not by unit.
INSTANTIATE_TEST_SUITE_P(CodePages, Unmappable,
                         ::testing::Values(UnmappableCase{1252, "a音b", "61 3F 62"},
                                           UnmappableCase{1252, "😀", "3F"},
                                           UnmappableCase{936, "ก", "3F"},
                                           UnmappableCase{950, "x😀y", "78 3F 79"},
                                           // A code page the system does not know holds ASCII alone.
                                           UnmappableCase{99999, "a音b", "61 3F 62"}));

TEST(TextCodec, BytesBeyondAsciiOfAnUnknownCodePageBecomeReplacementCharacters) {
    // The literal is split before the b because a hex escape takes in every hex digit that follows
    // it, and b is one.
    EXPECT_EQ(platform::FromAnsi("a\xD2\xF4" "b", 99999), QStringLiteral("a\uFFFD\uFFFDb"));
    EXPECT_EQ(platform::FromAnsi("Track", 99999), QStringLiteral("Track"));
}

TEST(TextCodec, Utf16LittleEndianRoundTripIncludingSurrogates) {
    const QString text = QString::fromUtf8("音a😀");
    const std::string bytes = platform::ToUtf16LE(text);
    // U+1F600 is stored as the surrogates D83D and DE00, each with its low byte first.
    EXPECT_EQ(ToHex(bytes), "F3 97 61 00 3D D8 00 DE");
    // The length counts 16-bit units, not bytes: the eight bytes above are four units.
    EXPECT_EQ(platform::FromUtf16LE(reinterpret_cast<const std::uint8_t*>(bytes.data()), 4), text);
}

} // namespace
