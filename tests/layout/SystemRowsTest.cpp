// Systems and track rows: how a system stacks its rows, maps its bars to x,
// is moved and resized by its edges, numbers its bars and answers the queries
// of the decorations; and how a track row copies itself.

#include "layout/MonoRow.h"
#include "model/SongBuilder.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "layout/SongPages.h"
#include "layout/SystemHost.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/ScoreFont.h"
#include "model/SongOptions.h"
#include "model/TimeGrid.h"
#include "platform/gdi/DcState.h"

#include "tests/support/RowHost.h"
#include "tests/support/SystemHost.h"
#include "tests/support/SystemRows.h"
#include "tests/support/TestScene.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test a song with one laid-out system and drives that system directly: tests change
// the song, the layout record or the host's zoom, call LayoutRows or a drawing method, and read
// back rectangles, indents or recorded drawing commands. The track rows live in the fixture beside
// the system, so a test can check both sides of the link between them. Settings changed after
// SetUp show in the rectangles only after another LayoutRows.
class SystemRows : public ::testing::Test {
protected:
    // Two visible tracks over eight bars of 4/4; the system shows line 1, bars
    // 3 to 7 (numbered 4 to 8), and starts 100 pixels below the page top.
    void SetUp() override {
        nvtest::AddTrack(song);
        nvtest::AddTrack(song);
        CSongBuilder(song).SetVisibleTracks({0, 1});
        CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
        grid.LoadMeterKeyFromSong();
        grid.UpdateMeasureCount(0, 8);
        ASSERT_GE(grid.GetMeasureCount(), 8);
        grid.ResetStepWidths(0);
        grid.UpdatePositions();
        lines.SetLines({{0, 3, 0}, {3, 5, 0}});
        SetScoreType(2);
        nvtest::StackTrackRows(systemHost, system, trackRows, lines, 1);
        system.SetPageRect({0, 100, 0, 100});
    }

    // Reads the options, changes one field and stores the whole set again, so the song's other
    // options stay as they were.
    void SetScoreType(int type) {
        SongOptions options = song.GetOptions();
        options.scoreType = type;
        song.SetOptions(options);
    }

    // Returns a reference into the song's layout record, so an assignment changes the record
    // itself. Values read at attachment must be set before Attach; those read while drawing can
    // change between two draws.
    LayoutParams& Params() { return SongPages(song).GetPagesUndo().GetParams(); }

    // The texts drawn, in order.
    static std::vector<std::string> Texts(const gdi::CDcState& dc) {
        std::vector<std::string> texts;
        for (const gdi::DrawCommand& command : dc.Commands()) {
            if (command.kind == gdi::DrawCommand::Kind::Text)
                texts.push_back(command.text.toStdString());
        }
        return texts;
    }

    // The order of these members matters: the scene takes the song, the row host takes the scene
    // and the system host takes the row host, so each must be constructed after the one it is
    // given.
    CMusicScore song;
    nvtest::CTestScene scene{&song};
    nvtest::CTestRowHost rowHost{scene};
    nvtest::CTestSystemHost systemHost{rowHost};
    CPagesManager lines;
    std::array<CMonoRow, 2> trackRows;
    CMultiRow system;
};

// A fresh system is attached because the fixture's own one was set up before these indents were
// written. Only the two indents come from the test; the top offset 10 and the widths 40 and 30 are
// what a newly attached system starts with.
TEST_F(SystemRows, TakesItsIndentsFromTheLayoutRecord) {
    Params().nLeftIndent = -20;
    Params().nRightIndent = 15;
    CMultiRow fresh;
    fresh.Attach(systemHost);
    EXPECT_EQ(fresh.GetKind(), kSymbolSystemRow);
    EXPECT_FLOAT_EQ(fresh.GetLeftIndent(), -20.0f);
    EXPECT_FLOAT_EQ(fresh.GetRightIndent(), 15.0f);
    EXPECT_FLOAT_EQ(fresh.GetTopOffset(), 10.0f);
    EXPECT_EQ(fresh.GetKeyWidth(), 40);
    EXPECT_EQ(fresh.GetMeterWidth(), 30);
}

