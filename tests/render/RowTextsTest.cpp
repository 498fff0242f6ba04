#include "tests/render/RowPainterHost.h"

#include "model/MusicScore.h"

#include <gtest/gtest.h>

#include <QSize>

#include <cstdint>
#include <string>
#include <vector>

namespace nvtest {
namespace {

constexpr int kLyricDistance = 12;
constexpr int kLyricHeight = 20;
constexpr int kLyricSpacing = 6;
constexpr int kVerseOffset = 3;
constexpr std::uint32_t kLyricColour = 0x00336699;

struct Syllable {
    int measure = 0;
    int beat = 0;
    int step = 0;
    QString text;
};

// A track that shows its lyrics, over an analysed grid of 8 bars of 4/4.
class LyricsTest : public RowPainterTest {
protected:
    void SetUp() override {
        RowPainterTest::SetUp();
        SongOptions options = m_song.GetOptions();
        options.scoreType = 0;
        m_song.SetOptions(options);
        Analyze();
        midi::NotationSettings& notation = m_track->GetNotation();
        notation.showLyrics = 1;
        notation.lyricDistance = kLyricDistance;
        notation.lyricHeight = kLyricHeight;
        notation.lyricLineSpacing = kLyricSpacing;
    }
    void Verse(int verse, const std::vector<Syllable>& syllables, int offset = 0) {
        midi::LyricVerse& target = m_track->GetVerses().at(static_cast<std::size_t>(verse));
        target.offset = offset;
        for (const Syllable& s : syllables)
            target.syllables.push_back({s.measure, s.beat, s.step, s.text});
    }
    int TextWidth(const QString& text) {
        QSize extent;
        Painter().GetTextExtent(extent, &m_dc, m_track->GetNotation().lyricFont.Font(), text);
        return extent.width();
    }
    // The page row's base line, its bars without a vertical offset.
    int RowBase() const { return m_row.bottom - m_row.margin; }
    gdi::DrawCommand Only(const QString& text) const {
        const auto found = Texts(text);
        EXPECT_EQ(found.size(), 1u) << text.toStdString();
        return found.empty() ? gdi::DrawCommand{} : found.front();
    }
};

// What a page row shows of a syllable's text.
struct LineBreakCase {
    std::string name;
    QString stored;
    QString shown;
};

class LyricLineBreaks : public LyricsTest, public ::testing::WithParamInterface<LineBreakCase> {};

TEST_P(LyricLineBreaks, AreStrippedAndTheSyllableShiftedLeft) {
    const LineBreakCase& c = GetParam();
    m_track->GetNotation().lyricFont.SetTextColor(kLyricColour);
    Verse(0, {{1, 2, 0, c.stored}}, kVerseOffset);
    DrawRow(0, 4);
    const gdi::DrawCommand drawn = Only(c.shown);
    const int x = X(1, 2, 0) + kVerseOffset;
    EXPECT_EQ(drawn.pos.x(), x - static_cast<int>(static_cast<float>(TextWidth(c.shown)) * 0.3f));
    EXPECT_EQ(drawn.pos.y(), RowBase() + kLyricDistance);
    EXPECT_EQ(drawn.colour, kLyricColour);
}

INSTANTIATE_TEST_SUITE_P(Texts, LyricLineBreaks,
                         ::testing::Values(LineBreakCase{"CarriageReturnAndLineFeed", "lo\r\nve", "love"},
                                           LineBreakCase{"LineFeed", "sun\nshine", "sunshine"},
                                           LineBreakCase{"Several", "\na\r\nb\n", "ab"},
                                           LineBreakCase{"Plain", "moon", "moon"}),
                         [](const ::testing::TestParamInfo<LineBreakCase>& test) { return test.param.name; });

TEST_F(LyricsTest, EmptyAfterStrippingDrawsNothing) {
    DrawRow(0, 2);
    const std::size_t marks = Of(Kind::Text).size();
    Verse(0, {{0, 0, 0, "\r\n"}});
    DrawRow(0, 2);
    EXPECT_EQ(Of(Kind::Text).size(), marks) << "only the row's key and time signature";
}

// A verse ends at its first syllable past the row, even when a later one
// would lie inside it again.
TEST_F(LyricsTest, VerseStopsAtTheFirstSyllablePastTheRange) {
    Verse(0, {{0, 0, 0, "in"}, {1, 3, 0, "side"}, {2, 0, 0, "past"}, {1, 0, 0, "late"}});
    Verse(1, {{1, 1, 0, "next"}});
    DrawRow(0, 2);
    EXPECT_EQ(Texts("in").size(), 1u);
    EXPECT_EQ(Texts("side").size(), 1u);
    EXPECT_TRUE(Texts("past").empty());
    EXPECT_TRUE(Texts("late").empty());
    EXPECT_EQ(Texts("next").size(), 1u) << "the next verse is still drawn";
}

TEST_F(LyricsTest, BarsBeforeTheRowAreLeftOut) {
    Verse(0, {{0, 0, 0, "before"}, {2, 0, 0, "in"}});
    DrawRow(2, 2);
    EXPECT_TRUE(Texts("before").empty());
    EXPECT_EQ(Texts("in").size(), 1u);
}

TEST_F(LyricsTest, VersesAreOneLyricHeightPlusSpacingApart) {
    Verse(0, {{0, 0, 0, "one"}});
    Verse(1, {{0, 0, 0, "two"}});
    Verse(2, {{0, 0, 0, "three"}});
    DrawRow(0, 1);
    const int first = Only("one").pos.y();
    EXPECT_EQ(first, RowBase() + kLyricDistance);
    EXPECT_EQ(Only("two").pos.y() - first, kLyricHeight + kLyricSpacing);
    EXPECT_EQ(Only("three").pos.y() - first, 2 * (kLyricHeight + kLyricSpacing));
}

TEST_F(LyricsTest, HiddenLyricsDrawNothing) {
    m_track->GetNotation().showLyrics = 0;
    Verse(0, {{0, 0, 0, "la"}});
    DrawRow(0, 1);
    EXPECT_TRUE(Texts("la").empty());
}

TEST_F(LyricsTest, StaffScoreTypesLeaveTheNumberedRowWithoutLyrics) {
    SongOptions options = m_song.GetOptions();
    options.scoreType = 1;
    m_song.SetOptions(options);
    Verse(0, {{0, 0, 0, "la"}});
    DrawRow(0, 1);
    EXPECT_TRUE(Texts("la").empty());
}

TEST_F(LyricsTest, HiddenBarsOfAPageRowHaveNoLyrics) {
    m_track->GetBarRecords().at(1).values[0] = 1;
    Verse(0, {{0, 0, 0, "shown"}, {1, 0, 0, "hidden"}});
    DrawRow(0, 2);
    EXPECT_EQ(Texts("shown").size(), 1u);
    EXPECT_TRUE(Texts("hidden").empty());
}

TEST_F(LyricsTest, VerticalFontTurnsTheSyllableAtItsNote) {
    m_track->GetNotation().lyricFont.SetVertical(1);
    Verse(0, {{0, 1, 0, "up"}});
    DrawRow(0, 1);
    const gdi::DrawCommand drawn = Only("up");
    EXPECT_EQ(drawn.escapement, -900);
    EXPECT_GE(drawn.pos.x(), X(0, 1, 0)) << "not shifted left";
}

// The scroll view draws the last measure too, hidden bars included, centred on
// the note at the track's scroll-row base line.
TEST_F(LyricsTest, ScrollLyricsAreCentredOverTheMeasuresFirstToLast) {
    constexpr int kScrollBase = 250;
    midi::ScrollRowMetrics metrics;
    metrics.numberedY = kScrollBase;
    m_track->SetScrollRowMetrics(metrics);
    m_track->GetBarRecords().at(2).values[0] = 1;
    Verse(0, {{1, 0, 0, "first"}, {2, 1, 0, "last"}, {3, 0, 0, "after"}}, kVerseOffset);
    Verse(1, {{1, 0, 0, "below"}});
    m_dc.ClearCommands();
    m_painter.DrawScrollLyrics(m_dc, 1, 2);
    const int w = m_track->GetNotation().noteWidth;
    const gdi::DrawCommand last = Only("last");
    EXPECT_EQ(last.pos.x(),
              static_cast<int>(static_cast<float>(w - TextWidth("last")) * 0.5f) + X(2, 1, 0) + kVerseOffset);
    EXPECT_EQ(last.pos.y(), kScrollBase + kLyricDistance);
    EXPECT_EQ(Only("first").pos.y(), kScrollBase + kLyricDistance);
    EXPECT_EQ(Only("below").pos.y(), kScrollBase + kLyricDistance + kLyricHeight + kLyricSpacing);
    EXPECT_TRUE(Texts("after").empty());
}

} // namespace
} // namespace nvtest
