/*
 * Checks that platform::CProfileFile, an INI file of sections and keys, stores numbers as hex
 * digits with a checksum and rejects damaged ones. The constructor reads what the path holds,
 * written values can be read back from the same object at once, and Save puts them on disk. Tests
 * that need exact file contents go around the class through WriteText and ReadText.
 */
#include "platform/ProfileFile.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::CProfileFile;

std::string ReadText(const std::filesystem::path& path) {
    const nvtest::ByteVector bytes = nvtest::LoadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

std::filesystem::path WriteText(const std::string& text) {
    return nvtest::SaveTestFile(nvtest::ByteVector(text.begin(), text.end()), ".ini");
}

struct IntCase {
    std::int32_t value;
    const char* text;
};

class ProfileIntForm : public ::testing::TestWithParam<IntCase> {};

TEST_P(ProfileIntForm, WritesBytesInMemoryOrderThenTheirSum) {
    const IntCase& c = GetParam();
    CProfileFile profile(nvtest::TestFilePath(".ini"));
    profile.WriteInt(QStringLiteral("Settings"), QStringLiteral("Value"), c.value);
    EXPECT_EQ(profile.GetString(QStringLiteral("Settings"), QStringLiteral("Value"), {}),
              QString::fromLatin1(c.text));
    // The default 7 is none of the tested values, so a failed read can't pass for a good one.
    EXPECT_EQ(profile.GetInt(QStringLiteral("Settings"), QStringLiteral("Value"), 7), c.value);
}

// Four bytes, lowest first, then the low byte of their sum: 300 is 0x12C, giving 2C 01 00 00 and
// 2D; for -1 four times FF add up to 0x3FC, of which FC is kept.
INSTANTIATE_TEST_SUITE_P(Values, ProfileIntForm,
                         ::testing::Values(IntCase{18, "1200000012"}, IntCase{300, "2C0100002D"},
                                           IntCase{0, "0000000000"}, IntCase{-1, "FFFFFFFFFC"}));

TEST(ProfileFile, ByteTakesOneDigitPairAndItsSum) {
    CProfileFile profile(nvtest::TestFilePath(".ini"));
    // 100 is 0x64, and the sum of a single byte is that byte, hence 6464.
    profile.WriteByte(QStringLiteral("Settings"), QStringLiteral("Volume"), 100);
    EXPECT_EQ(profile.GetString(QStringLiteral("Settings"), QStringLiteral("Volume"), {}), QStringLiteral("6464"));
    EXPECT_EQ(profile.GetByte(QStringLiteral("Settings"), QStringLiteral("Volume"), 1), 100);
}

// A damaged value must never be read as a number: the caller's default stands.
struct DamagedCase {
    // Becomes part of the test's name, so it may hold letters and digits but no blanks.
    const char* name;
    const char* text;
};

class ProfileDamagedValue : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(ProfileDamagedValue, ReadsAsTheDefault) {
    // Written as raw text, since WriteInt would add a matching checksum.
    const std::filesystem::path path =
        WriteText(std::string("[Settings]\r\nValue=") + GetParam().text + "\r\n");
    const CProfileFile profile(path);
    EXPECT_EQ(profile.GetInt(QStringLiteral("Settings"), QStringLiteral("Value"), 42), 42);
}

// The intact text would be 1200000012, which is 18. TooLong begins with those ten digits, so a
// reader that stopped there would accept it; SignedDigit has the right length, but -2 is no pair
// of hex digits.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileDamagedValue,
                         ::testing::Values(DamagedCase{"WrongChecksum", "1200000013"},
                                           DamagedCase{"TooShort", "12000012"},
                                           DamagedCase{"TooLong", "120000001200"},
                                           DamagedCase{"NotHex", "12G0000012"},
                                           DamagedCase{"SignedDigit", "-200000012"},
                                           DamagedCase{"Empty", ""}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ProfileFile, StructRoundTripsAndKeepsTheBufferOnFailure) {
    struct Sample {
        std::uint16_t a;
        std::uint8_t b[3];
    } in{0x1234, {1, 2, 250}}, out{};
    CProfileFile profile(nvtest::TestFilePath(".ini"));
    profile.WriteStruct(QStringLiteral("S"), QStringLiteral("K"), &in, sizeof in);
    ASSERT_TRUE(profile.GetStruct(QStringLiteral("S"), QStringLiteral("K"), &out, sizeof out));
    // The bytes come back as they were, padding included, so the whole size can be compared.
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);

    Sample untouched{7, {7, 7, 7}};
    // The size must equal the stored one; asking for one byte less fails and leaves the buffer
    // alone.
    EXPECT_FALSE(profile.GetStruct(QStringLiteral("S"), QStringLiteral("K"), &untouched, sizeof untouched - 1));
    EXPECT_EQ(untouched.a, 7);
    EXPECT_FALSE(profile.GetStruct(QStringLiteral("S"), QStringLiteral("Missing"), &untouched, sizeof untouched));
}