// Score type 2 puts the numbered row above the staff, type 3 the staff above it. In type 2 at zoom
// 1 the first track's rows start at 100 and 160, and two tracks of 160 units end at 420. In type 3
// at zoom 2 the staff starts at 100, the numbered row at 300, and the system ends at 740.
TEST_F(SystemRows, StacksTheShownRowsInScoreTypeOrderAtThePageZoom) {
    const struct {
        int scoreType;
        float zoom;
        bool staffFirst;
    } cases[] = {{2, 1.0f, false}, {3, 1.0f, true}, {3, 2.0f, true}, {2, 2.0f, false}};
    for (const auto& c : cases) {
        SetScoreType(c.scoreType);
        rowHost.zoom = c.zoom;
        // Every case starts again from an empty rectangle at top 100, so the height found for the
        // previous case cannot carry over.
        system.SetPageRect({0, 100, 0, 100});
        system.LayoutRows(false);
        const auto px = [&](int units) { return static_cast<int>(static_cast<float>(units) * c.zoom); };
        // Each track row: 60 units of numbered row, 100 of staff.
        const int numberedTop = c.staffFirst ? 100 + px(100) : 100;
        const int staffTop = c.staffFirst ? 100 : 100 + px(60);
        const CMonoRow& first = trackRows[0];
        EXPECT_EQ(first.GetNumberedRow().GetPageRect().top, numberedTop) << c.scoreType << " zoom " << c.zoom;
        EXPECT_EQ(first.GetStaffRow().GetPageRect().top, staffTop) << c.scoreType << " zoom " << c.zoom;
        EXPECT_EQ(trackRows[1].GetNumberedRow().GetPageRect().top > first.GetStaffRow().GetPageRect().top, true);
        EXPECT_EQ(system.GetPageRect().bottom, 100 + px(320)) << c.scoreType << " zoom " << c.zoom;
        // The rows span the system: the indent from the margin, at the zoom.
        const int left = static_cast<int>((10.0f - 12.0f) * c.zoom + 56.0f);
        // The margin of 56 pixels is not zoomed but the offsets are: the left edge is 54 at zoom 1
        // and 52 at zoom 2, the right edge 734 and 724.
        EXPECT_EQ(system.GetLeft(), left);
        EXPECT_EQ(system.GetRight(), static_cast<int>(800.0f - 56.0f - c.zoom * 10.0f));
        EXPECT_EQ(first.GetStaffRow().GetPageRect().left, left);
        EXPECT_EQ(first.GetStaffRow().GetRowSystem(), static_cast<const CRowSystem*>(&system));
    }
}

TEST_F(SystemRows, AllRowsHiddenGiveHeightZero) {
    for (CMonoRow& row : trackRows) {
        row.GetNumberedRow().SetDisplayMode(CRgnSelCtrl::kNeverShown);
        row.GetStaffRow().SetDisplayMode(CRgnSelCtrl::kNeverShown);
    }
    // The system starts 60 pixels high, so closing it up to height zero has to report a change of
    // 0 - 60 = -60.
    system.SetPageRect({0, 100, 0, 160});
    system.LayoutRows(true);
    EXPECT_EQ(system.GetPageRect().top, 100);
    EXPECT_EQ(system.GetPageRect().bottom, 100);
    EXPECT_EQ(system.GetHeightChange(), -60);
    EXPECT_EQ(system.IsCurrentRow(), 1);
    EXPECT_EQ(system.CountShownRows(), 0);
    // Starting at -1 shows that GetRowsSpan writes both results even when no row is shown, instead
    // of leaving them alone.
    int top = -1;
    int bottom = -1;
    system.GetRowsSpan(top, bottom);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 0);
    EXPECT_EQ(system.GetFirstShownTrackColor(), 0u);
}

TEST_F(SystemRows, BarsMapToXOverTheLayoutWidthOfTheLine) {
    system.LayoutRows(false);
    const CMeasureInfo& grid = song.GetMeasureInfo();
    float units = 0.0f;
    for (int bar = 3; bar < 8; ++bar)
        units += static_cast<float>(grid.GetMeasureWidth(bar));
    EXPECT_FLOAT_EQ(system.GetLayoutWidth(), units);
    // Bar 5 lies two bars into the line: x = l + m + (w - m) * p / units.
    const int p = grid.GetMeasureWidth(3) + grid.GetMeasureWidth(4);
    const int m = system.GetKeyWidth();
    const int width = system.GetRight() - system.GetLeft();
    // The key area at the left takes m pixels and the bars share the rest by their widths. With
    // five equal bars, bar 5 would lie two fifths of the way along that rest. The fraction is cut
    // off only at the end, since rounding earlier could move the result by a pixel.
    const int expected =
        static_cast<int>(static_cast<float>((width - m) * p) / units + static_cast<float>(system.GetLeft() + m));
    EXPECT_EQ(MeasurePointToX(grid, 5, CMeasureInfo::kMeasureEdge, static_cast<const CRowSystem*>(&system),
                              kScrollViewOriginX, scene.GetXScale()),
              expected);
}

