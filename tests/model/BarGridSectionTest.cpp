/*
 * Checks the byte layout of a saved bar grid and what reading makes of whole, older, altered and
 * cut data. The fixture builds a short song, Written turns its grid and m_ranges into bytes, and
 * ReadInto loads bytes into another grid and keeps the stream's outcome in m_readFailed. The
 * section has a fixed order: meter and key changes, measure records, seven settings, bar lines,
 * play ranges. The tests add up their offsets in that order, so a field added to a record or to
 * the settings shifts what follows it.
 */
#include "model/MeasureInfo.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/PlayRange.h"
#include "model/SongBuilder.h"
#include "tests/support/Bytes.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using nvtest::ByteVector;

constexpr std::size_t kChangesStart = 4;
// One change takes 32 bytes and the measure count the 4 bytes before the first record, so the
// records start at 4 + 32 + 4 = 40. This holds only for a song with a single change.
constexpr std::size_t kMeasuresStart = kChangesStart + 32 + 4;
// The size depends on the meter. The beat width count sits at offset 62, the split width count at
// 62 + 4 + 4 * 4 = 82, and the record ends at 82 + 4 + 32 * 4 = 214.
constexpr std::size_t kFourFourRecordSize = 214;

// The bar grid of a 4/4 song with notes in measures 0 to 2, after a width reset,
// and one play range.
class BarGridSection : public ::testing::Test {
protected:
    void SetUp() override {
        midi::CMidiTrack& melody = nvtest::AddTrack(m_song);
        melody.AssignChannel(0);
        // This note makes measure 2 the last in use, which is where the layout test expects the
        // final bar line.
        melody.InsertNote(2 * 384, nvtest::NoteOnEvent(0, 60, 100, 96));
        Grid().ResetBarLines();
        Grid().UpdateMeasureCount(1, 4);
        Grid().ResetStepWidths(0);
        // Saved as five 4-byte values with the repeat count last; 1152 is 3 * 384, the start tick
        // of measure 3 in 4/4.
        m_ranges.Add({0, 3, 0, 1152, 2});
    }

    CMeasureInfo& Grid() { return CSongBuilder(m_song).MeasureInfo(); }
    ByteVector Written(const CMeasureInfo& grid, const midi::FileContext& context = {}) {
        std::ostringstream os;
        grid.Write(os, m_ranges, context);
        return nvtest::BytesOf(os);
    }
    // Reads the bytes into a fresh song's grid and play ranges.
    void ReadInto(CMeasureInfo& grid, midi::CPlayRanges& ranges, const ByteVector& bytes,
                  const midi::FileContext& context = {}) {
        std::istringstream is = nvtest::InputOf(bytes);
        grid.Read(is, ranges, context);
        // Using up the bytes exactly does not set the fail bit; a read that comes up short does.
        m_readFailed = is.fail();
    }

    midi::CPlayRanges m_ranges;
    CMusicScore m_song;
    CMusicScore m_copy;
    midi::CPlayRanges m_copyRanges;
    bool m_readFailed = false;
};

TEST_F(BarGridSection, FourFourSongLayout) {
    const ByteVector bytes = Written(Grid());
    const int measures = Grid().GetMeasureCount();
    ASSERT_EQ(measures, 7);
    const std::size_t settingsStart = kMeasuresStart + measures * kFourFourRecordSize;
    const std::size_t barLinesStart = settingsStart + 7 * 4;
    // After the settings come the bar line count, one 12-byte entry, the play range count and one
    // 20-byte range.
    ASSERT_EQ(bytes.size(), barLinesStart + 4 + 12 + 4 + 20);

    // The change count is stored high byte first, but the values inside the change low byte first,
    // so a 1 and a 4 look different here.
    EXPECT_EQ(nvtest::ToHex(ByteVector(bytes.begin(), bytes.begin() + 4)), "00 00 00 01");
    EXPECT_EQ(nvtest::ToHex(ByteVector(bytes.begin() + 4, bytes.begin() + 12)), "04 00 00 00 04 00 00 00");
    const auto record = bytes.begin() + kMeasuresStart + kFourFourRecordSize; // measure 1
    EXPECT_EQ(nvtest::ToHex(ByteVector(record, record + 4)), "00 04 04 08");
    EXPECT_EQ(nvtest::ToHex(ByteVector(record + 14, record + 18)), "80 01 00 00") << "start tick 384";
    EXPECT_EQ(nvtest::ToHex(ByteVector(record + 42, record + 46)), "00 00 80 3F") << "scale 1.0";
    EXPECT_EQ(nvtest::ToHex(ByteVector(record + 62, record + 66)), "04 00 00 00") << "beat widths";
    EXPECT_EQ(nvtest::ToHex(ByteVector(record + 82, record + 86)), "20 00 00 00") << "split widths";
    EXPECT_EQ(nvtest::ToHex(ByteVector(bytes.begin() + settingsStart + 24, bytes.begin() + settingsStart + 28)),
              "24 00 00 00")
        << "beat gap 36";
    EXPECT_EQ(nvtest::ToHex(ByteVector(bytes.begin() + barLinesStart, bytes.begin() + barLinesStart + 16)),
              "00 00 00 01 02 00 00 00 C2 00 00 00 FF FF FF FF")
        << "the final bar line at measure 2";
    EXPECT_EQ(nvtest::ToHex(ByteVector(bytes.end() - 24, bytes.end() - 20)), "00 00 00 01") << "one play range";
}

