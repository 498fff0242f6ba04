/*
 * Checks where a symbol lands and how it answers: its tick, track, size and rectangle, its hit
 * tests, its handles, colours and cursors, and how a span is sorted against a row. The fixture
 * builds a small song and lays out its measures, then turns ticks into x positions, places symbols
 * there and reads the results back. Most geometry calls take a row: given one, they work in page
 * coordinates, and with a null row they work in the scroll view. Some cases use a scene without a
 * song, where fixed fallback values apply. The hit and span cases are tables run through one
 * parameterised test each.
 */
#include "model/MeasureAnalyzer.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/SymbolBase.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"
#include "platform/gdi/DcState.h"
#include "tests/render/TestRow.h"
#include "tests/support/TestScene.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using nvtest::CTestScene;
using nvtest::CTestSymbol;

// A row of a page whose bottom edge is at 400, its base line 30 above it at
// zoom 1.5, over measures 0 and 1 of the melody track.
nvtest::CTestSymbolRow FixedRow() {
    nvtest::CTestSymbolRow row;
    row.zoom = 1.5f;
    row.track = 1;
    return row;
}

// A 4/4 song whose melody track holds two eighths in beat 0 (split starts 0 and
// 4) and quarters in the other beats; the melody is the current track.
class SymbolGeometry : public ::testing::Test {
protected:
    // The first track only takes index 0, so that the melody is track 1, the index analysed and
    // made current further down. The measures get their widths and positions before the analysis
    // and before any test asks for an x.
    void SetUp() override {
        nvtest::AddTrack(m_song);
        m_track = &nvtest::AddTrack(m_song);
        m_track->AssignChannel(0);
        // A beat is 96 ticks and a measure 384. The notes at 0 and 48 share beat 0, and those at
        // 96, 192 and 288 fill the other three beats. Measure 1 stays empty.
        for (const auto& [tick, length] : {std::pair{0, 48}, {48, 48}, {96, 96}, {192, 96}, {288, 96}})
            m_track->InsertNote(tick, nvtest::NoteOnEvent(0, 72, 100, length));
        Grid().UpdateMeasureCount(1, 4);
        Grid().ResetStepWidths(0);
        Grid().UpdatePositions();
        CMeasureAnalyzer analyzer(m_song);
        // A fatal failure in SetUp also skips the test body, so no test runs on a song that was
        // not analysed.
        ASSERT_EQ(analyzer.AnalyzeTrack(1), 1);
        // Placing a symbol binds it to the current track. The tests that expect track 1 depend on
        // this line.
        m_song.SetCurrentTrack(1);
    }

    // The builder is a temporary that is gone when the call returns. The reference is used
    // afterwards, so this relies on the measure info living in the song and not in the builder.
    CMeasureInfo& Grid() { return CSongBuilder(m_song).MeasureInfo(); }
    // Uses the same null row, 100 and x scale as the direct XToTick and MeasureToX calls in the
    // tests, so that their results can be compared pixel by pixel.
    int X(int tick) { return TickToX(Grid(), tick, GridRounding::kNearest, nullptr, 100, m_scene.GetXScale()); }
    // The tick a symbol of the kind placed with its left edge at x hangs on.
    int PlacedTick(int x, SymbolKind kind) {
        CTestSymbol symbol(1, kind);
        symbol.SetBounds(m_scene, x, 60, x + 30, 90, nullptr);
        return symbol.GetTick();
    }

    // Must stay declared before m_scene, whose initialiser takes its address; members are built in
    // this order and destroyed in reverse.
    CMusicScore m_song;
    midi::CMidiTrack* m_track = nullptr;
    CTestScene m_scene{&m_song};
};