// HitTest stores which edge was hit and SetBounds obeys it, so the hit test has to come first.
// With the top edge held, the changed left, right and bottom are ignored: the system keeps its
// height and moves down 30 pixels.
TEST_F(SystemRows, ATopEdgeDragMovesOnlyVertically) {
    system.LayoutRows(false);
    const platform::Rect before = system.GetPageRect();
    const int height = before.bottom - before.top;
    ASSERT_EQ(system.HitTest(QPoint(before.left + 50, before.top + 2), before), 1);
    system.SetBounds(scene, before.left + 40, before.top + 30, before.right - 25, before.bottom + 99, nullptr);
    const platform::Rect after = system.GetPageRect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.top, before.top + 30);
    EXPECT_EQ(after.bottom - after.top, height) << "the given bottom is not used";
    // The top offset is measured from the margin: a system whose top goes from 100 to 130 gets 130
    // - 56 = 74.
    EXPECT_FLOAT_EQ(system.GetTopOffset(), static_cast<float>(before.top + 30 - 56));
    EXPECT_FLOAT_EQ(system.GetLeftIndent(), -12.0f);
    EXPECT_FLOAT_EQ(system.GetRightIndent(), 10.0f);
    EXPECT_EQ(trackRows[0].GetNumberedRow().GetPageRect().top, after.top) << "the rows follow";
    EXPECT_EQ(system.GetBaseHeight(), height);
    EXPECT_EQ(system.IsCurrentRow(), 0);
    EXPECT_EQ(system.GetHeightChange(), 0);
}

// A drag is given in pixels but the indent is kept in units, so at zoom 2 the 40 pixels add 20
// units: -12 becomes 8. Placed from that indent, the left edge lands exactly where it was dragged,
// at (10 + 8) * 2 + 56 = 92.
TEST_F(SystemRows, ASideDragChangesOnlyThatIndent) {
    rowHost.zoom = 2.0f;
    system.LayoutRows(false);
    const platform::Rect before = system.GetPageRect();
    ASSERT_EQ(system.HitTest(QPoint(before.left + 1, before.top + 20), before), 8);
    system.SetBounds(scene, before.left + 40, before.top, before.right, before.bottom, nullptr);
    EXPECT_FLOAT_EQ(system.GetLeftIndent(), -12.0f + 20.0f);
    EXPECT_FLOAT_EQ(system.GetRightIndent(), 10.0f);
    EXPECT_EQ(system.GetPageRect().left, before.left + 40);
    EXPECT_EQ(system.GetPageRect().right, before.right);
}