TEST_F(BarGridSection, RoundTripIsByteExact) {
    // Goes in front of the final bar line of measure 2, which keeps the list in measure order.
    Grid().GetBarLines().insert(Grid().GetBarLines().begin(), {1, kBarLineEndRepeat, 200});
    // From measure 1 on the meter is 3/4, so the records no longer share one size and the fixed
    // offsets of the layout test do not apply.
    Grid().SetMeterKey({3, 4, 1, -2, 0, 1, 1, 0}, 0);
    Grid().UpdateMeterKeyTicks();
    Grid().UpdateMeasureCount(1, 4);
    Grid().ResetStepWidths(0);
    Grid().GetMeasure(1).widthFactor = 1.25f;
    Grid().SetBeatGap(50);
    Grid().SetLayoutMode(CMeasureInfo::kBeatMode);
    const ByteVector bytes = Written(Grid());

    ReadInto(CSongBuilder(m_copy).MeasureInfo(), m_copyRanges, bytes);
    ASSERT_FALSE(m_readFailed);
    EXPECT_EQ(m_copy.GetMeasureInfo().GetChanges(), Grid().GetChanges());
    EXPECT_EQ(m_copy.GetMeasureInfo().GetBarLines(), Grid().GetBarLines());
    EXPECT_EQ(m_copy.GetMeasureInfo().GetBeatGap(), 50);
    EXPECT_EQ(m_copy.GetMeasureInfo().GetMeasure(1).beatWidths, Grid().GetMeasure(1).beatWidths);
    ASSERT_EQ(m_copyRanges.Get().size(), 1u);
    EXPECT_EQ(m_copyRanges.Get()[0].repeatCount, 2);
    // Written saves m_ranges whichever grid it gets, so this compares the grids; the ranges read
    // back are checked just above.
    EXPECT_EQ(Written(m_copy.GetMeasureInfo()), bytes);
}

TEST_F(BarGridSection, OlderVersionsHaveNoBeatGap) {
    Grid().SetBeatGap(50);
    const ByteVector current = Written(Grid());
    midi::FileContext v819;
    v819.version = 819;
    const ByteVector older = Written(Grid(), v819);
    // The older format leaves out one 4-byte setting, the beat gap.
    ASSERT_EQ(older.size() + 4, current.size());

    // The reader needs the version the bytes were written with; otherwise it would take the bar
    // line count for the beat gap.
    ReadInto(CSongBuilder(m_copy).MeasureInfo(), m_copyRanges, older, v819);
    ASSERT_FALSE(m_readFailed);
    EXPECT_EQ(m_copy.GetMeasureInfo().GetBeatGap(), 36) << "unchanged from construction";
    EXPECT_EQ(m_copy.GetMeasureInfo().GetBarLines(), Grid().GetBarLines()) << "the fields after it line up";
    EXPECT_EQ(m_copyRanges.Get().size(), 1u);
}

TEST_F(BarGridSection, DamagedCountsFailTheStreamWithoutHugeAllocations) {
    const ByteVector bytes = Written(Grid());
    const std::size_t settingsStart = kMeasuresStart + Grid().GetMeasureCount() * kFourFourRecordSize;
    struct Case {
        const char* what;
        std::size_t offset;
        ByteVector count;
    };
    // Each offset points at a 4-byte count. The one for split widths is stored low byte first and
    // becomes 0x40000000, which at 4 bytes per width would ask for 4 GiB.
    for (const Case& c : {Case{"changes", 0, nvtest::Hex("7F FF FF FF")},
                          Case{"measures", kMeasuresStart - 4, nvtest::Hex("FF FF FF 0F")},
                          Case{"split widths", kMeasuresStart + 82, nvtest::Hex("00 00 00 40")},
                          Case{"bar lines", settingsStart + 28, nvtest::Hex("40 00 00 00")}}) {
        ByteVector damaged = bytes;
        std::copy(c.count.begin(), c.count.end(), damaged.begin() + static_cast<std::ptrdiff_t>(c.offset));
        CMusicScore song;
        midi::CPlayRanges ranges;
        ranges.Add({0, 1, 0, 384, 1});
        ReadInto(CSongBuilder(song).MeasureInfo(), ranges, damaged);
        EXPECT_TRUE(m_readFailed) << c.what;
        EXPECT_LE(song.GetMeasureInfo().GetMeasureCount(), Grid().GetMeasureCount()) << c.what;
        // The play ranges come last in the section, so a failure in front of them leaves the range
        // added above in place.
        EXPECT_EQ(ranges.Get().size(), 1u) << c.what << ": the play ranges are not read";
    }
}

TEST_F(BarGridSection, ATruncatedSectionLeavesTheRemainingSettings) {
    ByteVector bytes = Written(Grid());
    const std::size_t settingsStart = kMeasuresStart + Grid().GetMeasureCount() * kFourFourRecordSize;
    // Keeps the measure records whole and two of the seven settings.
    bytes.resize(settingsStart + 8);
    CMeasureInfo& grid = CSongBuilder(m_copy).MeasureInfo();
    // A value set beforehand shows that a setting beyond the cut keeps what the grid held.
    grid.SetMinNoteSpacing(99);
    ReadInto(grid, m_copyRanges, bytes);
    EXPECT_TRUE(m_readFailed);
    EXPECT_EQ(grid.GetMeasureCount(), Grid().GetMeasureCount());
    EXPECT_EQ(grid.GetMinNoteSpacing(), 99);
    EXPECT_TRUE(grid.GetBarLines().empty());
}

} // namespace