// Compares three positions round the midpoint of the two eighths: one pixel before it, on it and
// one after. A label takes one of the two split starts, while a graph keeps the tick its x
// converts to.
TEST_F(SymbolGeometry, SymbolsSnapToTheNearerSplitStartAndGraphsKeepTheirTick) {
    const int x0 = X(0);
    const int x48 = X(48);
    const int middle = (x0 + x48) / 2;
    // With an odd sum the division would round down and middle would not be an exact tie, so the
    // next expectation would prove nothing.
    ASSERT_EQ(middle * 2, x0 + x48) << "distances are even at zoom 2";
    EXPECT_EQ(PlacedTick(middle, kSymbolLabel), 0) << "a tie goes to the earlier split";
    EXPECT_EQ(PlacedTick(middle + 1, kSymbolLabel), 48);
    EXPECT_EQ(PlacedTick(middle - 1, kSymbolLabel), 0);
    const int exact = XToTick(Grid(), middle + 1, nullptr, 100, m_scene.GetXScale());
    // Makes sure the unsnapped tick differs from the snapped one. If both were 48, the graph case
    // could not tell the two behaviours apart.
    EXPECT_NE(exact, 48);
    EXPECT_EQ(PlacedTick(middle + 1, kSymbolGraph), exact);
}

TEST_F(SymbolGeometry, SnappingNeverCrossesTheBarLine) {
    // The last pixel of measure 0, in its last beat: the next split start (the
    // first of measure 1) is nearer, yet the symbol stays in its measure.
    const int x = MeasureToX(Grid(), 1, nullptr, 100, m_scene.GetXScale()) - 1;
    // Establishes the precondition: tick 384, across the bar line, really is closer than 288, the
    // start of the last beat. Only then does the answer 288 show that the bar line stops the snap.
    ASSERT_LT(X(384) - x, x - X(288));
    EXPECT_EQ(PlacedTick(x, kSymbolLabel), 288);
    // In beat 0 of measure 1 the next beat is fair game.
    EXPECT_EQ(PlacedTick(X(480) - 1, kSymbolLabel), 480);
}

// With a row the symbol keeps its own size and takes only the position. Without a row it takes the
// size of the rectangle, subject to a minimum, and on the page it takes the rectangle with no
// minimum.
TEST_F(SymbolGeometry, PlacingKeepsOrTakesTheSize) {
    const nvtest::CTestSymbolRow row = FixedRow();
    CTestSymbol withRow(1);
    // The rectangle asks for 50 by 10, but the symbol stays 30 by 30 because a row is given.
    withRow.SetBounds(m_scene, X(96), 200, X(96) + 50, 210, &row);
    EXPECT_EQ(withRow.GetWidth(), 30.0);
    EXPECT_EQ(withRow.GetHeight(), 30.0);
    EXPECT_EQ(withRow.GetTick(), 96);
    EXPECT_EQ(withRow.GetTrackIndex(), 1) << "bound to the current track";
    // Rows of both kinds scale the margin by the page zoom: 400 - 30 x 1.5.
    EXPECT_EQ(withRow.GetRowBaseY(m_scene, &row), 355);
    // The offset is the signed distance from the base line, here -155. Adding the base line back
    // gives the top of 200 in the bounds below, and the kept height of 30 gives the bottom of 230.
    EXPECT_EQ(withRow.GetYOffset(), 200.0 - 355.0);
    EXPECT_EQ(withRow.GetBounds(m_scene, &row), (platform::Rect{X(96), 200, X(96) + 30, 230}));
    withRow.SetPlacement(m_scene, kStaffRows);
    EXPECT_EQ(withRow.GetRowBaseY(m_scene, &row), 355);

    CTestSymbol noRow(2);
    // The width of 50 is taken over, while the height of 204 - 200 = 4 is below the minimum and
    // becomes 8.
    noRow.SetBounds(m_scene, X(96), 200, X(96) + 50, 204, nullptr);
    EXPECT_EQ(noRow.GetWidth(), 50.0);
    EXPECT_EQ(noRow.GetHeight(), 8.0) << "raised to the minimum";

    CTestSymbol onPage(3);
    onPage.SetPageRole(kOnPage);
    // The left edge is a fraction on purpose. The page rectangle cuts it to 10, but the width is
    // still worked out from 10.7, giving 12 - 10.7 = 1.3.
    onPage.SetBounds(m_scene, 10.7, 10, 12, 12, nullptr);
    EXPECT_EQ(onPage.GetPageRect(), (platform::Rect{10, 10, 12, 12}));
    EXPECT_DOUBLE_EQ(onPage.GetWidth(), 1.3) << "never raised";
    EXPECT_EQ(onPage.GetHeight(), 2.0);

    CTestSymbol line(4, kSymbolLine);
    // Limits of -1 let an extent of 0 stand. A line needs that, since a level or upright one has
    // no height or no width.
    line.SizeLimits().SetMinSize(-1, -1);
    line.SetBounds(m_scene, X(96), 200, X(96), 200, nullptr);
    EXPECT_EQ(line.GetWidth(), 0.0);
    EXPECT_EQ(line.GetHeight(), 0.0);
}