// An edge is hit from three pixels before it to two pixels after it: for the top at 200, 197 and
// 202 hit while 196 and 203 miss. The point 101,201 is near both the top and the left edge and
// gives the left one, 8.
TEST_F(SystemRows, EdgeHitsLaterKindsWin) {
    system.SetPageRect({100, 200, 700, 400});
    const struct {
        int x;
        int y;
        int hit;
    } cases[] = {{400, 197, 1}, {400, 202, 1}, {400, 203, 0}, {400, 196, 0}, {97, 250, 8},  {102, 250, 8},
                 {103, 250, 0}, {699, 250, 9}, {702, 250, 9}, {703, 250, 0}, {101, 201, 8}, {400, 300, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(system.HitTest(QPoint(c.x, c.y), system.GetPageRect()), c.hit) << c.x << "," << c.y;
    // The last case above misses every edge, and a miss clears the stored kind. Keep such a case
    // at the end of the table, or this check no longer holds.
    EXPECT_EQ(system.GetHitKind(), 0);
}

// The second resize must replace the first, not add to it, and the layout afterwards must not
// bring back an older height.
TEST_F(SystemRows, ARowResizedTwiceKeepsTheSecondHeightAfterALayout) {
    rowHost.zoom = 2.0f;
    system.LayoutRows(false);
    CStaffRow& staff = trackRows[0].GetStaffRow();
    const int top = staff.GetPageRect().top;
    // At zoom 2 the row ends up 60 pixels taller than the distance from its top to the bottom
    // passed in, hence the subtraction. The second call passes top + 200 and gives 260 pixels,
    // which is 130 units.
    staff.SetBounds(scene, 0, top, 0, top + 300 - 60, nullptr);
    staff.SetBounds(scene, 0, top, 0, top + 260 - 60, nullptr);
    system.LayoutRows(false);
    EXPECT_EQ(staff.GetPageRect().bottom - staff.GetPageRect().top, 260);
    EXPECT_EQ(staff.GetHeight(), 130);
}

// Bar indices 3 to 7 carry the numbers 4 to 8, and a number is drawn when the interval divides it:
// 5 leaves only 5, and 2 leaves 4, 6 and 8. Interval 0 numbers just the first bar of the line. The
// record is read on each draw, so no new layout is needed between cases.
TEST_F(SystemRows, BarNumbersByTheInterval) {
    Params().bShowBarNumbers = 1;
    system.LayoutRows(false);
    const struct {
        int interval;
        std::vector<std::string> texts;
    } cases[] = {{5, {"5"}}, {2, {"4", "6", "8"}}, {1, {"4", "5", "6", "7", "8"}}, {0, {"4"}}};
    for (const auto& c : cases) {
        Params().nBarNumberInterval = c.interval;
        gdi::CDcState dc;
        system.DrawBarNumbers(dc);
        EXPECT_EQ(Texts(dc), c.texts) << "interval " << c.interval;
    }
    Params().bShowBarNumbers = 0;
    gdi::CDcState dc;
    system.DrawBarNumbers(dc);
    EXPECT_TRUE(dc.Commands().empty());
}

TEST_F(SystemRows, LineStartNumbersStandHigherAndFurtherIn) {
    Params().bShowBarNumbers = 1;
    system.LayoutRows(false);
    // Returns where the first number is drawn. Intervals 4 and 0 both begin with bar number 4, so
    // the two places differ only by the style of numbering.
    const auto placeOf = [&](int interval) {
        Params().nBarNumberInterval = interval;
        gdi::CDcState dc;
        system.DrawBarNumbers(dc);
        for (const gdi::DrawCommand& command : dc.Commands()) {
            if (command.kind == gdi::DrawCommand::Kind::Text)
                return command.pos;
        }
        return QPoint(-1, -1);
    };
    const QPoint byInterval = placeOf(4);
    const QPoint lineStart = placeOf(0);
    EXPECT_EQ(lineStart.y(), byInterval.y() - 5);
    EXPECT_LT(lineStart.x(), byInterval.x());
}

TEST_F(SystemRows, PreviewNumbersStopAtTheSongsEnd) {
    Params().bShowBarNumbers = 1;
    Params().nBarNumberInterval = 1;
    system.LayoutRows(false);
    scene.preview = true;
    const int songEnd = song.GetMeasureInfo().GetSongMeasureCount();
    gdi::CDcState dc;
    system.DrawBarNumbers(dc);
    // The line holds numbers 4 to 8, so a song of eight bars or more gives five texts and one of
    // five bars gives two. The outer max covers a song that ends before this line, where the
    // difference would be negative.
    EXPECT_EQ(static_cast<int>(Texts(dc).size()), std::max(0, std::min(8, songEnd) - 3));
}

TEST_F(SystemRows, RowQueriesFindTracksAndSpans) {
    system.LayoutRows(false);
    // Two tracks with a numbered row and a staff row each make four shown rows.
    EXPECT_EQ(system.CountShownRows(), 4);
    EXPECT_EQ(system.FindTrackRow(1), 1);
    EXPECT_EQ(system.FindTrackRow(2), -1);
    // The start value -2 is neither a row index nor the -1 that marks a miss, so a result left
    // unwritten would show.
    int firstRow = -2;
    int lastRow = -2;
    // Track numbers count from 1: tracks 0..1 are the numbers 1..2.
    EXPECT_EQ(system.FindTrackRowRange(-1, 0, firstRow, lastRow), 0);
    EXPECT_EQ(lastRow, 1);
    EXPECT_EQ(system.FindTrackRowRange(0, 4, firstRow, lastRow), 1);
    EXPECT_EQ(lastRow, 1);
    EXPECT_EQ(system.FindTrackRowRange(3, 4, firstRow, lastRow), -1);
    EXPECT_EQ(lastRow, -1);
    EXPECT_FALSE(system.GetRowRange(3, 4, firstRow, lastRow));

    int top = 0;
    int bottom = 0;
    system.GetRowsSpan(top, bottom);
    TrackRowSpan first;
    TrackRowSpan second;
    trackRows[0].GetLayoutInfo(first);
    trackRows[1].GetLayoutInfo(second);
    EXPECT_EQ(top, CInstrumentGroups::GetSpanTop(first));
    EXPECT_EQ(bottom, CInstrumentGroups::GetSpanBottom(second));
    // At zoom 1 the first staff row runs from 160 to 260, so its baseline is at 230 and its top at
    // 214. The numbered row, from 100 to 160, has its baseline at 130.
    EXPECT_EQ(first.staff.baseline, trackRows[0].GetStaffRow().GetPageRect().bottom - 30);
    EXPECT_EQ(first.staff.top, first.staff.baseline - 16);
    EXPECT_EQ(first.numbered.baseline, trackRows[0].GetNumberedRow().GetPageRect().bottom - 30);
    EXPECT_EQ(system.GetFirstShownTrackColor(), song.GetTrack(0)->Settings().GetNoteColor());
}

TEST_F(SystemRows, LayoutInfoOfAMissingTrackKeepsOnlyTheTrack) {
    // The song has only two tracks, so index 9 finds none. It is set on the staff row alone, yet
    // both halves of the layout info report it, and both stay marked as not shown.
    trackRows[0].GetStaffRow().SetTrackIndex(9);
    TrackRowSpan info;
    trackRows[0].GetLayoutInfo(info);
    EXPECT_EQ(info.numbered.track, 9);
    EXPECT_EQ(info.staff.track, 9);
    EXPECT_EQ(info.numbered.shown, 0);
    EXPECT_EQ(info.staff.shown, 0);
}

TEST_F(SystemRows, DrawingDrawsEveryTrackRowThenTheDecorations) {
    system.LayoutRows(false);
    gdi::CDcState dc;
    system.DrawSystem(dc);
    EXPECT_EQ(systemHost.decorated, (std::vector<const CMultiRow*>{&system}));
    // The comparison is with whole log entries, so "staff bars" is not counted again under "bars".
    // Two of each means one per track row.
    EXPECT_EQ(std::count(rowHost.log.begin(), rowHost.log.end(), "staff bars"), 2);
    EXPECT_EQ(std::count(rowHost.log.begin(), rowHost.log.end(), "bars"), 2);
}

// Copying a system has an effect beyond the copy: the track rows are shared, and afterwards they
// point at the copy instead of the original. The copy's layout width stays zero.
TEST_F(SystemRows, ACopyPointsTheRowsAtItself) {
    system.LayoutRows(false);
    system.SetKeyWidth(55);
    const CMultiRow copy(system);
    EXPECT_EQ(copy.GetKeyWidth(), 55);
    EXPECT_EQ(copy.GetPageRect(), system.GetPageRect());
    EXPECT_EQ(copy.GetLineIndex(), 1);
    EXPECT_FLOAT_EQ(copy.GetLayoutWidth(), 0.0f) << "the width units are not copied";
    EXPECT_EQ(trackRows[1].GetStaffRow().GetRowSystem(), static_cast<const CRowSystem*>(&copy));
    EXPECT_EQ(trackRows[1].GetNumberedRow().GetRowSystem(), static_cast<const CRowSystem*>(&copy));
}

TEST_F(SystemRows, ATrackRowCopyTakesTheCurrentNameAndAStaleIndexNone) {
    // The track is renamed after the rows were set up, so the new name can reach the copy only if
    // copying looks it up in the song.
    CSongBuilder(song).Track(1)->Properties().SetName(QStringLiteral("长笛"));
    trackRows[1].GetStaffRow().SetExtraHeight(25);
    const CMonoRow copy(trackRows[1]);
    EXPECT_EQ(copy.GetStaffRow().GetHeight(), 125);
    EXPECT_EQ(copy.GetVisibleIndex(), 1);
    EXPECT_EQ(const_cast<CMonoRow&>(copy).GetNameLabel().GetLabelText(), QStringLiteral("长笛"));

    // The song shows two tracks, so visible index 5 lies past the end of the list. The copy then
    // has an empty label rather than the name it had before.
    trackRows[1].SetVisibleIndex(5);
    const CMonoRow stale(trackRows[1]);
    EXPECT_TRUE(const_cast<CMonoRow&>(stale).GetNameLabel().GetLabelText().isEmpty());
}

} // namespace
