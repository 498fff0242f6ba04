// The scroll view's staff row: the staff lines across the window in one
// stroke, the bar-start marks without the page's pickup rule, and the staff
// walk without a row, its notes drawn whatever the numbered row shows.
#include "tests/render/RowPainterHost.h"
#include "tests/support/SongTicks.h"

#include "model/ChordBase.h"
#include "model/Clef.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace nvtest {
namespace {

constexpr int kScrollStaffY = 300;
constexpr int kScrollNumberedY = 200;

class ScrollStaffRowTest : public RowPainterTest {
protected:
    void PlaceRows() {
        midi::ScrollRowMetrics metrics;
        metrics.numberedY = kScrollNumberedY;
        metrics.staffY = kScrollStaffY;
        m_track->Settings().SetScrollRowMetrics(metrics);
    }
    void DrawScrollStaff(int first, int last) {
        PlaceRows();
        m_dc.ClearCommands();
        m_painter.DrawScrollStaffRow(m_dc, first, last);
    }
    int MeasureX(int measure) { return MeasureToX(Grid(), measure, nullptr, kScrollViewOriginX, Context().XScale()); }
    // The horizontal lines from x1 to x2.
    std::vector<int> LinesBetween(int x1, int x2) const {
        std::vector<int> ys;
        for (const gdi::DrawCommand& line : Of(Kind::Line))
            if (line.pos.y() == line.end.y() && std::min(line.pos.x(), line.end.x()) == x1 &&
                std::max(line.pos.x(), line.end.x()) == x2)
                ys.push_back(line.pos.y());
        std::sort(ys.begin(), ys.end());
        return ys;
    }
};

// The staff lines by the track's clef kind: five around the middle line, one
// for percussion, from the first visible measure to the end of the last.
struct StaffLinesCase {
    std::string name;
    int clef = ClefItem::kTreble;
    std::vector<int> gaps;
};

class ScrollStaffLines : public ScrollStaffRowTest, public ::testing::WithParamInterface<StaffLinesCase> {};

TEST_P(ScrollStaffLines, RunAcrossTheVisibleMeasuresInOneStroke) {
    Note(0, kQuarter, kMiddleLine);
    Analyze();
    m_track->Settings().SetTrackClef(GetParam().clef);
    DrawScrollStaff(2, 4);
    std::vector<int> expected;
    for (const int gap : GetParam().gaps)
        expected.push_back(kScrollStaffY + gap * m_track->Settings().GetStaffLineSpacing());
    EXPECT_EQ(LinesBetween(MeasureX(2), MeasureX(5)), expected);
}

INSTANTIATE_TEST_SUITE_P(Clefs, ScrollStaffLines,
                         ::testing::Values(StaffLinesCase{"Treble", ClefItem::kTreble, {-2, -1, 0, 1, 2}},
                                           StaffLinesCase{"Bass", ClefItem::kBass, {-2, -1, 0, 1, 2}},
                                           StaffLinesCase{"Percussion", ClefItem::kPercussion, {0}}),
                         [](const ::testing::TestParamInfo<StaffLinesCase>& test) { return test.param.name; });

TEST_F(ScrollStaffRowTest, StopsAtTheAnalysisAndDrawsNothingWithoutOne) {
    Note(0, kQuarter, kMiddleLine);
    Analyze();
    const int analysed = static_cast<int>(m_track->GetNotationStructure().size());
    DrawScrollStaff(-3, analysed + 5);
    EXPECT_EQ(LinesBetween(MeasureX(0), MeasureX(analysed)).size(), 5u);
    EXPECT_EQ(Stems(), 1);

    m_track->GetNotationStructure().clear();
    DrawScrollStaff(0, 3);
    EXPECT_TRUE(m_dc.Commands().empty());
}

// A note tied over the window's left edge: the tie into the visible measure is
// drawn whole from the note before the window, whose head is not drawn.
TEST_F(ScrollStaffRowTest, TieFromOutsideTheWindowIsDrawnWhole) {
    Note(3 * kQuarter, 2 * kQuarter, kMiddleLine);
    Analyze();
    SetScoreType(1);
    DrawScrollStaff(1, 2);
    const QRectF box = ExpectOneWholeTie(0, 3);
    EXPECT_GT(box.top(), kScrollStaffY - 4 * m_track->Settings().GetStaffLineSpacing());
    EXPECT_LT(box.bottom(), kScrollStaffY + 4 * m_track->Settings().GetStaffLineSpacing());
    EXPECT_EQ(Stems(), 1) << "only the visible piece's stem";
}

// Hiding a track's notes leaves the numbered row its marks and the staff row
// its notes; hidden bars and bars past the last measure to draw are drawn.
TEST_F(ScrollStaffRowTest, ShowsItsNotesWhateverTheNumberedRowShows) {
    for (int bar = 0; bar < 3; ++bar)
        Note(bar * 4 * kQuarter, kQuarter, kMiddleLine);
    Analyze();
    SetScoreType(2);
    Grid().GetMeasure(0).keyDisplayMode = 1;
    Grid().GetMeasure(0).meterDisplayMode = 1;
    m_track->GetNotation().dialogSettings[0] = 0;
    m_track->Settings().SetBarWord(1, 0, 1);
    m_state.lastMeasure = 1;
    DrawScrollStaff(0, 2);
    EXPECT_EQ(Stems(), 3);
    EXPECT_EQ(Texts(QStringLiteral("4")).size(), 2u) << "the time signature";

    DrawScrollRow(0, 2, kScrollNumberedY);
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 0);
    EXPECT_EQ(Texts(QStringLiteral("1=")).size(), 1u) << "the numbered row keeps its key";
}