// A move shifts the bounds and then places the symbol anew, so the tick follows the x: the
// distance between two beats takes it from 96 to 192. The top goes from 200 to 205.
TEST_F(SymbolGeometry, MovingPlacesTheSymbolAgain) {
    CTestSymbol symbol(1);
    symbol.SetBounds(m_scene, X(96), 200, X(96) + 30, 230, nullptr);
    symbol.MoveBy(m_scene, X(192) - X(96), 5, nullptr);
    EXPECT_EQ(symbol.GetTick(), 192);
    EXPECT_EQ(symbol.GetTop(m_scene, nullptr), 205.0);
}

TEST_F(SymbolGeometry, ScrollViewBaseLineAndAnchorComeFromTheTrackRows) {
    // The 120 becomes the base line of the numbered rows and the 260 that of the staff rows, as
    // the two placements below show.
    m_track->Settings().SetScrollRowMetrics({120, 40, 260, 80});
    m_scene.scrollTop = 30;
    CTestSymbol numbered(1);
    numbered.SetTrackIndex(1);
    numbered.SetTick(96);
    EXPECT_EQ(numbered.GetRowBaseY(m_scene, nullptr), 120);
    // The anchor lies 22 above the numbered base line, less the scroll position: 120 - 22 - 30 =
    // 68. For staff rows the distance is 16, giving 260 - 16 - 30 = 214.
    EXPECT_EQ(numbered.GetAnchorPoint(m_scene, nullptr), QPoint(X(96) + 1, 120 - 22 - 30));
    numbered.SetPlacement(m_scene, kStaffRows);
    EXPECT_EQ(numbered.GetRowBaseY(m_scene, nullptr), 260);
    EXPECT_EQ(numbered.GetAnchorPoint(m_scene, nullptr), QPoint(X(96) + 1, 260 - 16 - 30));

    const nvtest::CTestSymbolRow row = FixedRow();
    // On a page row the scroll position of 30 is not subtracted: 400 - 45 - 16 = 339. The x is the
    // scroll view's, because this row has no system.
    EXPECT_EQ(numbered.GetAnchorPoint(m_scene, &row), QPoint(X(96) + 1, static_cast<int>(400.0f - 45.0f - 16.0f)));

    // Never bound to a track, so its base line is the fallback of 50.
    CTestSymbol lone(2);
    EXPECT_EQ(lone.GetRowBaseY(m_scene, nullptr), 50);
    EXPECT_EQ(lone.GetAnchorPoint(m_scene, nullptr), QPoint(50, 0));

    CTestSymbol lost(3);
    // The song has two tracks, so 7 names none. The scroll view still answers with the fallback of
    // 50, but a page row and GetTrack throw.
    lost.SetTrackIndex(7);
    EXPECT_EQ(lost.GetRowBaseY(m_scene, nullptr), 50);
    EXPECT_THROW(lost.GetRowBaseY(m_scene, &row), std::invalid_argument);
    EXPECT_THROW(lost.GetTrack(m_scene), std::invalid_argument);
}

// Binding works both ways: a row placement takes the scene's current track, and kNoRow resets the
// index to -1, after which GetTrack gives null and does not throw.
TEST_F(SymbolGeometry, PlacementBindsToTheCurrentTrack) {
    CTestSymbol symbol(1);
    EXPECT_EQ(symbol.SetPlacement(m_scene, kStaffRows), 1);
    EXPECT_EQ(symbol.GetTrackIndex(), 1);
    EXPECT_EQ(symbol.GetTrack(m_scene), m_track);
    EXPECT_EQ(symbol.SetPlacement(m_scene, kNoRow), 1);
    EXPECT_EQ(symbol.GetTrackIndex(), -1);
    EXPECT_EQ(symbol.GetTrack(m_scene), nullptr);
}

