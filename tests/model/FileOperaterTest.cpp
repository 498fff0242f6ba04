/*
 * Checks the basic reads and writes that the file formats are built from: big-endian integers,
 * doubles, variable-length quantities, raw blocks and string records. Most tests compare written
 * bytes with a hex text and then read the same bytes back. The two kinds of target report trouble
 * differently: a stream gets its fail state set, which the caller must look at, while a memory
 * buffer throws CTextError and leaves the caller's offset where it was.
 */
#include "model/FileOperater.h"

#include "model/FileContext.h"
#include "platform/TextCodec.h"
#include "platform/TextError.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using midi::CFileOperater;
using nvtest::BytesOf;
using nvtest::Hex;
using nvtest::InputOf;
using nvtest::ToHex;

TEST(BigEndian, WritesHighestByteFirstAndReadsItBack) {
    std::ostringstream os;
    // The value is the ASCII codes of "MTrk", so writing the highest byte first makes the text
    // readable in the output.
    CFileOperater::WriteBigEndian32(os, 0x4D54726B);
    CFileOperater::WriteBigEndian16(os, 0x0102);
    EXPECT_EQ(os.str(), std::string("MTrk\x01\x02"));

    std::istringstream is = InputOf(Hex("00 00 01 E0 01 80"));
    EXPECT_EQ(CFileOperater::ReadBigEndian32(is), 480u);
    EXPECT_EQ(CFileOperater::ReadBigEndian16(is), 0x0180);
    // The six bytes are used up exactly; good() would be false if a read had tried to go past
    // them.
    EXPECT_TRUE(is.good());
}

TEST(BigEndian, ShortReadFailsTheStream) {
    std::istringstream is = InputOf(Hex("01 02"));
    CFileOperater::ReadBigEndian32(is);
    EXPECT_TRUE(is.fail());
}

TEST(Double, IsStoredLittleEndianAndKeptOnAShortRead) {
    std::ostringstream os;
    CFileOperater::WriteDouble(os, 1.5);
    EXPECT_EQ(ToHex(os.str()), "00 00 00 00 00 00 F8 3F");

    std::istringstream is = InputOf(Hex("00 00 00 00 00 00 F8 3F 00 00"));
    double value = 0.0;
    CFileOperater::ReadDouble(is, value);
    EXPECT_EQ(value, 1.5);
    // Only two bytes are left of the eight needed. The variable keeps its 1.5, unlike the array in
    // a short ReadBytes(), whose rest is zeroed.
    CFileOperater::ReadDouble(is, value);
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(value, 1.5);
}

// Each byte carries seven bits, the highest group first, and has its top bit set when another byte
// follows. 0x80 splits into the groups 1 and 0 and becomes 81 00.
struct VarLenCase {
    std::int32_t value;
    const char* bytes;
};

class VarLen : public ::testing::TestWithParam<VarLenCase> {};

TEST_P(VarLen, WritesTheStandardFormAndReadsItBack) {
    const VarLenCase& c = GetParam();
    std::ostringstream os;
    CFileOperater::WriteVarLen(os, c.value);
    EXPECT_EQ(ToHex(BytesOf(os)), c.bytes);

    std::istringstream is = InputOf(Hex(c.bytes));
    EXPECT_EQ(CFileOperater::ReadVarLen(is), static_cast<std::uint32_t>(c.value));
    EXPECT_FALSE(is.fail());
}

// The values sit on both sides of each change in length: 0x7F still fits one byte and 0x80 needs
// two, 0x3FFF fits two and 0x4000 needs three. 0x0FFFFFFF fills all 28 bits that four bytes can
// carry.
INSTANTIATE_TEST_SUITE_P(
    Values, VarLen,
    ::testing::Values(VarLenCase{0, "00"}, VarLenCase{0x40, "40"}, VarLenCase{0x7F, "7F"},
                      VarLenCase{0x80, "81 00"}, VarLenCase{0x2000, "C0 00"},
                      VarLenCase{0x3FFF, "FF 7F"}, VarLenCase{0x4000, "81 80 00"},
                      VarLenCase{0x1FFFFF, "FF FF 7F"}, VarLenCase{0x200000, "81 80 80 00"},
                      VarLenCase{0x0FFFFFFF, "FF FF FF 7F"}));