TEST(ProfileFile, ReadsNamesWithoutRegardToCaseAndSkipsComments) {
    // The stray key stands before the first section and belongs to none; blanks around a key and
    // its value are dropped, and a line starting with a semicolon is skipped whole.
    const std::filesystem::path path = WriteText(
        "; settings\r\nstray=1\r\n[Settings]\r\n  Language = 2 \r\n;Commented=3\r\n[Other]\r\nLanguage=9\r\n");
    const CProfileFile profile(path);
    EXPECT_EQ(profile.GetString(QStringLiteral("SETTINGS"), QStringLiteral("language"), {}), QStringLiteral("2"));
    EXPECT_EQ(profile.GetString(QStringLiteral("Other"), QStringLiteral("Language"), {}), QStringLiteral("9"));
    EXPECT_EQ(profile.GetString(QStringLiteral("Settings"), QStringLiteral("Commented"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(profile.GetString(QStringLiteral("Settings"), QStringLiteral("stray"), QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST(ProfileFile, StringIsCutToTheMaximumLength) {
    CProfileFile profile(nvtest::TestFilePath(".ini"));
    profile.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("abcdef"));
    EXPECT_EQ(profile.GetString(QStringLiteral("S"), QStringLiteral("K"), {}, 3), QStringLiteral("abc"));
}

TEST(ProfileFile, SaveWritesSectionsWithCrLfAndReadsBack) {
    const std::filesystem::path path = nvtest::TestFilePath(".ini");
    // A file left by an earlier run would be read by the constructor and mix with the new values.
    std::filesystem::remove(path);
    {
        CProfileFile profile(path);
        profile.WriteString(QStringLiteral("Settings"), QStringLiteral("Name"), QStringLiteral("曲谱"));
        profile.WriteInt(QStringLiteral("Settings"), QStringLiteral("Count"), 18);
        // Names match without regard to case, so this replaces the value of Name and adds no
        // second key.
        profile.WriteString(QStringLiteral("settings"), QStringLiteral("NAME"), QStringLiteral("歌曲"));
        ASSERT_TRUE(profile.Save());
    }
    const std::string text = ReadText(path);
    EXPECT_EQ(text.find("[Settings]\r\n"), 0U);
    EXPECT_NE(text.find("Count=1200000012\r\n"), std::string::npos);
    EXPECT_EQ(text.find("NAME="), std::string::npos) << "a key written again keeps its first spelling";

    const CProfileFile reread(path);
    EXPECT_EQ(reread.GetString(QStringLiteral("Settings"), QStringLiteral("Name"), {}), QStringLiteral("歌曲"));
    EXPECT_EQ(reread.GetInt(QStringLiteral("Settings"), QStringLiteral("Count"), 0), 18);
}

TEST(ProfileFile, MissingFileReadsEmptyAndUnwritableFolderFailsToSave) {
    const CProfileFile missing(nvtest::TestFilePath(".ini").concat(".absent"));
    EXPECT_EQ(missing.GetInt(QStringLiteral("S"), QStringLiteral("K"), 5), 5);

    CProfileFile nowhere(std::filesystem::path("/nonexistent-folder/settings.ini"));
    // The constructor and the write accept the missing folder; the failure shows when saving.
    nowhere.WriteInt(QStringLiteral("S"), QStringLiteral("K"), 1);
    EXPECT_FALSE(nowhere.Save());
}

} // namespace