TEST(SymbolWithoutSong, PlacementKeepsTheTrackAndRightEdgeIsSinglePrecision) {
    const CTestScene scene(nullptr);
    CTestSymbol symbol(1);
    // Without a song there is no current track to bind to. The call answers 0 and the index stays
    // at -1.
    EXPECT_EQ(symbol.SetPlacement(scene, kNumberedRows), 0);
    EXPECT_EQ(symbol.GetTrackIndex(), -1);
    symbol.SetXOffset(100.1);
    EXPECT_EQ(symbol.GetLeft(scene, nullptr), 100.1);
    // The left edge stays a double, but 100.1 + 30 is rounded to float. The last expectation makes
    // sure that the rounding shows for this value.
    EXPECT_EQ(symbol.GetRight(scene, nullptr), static_cast<double>(130.1f));
    EXPECT_NE(symbol.GetRight(scene, nullptr), 130.1);
}

// One point tested against one rectangle. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores and must be unique. In hit, 0 is a miss, 1 the body, and 3
// and 7 are handles.
struct HitCase {
    const char* name;
    SymbolKind kind;
    platform::Rect bounds;
    QPoint point;
    int hit;
};

class HitKinds : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitKinds, BodyHandlesAndLines) {
    const HitCase& c = GetParam();
    const CTestSymbol symbol(1, c.kind);
    EXPECT_EQ(symbol.HitTest(c.point, c.bounds), c.hit);
}

// Handles reach 3 pixels to each side of their centre. In the 8 pixel wide box the one at the
// corner spans 97 to 103 and the one at the top middle 101 to 107, so x 102 is in both and 3 wins.
// The point (161, 131) is outside its box but within the corner handle. The line passes y 20 at x
// 50, so 21 hits and 22 misses. Its start has no handle here, only its end.
INSTANTIATE_TEST_SUITE_P(
    Points, HitKinds,
    ::testing::Values(HitCase{"InBoundsAndTwoHandlesTheLaterWins", kSymbolLabel, {100, 100, 108, 130}, {102, 101}, 3},
                      HitCase{"JustOutsideInTheBottomRightHandle", kSymbolLabel, {100, 100, 160, 130}, {161, 131}, 7},
                      HitCase{"Body", kSymbolLabel, {100, 100, 160, 130}, {130, 115}, 1},
                      HitCase{"RightEdgeIsOutside", kSymbolLabel, {100, 100, 160, 130}, {160, 105}, 0},
                      HitCase{"Miss", kSymbolLabel, {100, 100, 160, 130}, {170, 140}, 0},
                      HitCase{"LineOnePixelAway", kSymbolLine, {0, 0, 100, 40}, {50, 21}, 1},
                      HitCase{"LineTwoPixelsAway", kSymbolLine, {0, 0, 100, 40}, {50, 22}, 0},
                      HitCase{"LineEndHandle", kSymbolLine, {0, 0, 100, 40}, {102, 38}, 7},
                      HitCase{"LineStartIsBody", kSymbolLine, {0, 0, 100, 40}, {0, 1}, 1}),
    [](const ::testing::TestParamInfo<HitCase>& param) { return param.param.name; });

TEST(SymbolHandles, RectanglesFollowTheHandleSize) {
    CTestSymbol symbol(1);
    const platform::Rect bounds{100, 100, 160, 130};
    EXPECT_EQ(symbol.GetHandleRect(kHitTopLeft, bounds), (platform::Rect{97, 97, 103, 103}));
    // Centred on the middle of the right edge, (160, 115), with 3 pixels to each side.
    EXPECT_EQ(symbol.GetHandleRect(kHitRight, bounds), (platform::Rect{157, 112, 163, 118}));
    EXPECT_EQ(symbol.GetHandleRect(kHitBody, bounds), platform::Rect{});
    // Half of 7 is cut to 3, and the rectangle reaches that far to both sides, so an odd size of 7
    // gives a side of 6.
    symbol.SizeLimits().SetHandleSize(7, 7);
    const platform::Rect odd = symbol.GetHandleRect(kHitBottom, bounds);
    EXPECT_EQ(odd.right - odd.left, 6);
    EXPECT_EQ(odd, (platform::Rect{127, 127, 133, 133}));
}