// The marks where the grid shows them, by score type: the scroll staff shows
// a pickup bar's own meter, and only the numbered-only type leaves out the
// song's first measure.
struct ScrollMarksCase {
    std::string name;
    int scoreType = 1;
    int measure = 0;
    std::vector<QString> meter;
};

class ScrollStaffMarks : public ScrollStaffRowTest, public ::testing::WithParamInterface<ScrollMarksCase> {};

TEST_P(ScrollStaffMarks, ShowTheMeasuresOwnMarks) {
    const ScrollMarksCase& c = GetParam();
    MakeGrid(3, 4, 4);
    MakePickupGrid();
    AnalyzeOnGrid();
    for (const int m : {0, 1}) {
        Grid().GetMeasure(m).keyDisplayMode = 1;
        Grid().GetMeasure(m).meterDisplayMode = 1;
    }
    SetScoreType(c.scoreType);
    DrawScrollStaff(c.measure, c.measure);
    std::vector<QString> numbers;
    for (const gdi::DrawCommand& text : Of(Kind::Text))
        if (text.text == QStringLiteral("3") || text.text == QStringLiteral("4"))
            numbers.push_back(text.text);
    EXPECT_EQ(numbers, c.meter);
    // The staff start draws its own short staff lines with the marks.
    const int keyX = CGridQueries(Context()).GetKeyAreaX(c.measure, nullptr, kScrollViewOriginX);
    EXPECT_EQ(LinesBetween(keyX, keyX + 80).size(), c.meter.empty() ? 0u : 5u);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ScrollStaffMarks,
    ::testing::Values(ScrollMarksCase{"PickupShowsItsOwnMeter", 1, 0, {"3", "4"}},
                      ScrollMarksCase{"StaffBelowNumbersShowsTheMarks", 2, 0, {"3", "4"}},
                      ScrollMarksCase{"NumberedOnlyLeavesOutTheFirstMeasure", 0, 0, {}},
                      ScrollMarksCase{"NumberedOnlyShowsLaterMeasures", 0, 1, {"4", "4"}}),
    [](const ::testing::TestParamInfo<ScrollMarksCase>& test) { return test.param.name; });