TEST(VarLen, NegativeValueWritesItsLowSevenBits) {
    std::ostringstream os;
    CFileOperater::WriteVarLen(os, -1);
    EXPECT_EQ(ToHex(BytesOf(os)), "7F");
}

TEST(VarLen, StopsAfterFourBytesAndFailsTheStream) {
    // The fourth byte, 80, still says that another follows, which makes the quantity too long.
    std::istringstream is = InputOf(Hex("81 80 80 80 00 55"));
    CFileOperater::ReadVarLen(is);
    EXPECT_TRUE(is.fail());
}

TEST(VarLen, TruncatedQuantityFailsTheStream) {
    // Both bytes announce a further one, and the stream ends instead.
    std::istringstream is = InputOf(Hex("81 80"));
    CFileOperater::ReadVarLen(is);
    EXPECT_TRUE(is.fail());
}

// String records in both forms, in a stream and in a memory buffer; the code
// page of the narrow form is the caller's.
struct StringCase {
    // A record is a four-byte count, low byte first, then the text and its NUL. The count includes
    // the NUL and is in bytes for the narrow form but in 16-bit units for the wide one. Two
    // Chinese characters thus count 5 in code page 936 (2 * 2 + 1) and 3 when wide (2 + 1); an
    // empty text counts 1.
    const char* utf8;
    bool wide;
    int codePage;
    const char* bytes;
};

class StringRecord : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringRecord, StreamFormWritesAndReadsBack) {
    const StringCase& c = GetParam();
    const QString text = QString::fromUtf8(c.utf8);
    std::ostringstream os;
    const int written = CFileOperater::WriteString(os, text, c.wide, c.codePage);
    EXPECT_EQ(ToHex(BytesOf(os)), c.bytes);
    // The result is the size of the whole record, count included, so a caller can add up sizes
    // from it.
    EXPECT_EQ(written, static_cast<int>(os.str().size()));

    std::istringstream is = InputOf(Hex(c.bytes));
    EXPECT_EQ(CFileOperater::ReadString(is, c.wide, c.codePage), text);
    EXPECT_FALSE(is.fail());
    EXPECT_EQ(is.tellg(), static_cast<std::streampos>(written));
}

TEST_P(StringRecord, BufferFormMatchesTheStreamForm) {
    const StringCase& c = GetParam();
    const QString text = QString::fromUtf8(c.utf8);
    const nvtest::ByteVector expected = Hex(c.bytes);
    // Three filler bytes come first, so the record must start at the offset given and not at the
    // front. The buffer has no room to spare, and the offset must end exactly at its end.
    nvtest::ByteVector buffer(expected.size() + 3, 0xEE);
    int offset = 3;
    CFileOperater::WriteStringToBuffer(buffer, offset, text, c.wide, c.codePage);
    EXPECT_EQ(offset, static_cast<int>(buffer.size()));
    EXPECT_EQ(ToHex(nvtest::ByteVector(buffer.begin() + 3, buffer.end())), c.bytes);

    int readOffset = 3;
    EXPECT_EQ(CFileOperater::ReadStringFromBuffer(buffer, readOffset, c.wide, c.codePage), text);
    EXPECT_EQ(readOffset, offset);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, StringRecord,
    ::testing::Values(StringCase{"", false, 936, "01 00 00 00 00"},
                      StringCase{"", true, 936, "01 00 00 00 00 00"},
                      StringCase{"音轨", false, 936, "05 00 00 00 D2 F4 B9 EC 00"},
                      StringCase{"音軌", false, 950, "05 00 00 00 AD B5 AD 79 00"},
                      StringCase{"音轨", true, 936, "03 00 00 00 F3 97 68 8F 00 00"},
                      StringCase{"Piano", false, 936, "06 00 00 00 50 69 61 6E 6F 00"}));