TEST(SymbolHandles, LineEndsAndRubberBand) {
    const CTestScene scene(nullptr);
    const CTestSymbol symbol(1, kSymbolLine);
    EXPECT_EQ(symbol.HitTestLineEnds({100, 50}, 0, 0, 100, 50), 7);
    // At x 50 the line is at y 25, so this point is on its body. The answer is 2, the same as for
    // the start handle, where HitTest answers 1 for a body.
    EXPECT_EQ(symbol.HitTestLineEnds({50, 26}, 0, 0, 100, 50), 2);
    EXPECT_EQ(symbol.HitTestLineEnds({-2, -2}, 0, 0, 100, 50), 2) << "the start handle";
    EXPECT_EQ(symbol.HitTestLineEnds({50, 40}, 0, 0, 100, 50), 0);

    CTestSymbol line(2, kSymbolLine);
    line.SetXOffset(0);
    // Cancels the fallback base line of 50, so that the top is at 0.
    line.SetYOffset(-50);
    line.SetExtent(100, 50);
    // Without a song and a row the line runs from (0, 0) to (100, 50).
    EXPECT_EQ(line.IntersectsRect(scene, {45, 20, 55, 30}), 1);
    // For x from 0 to 20 the line is at y 0 to 10, above this rectangle, though the bounding box
    // overlaps it.
    EXPECT_EQ(line.IntersectsRect(scene, {0, 30, 20, 50}), 0) << "inside the bounds, off the line";
    CTestSymbol box(3);
    box.SetYOffset(-50);
    EXPECT_EQ(box.IntersectsRect(scene, {29, 29, 10, 10}), 1) << "the rectangle is normalised";
    // The rectangle begins at x 30, where the box ends; touching edges do not count as an
    // intersection.
    EXPECT_EQ(box.IntersectsRect(scene, {30, 0, 40, 10}), 0);
}

TEST_F(SymbolGeometry, HandlesAreOutlinedByKindAndNotInPreview) {
    struct Case {
        SymbolKind kind;
        std::size_t handles;
    };
    for (const Case& c : {Case{kSymbolSymbol, 4}, Case{kSymbolLabel, 6}, Case{kSymbolGraph, 8}}) {
        CTestSymbol symbol(1, c.kind);
        gdi::CDcState dc;
        symbol.DrawHandles(m_scene, dc, {100, 100, 160, 130});
        // Each handle is outlined with four lines, so a label with 6 handles records 24 commands.
        ASSERT_EQ(dc.Commands().size(), 4 * c.handles) << c.kind;
        for (const gdi::DrawCommand& command : dc.Commands()) {
            EXPECT_EQ(command.kind, gdi::DrawCommand::Kind::Line);
            EXPECT_EQ(command.colour, 0x00FF0000u);
        }
    }
    m_scene.preview = true;
    CTestSymbol symbol(1, kSymbolGraph);
    gdi::CDcState dc;
    symbol.DrawHandles(m_scene, dc, {100, 100, 160, 130});
    EXPECT_TRUE(dc.Commands().empty());
}

// Walks one symbol through its states. Selected and not printable each have a colour and the two
// together have a third, while the symbol's own colour stays stored. A font's own text colour
// gives way to the state colour as well.
TEST_F(SymbolGeometry, StateColoursAndPreview) {
    CTestSymbol symbol(1);
    symbol.SetColor(0x00123456);
    CScoreFont font(1.0f);
    font.SetTextColor(0x00654321);
    EXPECT_EQ(symbol.GetDrawColor(m_scene), 0x00123456u);
    symbol.SetSelected(m_scene, true);
    EXPECT_EQ(symbol.GetDrawColor(m_scene), 0x00E83824u);
    EXPECT_EQ(symbol.GetColor(), 0x00123456u);
    symbol.SetPrintable(0);
    EXPECT_EQ(symbol.GetDrawColor(m_scene), 0x00F38D79u);
    EXPECT_EQ(symbol.GetFontDrawColor(font, m_scene), 0x00F38D79u);
    symbol.SetSelected(m_scene, false);
    EXPECT_EQ(symbol.GetDrawColor(m_scene), 0x00989898u);
    EXPECT_EQ(symbol.GetFontDrawColor(font, m_scene), 0x00989898u);
    EXPECT_EQ(symbol.IsShownInPreview(m_scene), 1);
    m_scene.preview = true;
    // Only the preview hides a symbol that is not printable; before the flag was set it was still
    // shown.
    EXPECT_EQ(symbol.IsShownInPreview(m_scene), 0);
    symbol.SetPrintable(1);
    EXPECT_EQ(symbol.IsShownInPreview(m_scene), 1);
}