// An accompaniment track's staff names its patterns at the numbered row's
// place in display modes 0 and 3; mode 0 shows nothing else.
TEST_F(ScrollStaffRowTest, AccompanimentStaffNamesItsPatterns) {
    Note(0, kQuarter, kMiddleLine);
    Analyze();
    constexpr int kPianoPart = 2;
    m_track->Accompaniment().SetKind(kPianoPart);
    midi::CChord pattern;
    pattern.header.nStartTick = 0;
    m_track->Accompaniment().GetChordPatterns().push_back(pattern);
    for (const int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        m_track->GetNotation().dialogSettings = {1, 0, mode};
        DrawScrollStaff(0, 0);
        const gdi::DrawCommand name = Only(QStringLiteral("C"));
        EXPECT_EQ(name.pos,
                  QPoint(TickToX(Grid(), 0, GridRounding::kNearest, nullptr, kScrollViewOriginX, Context().XScale()),
                         kScrollNumberedY - 15));
        EXPECT_EQ(Stems(), mode == 0 ? 0 : 1);
    }
}

// The per-bar variants the scroll staff draws with, at the scroll staff's
// middle line and every bar an inner one.
TEST_F(ScrollStaffRowTest, BarVariantsDrawAtTheScrollStaff) {
    Note(3 * kQuarter, 2 * kQuarter, kMiddleLine); // tied into bar 1
    Note(4 * kQuarter + kQuarter, kEighth, kMiddleLine);
    Note(4 * kQuarter + kQuarter + kEighth, kEighth, kMiddleLine);
    for (int i = 0; i < 3; ++i) // bar 2: an eighth triplet under the middle line, stems up
        Note(8 * kQuarter + i * (kQuarter / 3), kQuarter / 3, kMiddleLine - 4);
    Analyze();
    PlaceRows();
    const int half = m_track->Settings().GetStaffLineSpacing() / 2;

    m_dc.ClearCommands();
    m_painter.InitScrollTieMemory(0);
    m_painter.DrawScrollStaffTie(m_dc, 1, 0, 0);
    const auto ties = Of(Kind::FillPath);
    ASSERT_EQ(ties.size(), 1u);
    EXPECT_FALSE(ties[0].pathClip.has_value()) << "the tie into a bar is whole";

    m_dc.ClearCommands();
    m_painter.DrawScrollStaffNote(m_dc, 1, 1, 0, false);
    EXPECT_EQ(Stems(), 1);
    const midi::AnalysisNote& eighth = m_track->GetNotationStructure()[1].beats[1].entries[0];
    const auto stem = Of(Kind::Line).front();
    // From the stem's end to the head on the scroll staff.
    EXPECT_EQ(stem.pos.y(),
              static_cast<int>(static_cast<float>(kScrollStaffY) - static_cast<float>(half) * eighth.StemEnd));
    EXPECT_EQ(stem.end.y(), kScrollStaffY - half * eighth.nY1hStf);
    m_dc.ClearCommands();
    m_painter.DrawScrollStaffNote(m_dc, 1, 1, 0, true);
    EXPECT_TRUE(m_dc.Commands().empty()) << "a dash piece is not drawn";

    m_dc.ClearCommands();
    const std::vector<std::array<int, 2>> plain(4, {-1, -1});
    m_painter.DrawScrollStaffBeams(m_dc, 1, plain);
    const auto beams = Of(Kind::FillPath);
    ASSERT_EQ(beams.size(), 1u) << "the eighth pair's beam";
    EXPECT_NEAR(beams[0].path.boundingRect().center().y(),
                static_cast<float>(kScrollStaffY) - static_cast<float>(half) * eighth.StemEnd, 3.0);

    m_dc.ClearCommands();
    const auto& groups = m_track->Analysis().GetTripletGroups().GetGroups();
    ASSERT_EQ(groups.size(), 1u);
    int cursor = 0;
    EXPECT_EQ(m_painter.DrawScrollStaffTuplet(m_dc, groups[0], cursor, 4), 0) << "a whole beat";
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(Stems(), 3);
    const auto three = Texts(QStringLiteral("3"));
    ASSERT_EQ(three.size(), 1u) << "the triplet's number";
    // Above the scroll staff, within the room the scroll layout keeps for it.
    EXPECT_LT(three[0].pos.y(), kScrollStaffY - 2 * m_track->Settings().GetStaffLineSpacing());
    EXPECT_GT(three[0].pos.y(), kScrollStaffY - 7 * m_track->Settings().GetStaffLineSpacing());
}

} // namespace
} // namespace nvtest