// A text that asks for the wide form is stored narrow before version 950.
TEST(StringRead, WideFlagBelowVersion950ReadsTheAnsiForm) {
    midi::FileContext context;
    context.version = 900;
    std::istringstream is = InputOf(Hex("05 00 00 00 D2 F4 B9 EC 00"));
    // StoresWide(true) gives false at version 900, so the count 5 is taken as bytes. Taken as
    // 16-bit units it would ask for ten bytes where five are left.
    EXPECT_EQ(CFileOperater::ReadString(is, context.StoresWide(true), context.codePage), QString::fromUtf8("音轨"));
    EXPECT_TRUE(is.good());
}

TEST(StringRead, WideRecordKeepsTheTextBeforeTheFirstNul) {
    // The count 6 covers twelve bytes, although the text ends after two units. The whole record
    // must be consumed, or the next read would start inside it instead of at 55.
    std::istringstream is = InputOf(Hex("06 00 00 00 61 00 62 00 00 00 7A 00 7A 00 7A 00 55"));
    EXPECT_EQ(CFileOperater::ReadWideString(is), QStringLiteral("ab"));
    EXPECT_EQ(CFileOperater::ReadByte(is), 0x55);
}

TEST(StringRead, AnsiRecordKeepsTheTextBeforeTheFirstNul) {
    std::istringstream is = InputOf(Hex("05 00 00 00 41 42 00 43 00"));
    EXPECT_EQ(CFileOperater::ReadString(is, false, platform::kDefaultAnsiCodePage), QStringLiteral("AB"));
    EXPECT_TRUE(is.good());
}

struct BadCountCase {
    // Becomes the last part of the test's name through the lambda below, so it must be unique and
    // hold only letters, digits or underscores.
    const char* name;
    bool wide;
    const char* bytes;
};

class StringCountBeyondTheStream : public ::testing::TestWithParam<BadCountCase> {};

// A damaged count must not make the reader allocate or read past the data.
TEST_P(StringCountBeyondTheStream, FailsTheStreamWithAnEmptyString) {
    std::istringstream is = InputOf(Hex(GetParam().bytes));
    EXPECT_TRUE(CFileOperater::ReadString(is, GetParam().wide, platform::kDefaultAnsiCodePage).isEmpty());
    EXPECT_TRUE(is.fail());
}