TEST(SymbolCursors, HandOverTheBodySizingOverHandles) {
    const CTestSymbol symbol(1);
    EXPECT_EQ(symbol.GetHandleCursor(kHitBody)->shape(), Qt::PointingHandCursor);
    // Runs over the range of handle codes, each of which must give a cursor drawn from a pixmap.
    // Qt needs a running GUI application for pixmaps, so this test cannot run without one.
    for (int hit = kHitTopLeft; hit <= kHitRight; ++hit) {
        const std::optional<QCursor> cursor = symbol.GetHandleCursor(hit);
        ASSERT_TRUE(cursor);
        EXPECT_EQ(cursor->shape(), Qt::BitmapCursor);
        EXPECT_FALSE(cursor->pixmap().isNull());
    }
    EXPECT_FALSE(symbol.GetHandleCursor(kHitNone));
    EXPECT_FALSE(symbol.GetHandleCursor(10));
}

TEST(SymbolBaseOperations, EditingAcceptsAndDrawingAtBoundsDrawsInTheBounds) {
    const CTestScene scene(nullptr);
    // A symbol that records where it was asked to draw.
    class CRecordingSymbol : public CTestSymbol {
    public:
        CRecordingSymbol() : CTestSymbol(1) {}
        void DrawInRect(const CSymbolScene&, gdi::CDcState&, const platform::Rect& rect) override { drawnIn = rect; }
        platform::Rect drawnIn;
    };
    CRecordingSymbol symbol;
    symbol.SetXOffset(10);
    symbol.SetYOffset(5);
    EXPECT_EQ(symbol.EditProperties(scene, nullptr, 1), 1);
    gdi::CDcState dc;
    // Without a song the base line is 50, so the top is 5 + 50 = 55, and the 30 by 30 size gives
    // 40 and 85. The argument 2.0 does not scale the rectangle.
    symbol.DrawAtBounds(scene, dc, 2.0);
    EXPECT_EQ(symbol.drawnIn, (platform::Rect{10, 55, 40, 85}));
}

struct SpanCase {
    double a, c, e, f;
    int kind;
    double cut;
};

class SpanInRow : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanInRow, CaseAndCut) {
    const SpanCase& s = GetParam();
    double cut = 0.0;
    EXPECT_EQ(ClassifySpanInRow(s.a, s.c, s.e, s.f, cut), s.kind);
    EXPECT_EQ(cut, s.cut);
}

// Equal ends count as inside, as for 0 to 100 in 0 to 100. A span running past one end is cut
// there: 50 to 150 at 100, and -10 to 50 at 0. One that starts earlier and ends exactly at 100
// goes through. The cut is -1 wherever there is nothing to cut, which also shows that the function
// overwrites the 0.0 the test passes in.
INSTANTIATE_TEST_SUITE_P(Spans, SpanInRow,
                         ::testing::Values(SpanCase{10, 20, 0, 100, kSpanInside, -1},
                                           SpanCase{0, 100, 0, 100, kSpanInside, -1},
                                           SpanCase{50, 150, 0, 100, kSpanStartsHere, 100},
                                           SpanCase{-10, 150, 0, 100, kSpanThrough, -1},
                                           SpanCase{-10, 100, 0, 100, kSpanThrough, -1},
                                           SpanCase{-10, 50, 0, 100, kSpanEndsHere, 0},
                                           SpanCase{0, 50, 0, 0, kSpanThrough, -1},
                                           SpanCase{200, 300, 0, 100, kSpanOutside, -1},
                                           SpanCase{-50, -10, 0, 100, kSpanOutside, -1}));

} // namespace
