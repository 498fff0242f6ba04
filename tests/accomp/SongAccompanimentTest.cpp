/*
 * Checks how a song's section plan and its per-meter style files are stored, and how the record
 * that holds them is cleared. One hand-written block serves as the expected output of the writer
 * and as the input of the reader. The tests then vary the file version and the variant flag, which
 * decide whether the section exists at all, and cut or damage the block. Reads start from a record
 * that already holds other entries, so replaced, kept and emptied lists can be told apart.
 */
#include "accomp/SongAccompaniment.h"

#include "tests/support/Bytes.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using midi::CSongAccompaniment;
using midi::FileContext;
using midi::MeterStyleRef;
using midi::SectionPlanEntry;
using nvtest::ByteVector;
using nvtest::Hex;

// An intro, an A main section and a 3/4 style.
const ByteVector kBlock = Hex("02 00 00 00"
                              "03 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00"
                              "00 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 02 00 00 00 08 00 00 00"
                              "01 00 00 00"
                              "03 00 00 00 04 00 00 00 08 00 00 00 70 6F 70 2E 73 74 79 00 01 00 00 00 00");

// SetUp fills m_manager with the very values kBlock spells out, so the two have to be changed
// together.
class SongAccompanimentFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_manager.GetSectionPlan() = {{3, 0, 1, 0, 0, 2}, {0, 0, 2, 0, 2, 8}};
        m_manager.GetStyleMeterFiles() = {{3, 4, QStringLiteral("pop.sty"), QString()}};
    }
    // Goes through the version check, unlike the direct call to WriteSectionPlanAndStyles in the
    // first test.
    ByteVector WrittenSection(const FileContext& context) const {
        std::ostringstream os;
        m_manager.WriteFileSection(os, context);
        return nvtest::BytesOf(os);
    }
    // One plan entry and one style, both different from the block's, so a read that appends or
    // does nothing is noticed.
    static CSongAccompaniment Stale() {
        CSongAccompaniment stale;
        stale.GetSectionPlan() = {{1, 0, 0, 0, 5, 1}};
        stale.GetStyleMeterFiles() = {MeterStyleRef()};
        return stale;
    }

    CSongAccompaniment m_manager;
};

TEST_F(SongAccompanimentFile, ThePlanAndTheStylesRoundTrip) {
    std::ostringstream os;
    m_manager.WriteSectionPlanAndStyles(os, FileContext());
    EXPECT_EQ(nvtest::ToHex(nvtest::BytesOf(os)), nvtest::ToHex(kBlock));

    CSongAccompaniment read = Stale();
    std::istringstream is = nvtest::InputOf(kBlock);
    EXPECT_EQ(read.ReadSectionPlanAndStyles(is, FileContext()), 1);
    EXPECT_EQ(read.GetSectionPlan(), m_manager.GetSectionPlan());
    EXPECT_EQ(read.GetStyleMeterFiles(), m_manager.GetStyleMeterFiles());
    // The read must end exactly at the end of the block, or whatever followed it in a song file
    // would be misread.
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof());
}

TEST_F(SongAccompanimentFile, TheSectionIsWrittenFromVersion900) {
    struct Case {
        std::uint16_t version;
        ByteVector expected;
    };
    // 900 and 899 sit on either side of the limit. Below it nothing is written, not even two zero
    // counts.
    for (const Case& c : {Case{1200, kBlock}, Case{900, kBlock}, Case{899, {}}, Case{860, {}}}) {
        EXPECT_EQ(nvtest::ToHex(WrittenSection(nvtest::InVersion(c.version))), nvtest::ToHex(c.expected)) << c.version;
    }
}

TEST_F(SongAccompanimentFile, TheSectionIsReadFromVersion900OutsideVariantFiles) {
    struct Case {
        std::uint16_t version;
        bool variant;
        bool read;
    };
    // A section that does not apply still returns 1, but takes no bytes from the stream and leaves
    // the stale entries alone.
    for (const Case& c :
         {Case{1200, false, true}, Case{900, false, true}, Case{860, false, false}, Case{900, true, false}}) {
        // Labels a failure with both inputs in one number: version 900 in a variant file shows as
        // 50900.
        SCOPED_TRACE(c.version + 50000 * c.variant);
        FileContext context = nvtest::InVersion(c.version);
        context.variantFile = c.variant;
        CSongAccompaniment read = Stale();
        std::istringstream is = nvtest::InputOf(kBlock);
        EXPECT_EQ(read.ReadFileSection(is, context), 1);
        EXPECT_EQ(static_cast<std::streamoff>(is.tellg()), c.read ? static_cast<std::streamoff>(kBlock.size()) : 0);
        EXPECT_EQ(read.GetSectionPlan(), c.read ? m_manager.GetSectionPlan() : Stale().GetSectionPlan());
        EXPECT_EQ(read.GetStyleMeterFiles(), c.read ? m_manager.GetStyleMeterFiles() : Stale().GetStyleMeterFiles());
    }
}

TEST_F(SongAccompanimentFile, ADamagedBlockAppendsNoHalfEntry) {
    struct Case {
        ByteVector bytes;
        std::size_t planEntries;
    };
    // The plan is a 4-byte count and two entries of 24 bytes, so it ends at byte 52. A cut at 40
    // falls 12 bytes into the second entry, and then not even the first one is kept.
    const Case cases[] = {
        {Hex("FF FF FF 0F 00 00 00 00"), 0},                                     // a plan count the file cannot hold
        {ByteVector(kBlock.begin(), kBlock.begin() + 40), 0},                    // inside the second plan entry
        {ByteVector(kBlock.begin(), kBlock.end() - 3), 2},                       // inside the style's second string
        {Hex(nvtest::ToHex(ByteVector(kBlock.begin(), kBlock.begin() + 52)) + "FF FF FF 0F"), 2}, // a style count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nvtest::ToHex(c.bytes));
        CSongAccompaniment read = Stale();
        std::istringstream is = nvtest::InputOf(c.bytes);
        EXPECT_EQ(read.ReadSectionPlanAndStyles(is, FileContext()), 0);
        EXPECT_EQ(read.GetSectionPlan().size(), c.planEntries);
        // The stale style is gone in each case, even where the read already fails in the plan.
        EXPECT_TRUE(read.GetStyleMeterFiles().empty());
    }
}

} // namespace

namespace {

// Each list gets an entry and each bar count a nonzero value first, so a member that Clear leaves
// out would fail its check.
TEST(SongAccompanimentRecord, ClearingLeavesNothingOfTheSong) {
    midi::CSongAccompaniment record;
    record.GetSectionPlan().push_back({3, 0, 1, 0, 0, 4});
    record.GetStyleMeterFiles().push_back({3, 4, QStringLiteral("waltz.sy"), QString()});
    record.GetMeterSets().emplace_back();
    record.nIntroBars = 4;
    record.nEndingBars = 2;
    record.Clear();
    EXPECT_TRUE(record.GetSectionPlan().empty());
    EXPECT_TRUE(record.GetStyleMeterFiles().empty());
    EXPECT_TRUE(record.GetMeterSets().empty());
    EXPECT_EQ(record.nIntroBars, 0);
    EXPECT_EQ(record.nEndingBars, 0);
}

} // namespace