// The counts fail in different ways: 3 bytes asked with 2 left, 2 wide units asked with 3 bytes
// left, or a count that is itself cut short. The wide FF FF FF FF no longer fits 32 bits once
// doubled into bytes, so a size computed in 32 bits would wrap.
INSTANTIATE_TEST_SUITE_P(
    Counts, StringCountBeyondTheStream,
    ::testing::Values(BadCountCase{"AnsiHuge", false, "FF FF FF 7F 41 00"},
                      BadCountCase{"AnsiOneTooMany", false, "03 00 00 00 41 00"},
                      BadCountCase{"WideHuge", true, "FF FF FF FF 41 00"},
                      BadCountCase{"WideOddBytes", true, "02 00 00 00 41 00 42"},
                      BadCountCase{"NoCount", false, "01 00"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ReadNewBlock, ReadsWhatTheStreamHoldsAndRefusesMore) {
    std::istringstream is = InputOf(Hex("01 02 03"));
    EXPECT_EQ(CFileOperater::ReadNewBlock(is, 2), Hex("01 02"));
    // One byte is left. The size asked for is refused as a whole, with an empty block and not the
    // byte that was there.
    EXPECT_TRUE(CFileOperater::ReadNewBlock(is, 0x7FFFFFFF).empty());
    EXPECT_TRUE(is.fail());
}

TEST(PeekValue, LeavesTheStreamWhereItWas) {
    std::istringstream is = InputOf(Hex("AA 07 00 00 00 01"));
    // Moves off the start first, so the peek has to return to the current position and not to the
    // beginning.
    CFileOperater::ReadByte(is);
    EXPECT_EQ(CFileOperater::PeekValue(is, 4), 7u);
    std::uint8_t bytes[4];
    CFileOperater::ReadBytes(is, bytes, 4);
    EXPECT_EQ(ToHex(nvtest::ByteVector(bytes, bytes + 4)), "07 00 00 00");
    EXPECT_EQ(CFileOperater::ReadByte(is), 1);
}

TEST(ReadBytes, ShortReadZeroesTheRestAndFails) {
    std::istringstream is = InputOf(Hex("11 22"));
    // Filled with a value other than zero, so the zeros checked below must come from the call.
    std::uint8_t bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    CFileOperater::ReadBytes(is, bytes, 4);
    EXPECT_EQ(ToHex(nvtest::ByteVector(bytes, bytes + 4)), "11 22 00 00");
    EXPECT_TRUE(is.fail());
}

TEST(MemoryBuffer, RawRecordsAdvanceTheOffset) {
    nvtest::ByteVector buffer(6);
    int offset = 0;
    const std::uint8_t first[2] = {1, 2};
    const std::uint8_t second[4] = {3, 4, 5, 6};
    // Raw records have no count or NUL; the shared offset alone joins them, going from 0 to 2 to
    // 6. Reading from 2 therefore finds the second record, and the reader must know its size.
    CFileOperater::WriteToBuffer(buffer, offset, first, 2);
    CFileOperater::WriteToBuffer(buffer, offset, second, 4);
    EXPECT_EQ(offset, 6);
    EXPECT_EQ(ToHex(buffer), "01 02 03 04 05 06");

    std::uint8_t back[4];
    int readOffset = 2;
    CFileOperater::ReadFromBuffer(buffer, readOffset, back, 4);
    EXPECT_EQ(readOffset, 6);
    EXPECT_EQ(ToHex(nvtest::ByteVector(back, back + 4)), "03 04 05 06");
}

TEST(MemoryBuffer, RecordsPastTheEndAreRefusedWithoutMovingTheOffset) {
    // The count asks for 0x7FFFFFFF bytes where two are left.
    const nvtest::ByteVector buffer = Hex("FF FF FF 7F 41 00");
    int offset = 0;
    EXPECT_THROW(CFileOperater::ReadStringFromBuffer(buffer, offset, false, platform::kDefaultAnsiCodePage),
                 platform::CTextError);
    EXPECT_EQ(offset, 0);

    // "abc" needs 4 + 3 + 1 = 8 bytes, more than the buffer's three.
    nvtest::ByteVector small(3);
    EXPECT_THROW(
        CFileOperater::WriteStringToBuffer(small, offset, QStringLiteral("abc"), false, platform::kDefaultAnsiCodePage),
        platform::CTextError);
    EXPECT_EQ(offset, 0);
    std::uint8_t byte = 0;
    // An offset equal to the size is the end of the buffer, where even one byte is too many.
    offset = 6;
    EXPECT_THROW(CFileOperater::ReadFromBuffer(buffer, offset, &byte, 1), platform::CTextError);
    EXPECT_EQ(offset, 6);
}

TEST(AnsiLength, CountsCodePageBytesAndTheNul) {
    EXPECT_EQ(CFileOperater::GetAnsiLength(QString::fromUtf8("音轨"), 936), 5);
    // The record size adds the four-byte count to the length: 4 + 5 = 9.
    EXPECT_EQ(CFileOperater::GetAnsiRecordSize(QString::fromUtf8("音轨"), 936), 9);
    EXPECT_EQ(CFileOperater::GetAnsiLength(QString(), 936), 1);
    // A code page without the characters holds each as one '?'.
    EXPECT_EQ(CFileOperater::GetAnsiLength(QString::fromUtf8("音轨"), 1252), 3);
}

} // namespace
