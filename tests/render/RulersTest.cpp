/*
 * Checks what the ruler painter and the grid queries draw and return for one small song, by
 * painting on an off-screen image and then looking at single pixels and at the recorded draw
 * commands. The fixture builds the song and its bar grid, and a test changes the view state, the
 * view width, the zoom or the first visible measure before it draws. Expected x positions come
 * from the same grid functions, so tests state relations rather than fixed layout numbers. Pixel
 * checks cover fills and clipping, while recorded commands cover exact line ends, colours, texts
 * and counts. Cases in a table share the fixture, so each sets the state it depends on again
 * before drawing.
 */
#include "model/MeasureInfo.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"
#include "platform/gdi/ColorRef.h"
#include "render/ChordLane.h"
#include "render/GridQueries.h"
#include "render/NotationPainter.h"
#include "render/Rulers.h"
#include "tests/render/ScoreHostDoubles.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/SharedPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using gdi::DrawCommand;

constexpr int kIndent = kScrollViewOriginX;
constexpr int kMeasureTicks = 384;

using nvtest::CTestPageLayout;
using nvtest::CTestPageRow;

// A numbered row of track 1 over some bars of the song, its layout width the
// bars' grid width, without lead-ins.
CTestPageRow RowOver(const CMeasureInfo& grid, int first, int count, int left, int right, int top) {
    // The width is the x distance between two measure starts: first 1 and count 2 give x(3) -
    // x(1). So the measure just behind the row has to be in the grid too, and the width is a
    // snapshot that a later Relayout does not update.
    return CTestPageRow({left, top, right, top + 80}, kNumberedRows, 1, first, count,
                        static_cast<float>(grid.GetMeasure(first + count).x - grid.GetMeasure(first).x));
}

// A chord lane that draws a green strip where it is told the bars begin.
class CTestChordLane final : public CChordLanePainter {
public:
    // Records each call before drawing, so a test can tell that the lane ran exactly once and with
    // which indent, even if nothing of it shows.
    void Paint(gdi::CDcState& graphics, int indent) override {
        indents.push_back(indent);
        // The strip covers y 40 to 43, which includes the y at which the marker flag is sampled,
        // but it is only 20 pixels wide and so ends well left of a marker at measure 1.
        graphics.FillRect(QRect(indent, 40, 20, 4), MakeColorRef(0, 255, 0));
    }
    std::vector<int> indents;
};

// A 4/4 song of four bars of quarter notes on track 1 (the current track), its
// bar grid four measures longer, drawn at zoom 2 so that splits lie 8 pixels
// apart; the painter sees it through a test state and test views, taken away
// again after each test.
class Rulers : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::AddTrack(m_song);
        // Only the second track is kept, as it has index 1, the one that rows, symbols and the
        // current track refer to in these tests.
        m_track = &nvtest::AddTrack(m_song);
        m_track->AssignChannel(0);
        // One note each 96 ticks up to tick 1440 makes 16 notes, four to each measure of 384
        // ticks.
        for (int tick = 0; tick < 4 * kMeasureTicks; tick += 96)
            m_track->InsertNote(tick, nvtest::NoteOnEvent(0, 67, 100, 96));
        m_song.SetCurrentTrack(1);
        // The count changes before Relayout so that the added measures get widths and positions as
        // well. The tests need measures behind the song's end, for instance for selections that
        // end at tick 2304.
        Grid().UpdateMeasureCount(1, 4);
        Relayout();
        m_state.song = &m_song;
        m_views.width = 1000;
        m_context.SetZoom(2.0f);
    }

    // One painter serves all the tests, so a pen or an open bracket left behind in it would carry
    // over into the next one.
    static CNotationPainter& Painter() { return nvtest::SharedPainter(); }
    CDrawContext& Context() { return m_context; }
    // The builder is a temporary, but the reference is used after it has gone, so the grid has to
    // belong to the song. Each call reaches the same grid, which is why changes made through
    // Grid() are seen by the painters.
    CMeasureInfo& Grid() { return CSongBuilder(m_song).MeasureInfo(); }
    // Has to run again after a change to what a measure shows, such as its key or meter, as x
    // positions read before that are out of date. Widths are reset first because the positions add
    // up from them.
    void Relayout() {
        Grid().ResetStepWidths(0);
        Grid().UpdatePositions();
    }
    GridXScale Scale() const { return m_context.XScale(); }
    // Scroll-view x of grid points, from the standard indent.
    int PointX(int measure, int beat, int split) {
        // A null row means the scroll view, where x counts from the indent. For a page row the
        // tests pass the row itself and 0 in place of the indent.
        return MeasureBeatStepToX(Grid(), measure, beat, split, nullptr, kIndent, Scale());
    }
    // Rounds to the nearest grid position. The play head is placed with truncation instead, so its
    // tests call TickToX directly and do not use this helper.
    int TickX(int tick) { return TickToX(Grid(), tick, GridRounding::kNearest, nullptr, kIndent, Scale()); }

    // A transparent image with a surface that paints on it and records.
    struct Canvas {
        // Starts fully transparent, so alpha 0 at a pixel proves that nothing was painted there.
        // Anything drawn below the default height of 120 is lost to the pixel checks but is still
        // recorded as a command.
        explicit Canvas(int width = 1600, int height = 120)
            : image(width, height, QImage::Format_ARGB32_Premultiplied) {
            image.fill(Qt::transparent);
            painter.begin(&image);
        }
        // The painter is ended so that the image is complete and free to be read, then begun again
        // for further drawing. QPainter resets its settings on begin, so pixels are best sampled
        // after the drawing under test and not in the middle of it.
        QColor At(int x, int y) {
            painter.end();
            const QColor colour = image.pixelColor(x, y);
            painter.begin(&image);
            return colour;
        }
        // Both loop conditions test the flag, so the scan stops at the first pixel with any alpha.
        // Even a faint translucent pixel counts as drawn.
        bool IsBlank() {
            painter.end();
            bool blank = true;
            for (int y = 0; y < image.height() && blank; ++y)
                for (int x = 0; x < image.width() && blank; ++x)
                    blank = image.pixelColor(x, y).alpha() == 0;
            painter.begin(&image);
            return blank;
        }
        // Keeps the order of drawing, so a comparison with Numbers also checks that the measures
        // were numbered from left to right and none twice.
        std::vector<QString> Texts() const {
            std::vector<QString> texts;
            for (const DrawCommand& command : dc.Commands())
                if (command.kind == DrawCommand::Kind::Text)
                    texts.push_back(command.text);
            return texts;
        }
        // Both ends must match exactly and in the same direction: a line recorded from B to A is
        // not found as A to B. The first match is returned, so its colour is that of the earliest
        // such line.
        std::optional<DrawCommand> LineAt(QPoint from, QPoint to) const {
            for (const DrawCommand& command : dc.Commands())
                if (command.kind == DrawCommand::Kind::Line && command.pos == from && command.end == to)
                    return command;
            return std::nullopt;
        }

        // The order of these three members matters. The surface holds the painter's address and
        // the painter works on the image, so they are built in this order and destroyed in
        // reverse, which ends the painting while the image still exists.
        QImage image;
        QPainter painter;
        gdi::CDcState dc{&painter, gdi::CDcState::Recording::On};
    };

    CMusicScore m_song;
    midi::CMidiTrack* m_track = nullptr;
    nvtest::CTestScoreState m_state;
    nvtest::CTestScoreViews m_views;
    // Declared after the state and the views because it is built on them. Tests change those
    // objects later and expect the next drawing to follow, without making a new context.
    CDrawContext m_context{nvtest::SharedPainter(), m_state, m_views};
};

// Colour comparison with room for the rounding of translucent pixels.
::testing::AssertionResult SameColour(const QColor& actual, int red, int green, int blue, int alpha = 255) {
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    if (near(actual.red(), red) && near(actual.green(), green) && near(actual.blue(), blue) &&
        near(actual.alpha(), alpha))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel is (" << actual.red() << ", " << actual.green() << ", "
                                         << actual.blue() << ", alpha " << actual.alpha() << ")";
}

// Measures are counted from 0 but shown from 1, so Numbers(1, 2) gives "2" and "3". If last is
// less than first the list is empty.
std::vector<QString> Numbers(int first, int last) {
    std::vector<QString> numbers;
    for (int m = first; m <= last; ++m)
        numbers.push_back(QString::number(m + 1));
    return numbers;
}

// The loop runs over measure 1, from tick 384 to 768, in all cases. Its ticks alone must not be
// enough to show it, nor must either flag without the other.
TEST_F(Rulers, TheLoopBandShowsOnlyWhileBothLoopFlagsAreOn) {
    struct Case {
        const char* name;
        bool loopPlay;
        bool second;
        bool drawn;
    };
    for (const Case& c : {Case{"loop off, ticks set", false, true, false}, Case{"second flag off", true, false, false},
                          Case{"both on", true, true, true}}) {
        SCOPED_TRACE(c.name);
        m_state.view.loopPlay = c.loopPlay;
        m_state.view.loopSecond = c.second;
        m_state.view.loopStart = kMeasureTicks;
        m_state.view.loopEnd = 2 * kMeasureTicks;
        Canvas canvas;
        CRulerPainter(Context()).DrawLoopRange(canvas.dc, kIndent);
        if (!c.drawn) {
            EXPECT_TRUE(canvas.IsBlank());
            continue;
        }
        const int start = TickX(kMeasureTicks);
        const int end = TickX(2 * kMeasureTicks);
        // Sampled halfway between the ends, away from both flags, so that only the band can give
        // this colour.
        EXPECT_TRUE(SameColour(canvas.At((start + end) / 2, 30), 136, 139, 186)) << "the band";
        EXPECT_TRUE(SameColour(canvas.At(start + 2, 19), 255, 0, 0)) << "the start flag";
        EXPECT_TRUE(SameColour(canvas.At(end - 1, 19), 255, 0, 0)) << "the end flag";
        EXPECT_EQ(canvas.At((start + end) / 2, 16).alpha(), 0) << "nothing above the band";
        EXPECT_EQ(canvas.At(end + 3, 30).alpha(), 0) << "nothing after the loop";
    }
}

TEST_F(Rulers, TheLoopBandBeginsAtTheIndentAndALoopLeftOfItIsNotDrawn) {
    // With measure 2 at the indent, measures 0 and 1 lie to its left. A loop over measure 0 is
    // then out of sight, while one that ends at tick 1152 covers the whole of measure 2.
    Grid().SetOriginMeasure(2);
    m_state.view.loopPlay = true;
    m_state.view.loopSecond = true;
    m_state.view.loopStart = 0;
    m_state.view.loopEnd = kMeasureTicks;
    {
        SCOPED_TRACE("a loop wholly left of the first visible measure");
        Canvas canvas;
        // Guards the premise: if the loop's end were not left of the indent, a blank canvas would
        // not be the right expectation.
        ASSERT_LT(TickX(kMeasureTicks), kIndent);
        CRulerPainter(Context()).DrawLoopRange(canvas.dc, kIndent);
        EXPECT_TRUE(canvas.IsBlank());
    }
    {
        SCOPED_TRACE("a loop that runs into the view");
        m_state.view.loopEnd = 3 * kMeasureTicks;
        Canvas canvas;
        CRulerPainter(Context()).DrawLoopRange(canvas.dc, kIndent);
        // The loop starts at tick 0, far left of the view, so without clamping the band would also
        // cover this pixel beside the indent.
        EXPECT_EQ(canvas.At(kIndent - 2, 30).alpha(), 0);
        EXPECT_TRUE(SameColour(canvas.At(kIndent + 1, 30), 136, 139, 186));
    }
}

TEST_F(Rulers, ThePlayHeadShowsFromTheIndentOnWithoutARowAndInsideARowWithOne) {
    // Measure 0 lies left of the first visible measure: its end runs up to the
    // indent, at a zoom at which the play position moves by less than a pixel a tick.
    Grid().SetOriginMeasure(1);
    // At zoom 2 a split of 12 ticks is 8 pixels wide, so at 0.25 it is 1 pixel. Consecutive ticks
    // then never skip an x, and the search below can find a tick for a chosen pixel.
    Context().SetZoom(0.25f);
    // Returns the first tick of measure 0 that lands on the x. It truncates as the expected play
    // head position does, since rounding to nearest could pick a tick one pixel off.
    const auto tickAt = [this](int x) -> std::optional<int> {
        for (int tick = 0; tick < kMeasureTicks; ++tick)
            if (TickToX(Grid(), tick, GridRounding::kTruncate, nullptr, kIndent, Scale()) == x)
                return tick;
        return std::nullopt;
    };
    // Neighbouring pixels test the exact limit. One goes into the hidden branch and the other into
    // the drawn one only if the indent is 100, and the mark at the indent itself must already
    // show.
    for (const int x : {99, 100}) {
        SCOPED_TRACE(x);
        const std::optional<int> tick = tickAt(x);
        ASSERT_TRUE(tick) << "some play position lies at the x";
        m_state.view.playPositionTick = *tick;
        Canvas canvas;
        // The y of 200 lies below the canvas, yet the mark is expected at y 18: without a row the
        // given y has no effect.
        CRulerPainter(Context()).DrawPlayHeadMark(canvas.dc, 200, nullptr);
        if (x < kIndent) {
            EXPECT_TRUE(canvas.IsBlank());
            continue;
        }
        EXPECT_TRUE(SameColour(canvas.At(x + 2, 18 + 7), 255, 177, 95)) << "the triangle, at y 18 without a row";
        EXPECT_TRUE(SameColour(canvas.At(x, 18 + 30), 225, 185, 155)) << "the line";
        EXPECT_EQ(canvas.At(x, 18 + 34).alpha(), 0) << "the line ends 32 below the mark's y";
    }

    // The row holds measures 1 and 2, ticks 384 to 1151. Ticks 192 and 1920 fall before and behind
    // it, 480 is inside, and 1140 is the start of its last split, so the row's end is tested
    // closely. The zoom of 0.25 still applies.
    const CTestPageRow row = RowOver(Grid(), 1, 2, 200, 600, 0);
    struct Case {
        int tick;
        bool shown;
    };
    for (const Case& c : {Case{kMeasureTicks / 2, false}, Case{kMeasureTicks + 96, true},
                          Case{3 * kMeasureTicks - 12, true}, Case{5 * kMeasureTicks, false}}) {
        SCOPED_TRACE(c.tick);
        m_state.view.playPositionTick = c.tick;
        Canvas canvas;
        CRulerPainter(Context()).DrawPlayHeadMark(canvas.dc, 40, &row);
        if (!c.shown) {
            EXPECT_TRUE(canvas.IsBlank());
            continue;
        }
        // The x is taken within the row, with 0 as the origin, because the mark has to follow the
        // row's own left edge and width instead of the scroll view.
        const int x = TickToX(Grid(), c.tick, GridRounding::kTruncate, &row, 0, Scale());
        EXPECT_TRUE(SameColour(canvas.At(x + 2, 40 + 7), 255, 177, 95)) << "the triangle at the given y";
        EXPECT_TRUE(SameColour(canvas.At(x, 40 + 30), 225, 185, 155));
    }
}

TEST_F(Rulers, TheInputFrameMarksTheCursorMeasureOnlyWhileClefsArePlaced) {
    m_track->Settings().SetScrollRowMetrics({60, 30, 70, 40});
    // Tick 484 is 100 ticks into measure 1, so the frame has to go round the whole measure that
    // holds the cursor and not start at the cursor.
    m_state.cursorTick = kMeasureTicks + 100;
    CTestPageRow row = RowOver(Grid(), 1, 2, 200, 700, 0);
    CTestPageLayout layout;
    // The layout keeps the row's address, so the row is declared first and outlives it.
    layout.rows = {&row};
    struct Case {
        const char* name;
        const char* group;
        bool currentTrack;
        bool whole;
        bool withLayout;
        int rowKind;
        int result;
    };
    // The cases with result 0 each lack one condition: the clef group, a current track, or a page
    // layout when the frame is wanted in a page row. The whole-measure cases have no layout on
    // purpose, as they do not need one. The last case also leaves the layout pointer in the views
    // null, so it does not go on pointing at a local.
    for (const Case& c : {Case{"another palette group", "符号", true, true, true, 1, 0},
                          Case{"no current track", "谱号", false, true, true, 1, 0},
                          Case{"whole measure, numbered row", "谱号", true, true, false, 1, 1},
                          Case{"whole measure, staff row", "谱号", true, true, false, 2, 1},
                          Case{"in its page row", "谱号", true, false, true, 1, 1},
                          Case{"no page layout", "谱号", true, false, false, 1, 0}}) {
        SCOPED_TRACE(c.name);
        m_state.paletteGroup = QString::fromUtf8(c.group);
        m_state.rowKind = c.rowKind;
        m_views.pageLayout = c.withLayout ? &layout : nullptr;
        if (c.currentTrack)
            m_song.SetCurrentTrack(1);
        else
            m_song.ClearCurrentTrack();
        Canvas canvas;
        EXPECT_EQ(CRulerPainter(Context()).DrawInputPositionFrame(canvas.dc, c.whole), c.result);
        if (c.result == 0) {
            EXPECT_TRUE(canvas.IsBlank());
            continue;
        }
        const CScoreRowGeometry* in = c.whole ? nullptr : &row;
        const int x0 = c.whole ? kIndent : 0;
        const int left = MeasureBeatStepToX(Grid(), 1, 0, 0, in, x0, Scale()) - 3;
        const int right = MeasureToX(Grid(), 2, in, x0, Scale()) - 3;
        // Row kind 2 takes its y from the metrics' third value, the other kind from the first. The
        // top edge is 32 above in both, but the bottom differs: kind 1 gives edges at 28 and 74,
        // kind 2 at 38 and 102.
        const int y = c.rowKind == 2 ? 70 : 60;
        const int bottom = c.rowKind == 2 ? y + 32 : y + 14;
        const int middle = (left + right) / 2;
        // One point on each of the four sides is enough, since the check of the middle that
        // follows rules out a filled rectangle.
        for (const QPoint edge : {QPoint(middle, y - 32), QPoint(middle, bottom), QPoint(left, y), QPoint(right, y)})
            EXPECT_TRUE(SameColour(canvas.At(edge.x(), edge.y()), 0, 0, 255)) << edge.x() << "," << edge.y();
        EXPECT_EQ(canvas.At(middle, y).alpha(), 0) << "only the outline";
        EXPECT_EQ(canvas.At(middle, bottom + 2).alpha(), 0);
    }
}

TEST_F(Rulers, TheAnchorLineIsRecordedAndDrawnOnlyWhileAnchorsAreShown) {
    m_track->Settings().SetScrollRowMetrics({200, 30, 260, 40});
    m_views.pageScrollTop = 5;
    m_state.view.showAnchor = true;
    struct Case {
        const char* name;
        double yOffset;
        bool toMiddle;
    };
    // The vertical offset decides where the line meets the symbol. At 10 it goes to the middle of
    // the symbol's left side, at -100 to its bottom left corner.
    for (const Case& c : {Case{"below its anchor: to its middle", 10.0, true},
                          Case{"above its anchor: to its bottom", -100.0, false}}) {
        SCOPED_TRACE(c.name);
        nvtest::CTestSymbol symbol(1, kSymbolLabel, kMeasureTicks);
        symbol.SetTrackIndex(1);
        symbol.SetXOffset(12.0);
        symbol.SetYOffset(c.yOffset);
        symbol.SetExtent(30.0, 20.0);
        // The painter object lasts for this call only. The line is kept in the context, which is
        // how the DrawAnchorLine call on another painter object finds it.
        CRulerPainter(Context()).SetAnchorLine(&symbol, nullptr);
        const CDrawContext::AnchorLine& line = Context().GetAnchorLine();
        const QPoint anchor = symbol.GetAnchorPoint(Context().Scene(), nullptr);
        const platform::Rect bounds = symbol.GetBounds(Context().Scene(), nullptr);
        EXPECT_EQ(line.pagePlaced, 0);
        EXPECT_EQ(QPoint(line.x1, line.y1), anchor);
        EXPECT_EQ(line.x2, bounds.left);
        // The scroll top of 5 is taken off here: a symbol from y 220 to 240 would give 230 - 5 =
        // 225 for the middle and 240 - 5 = 235 for the bottom.
        EXPECT_EQ(line.y2, (c.toMiddle ? (bounds.top + bounds.bottom) / 2 : bounds.bottom) - 5);
        Canvas canvas;
        CRulerPainter(Context()).DrawAnchorLine(&canvas.dc);
        ASSERT_TRUE(canvas.LineAt(anchor, QPoint(line.x2, line.y2)));
        EXPECT_EQ(canvas.dc.Commands().size(), 1u);
        EXPECT_EQ(canvas.dc.CurrentPen(), QPen()) << "the pen before is selected again";
    }

    nvtest::CTestSymbol onPage(2);
    onPage.SetPageRole(kOnPage);
    onPage.SetPageRect({300, 400, 360, 440});
    CRulerPainter(Context()).SetAnchorLine(&onPage, nullptr);
    // A copy, not a reference, so that the later comparison sets the old values against what the
    // context then holds. With a reference it would compare the line with itself.
    const CDrawContext::AnchorLine recorded = Context().GetAnchorLine();
    EXPECT_EQ(recorded.pagePlaced, kOnPage);
    // For a symbol placed on the page the anchor is the lower left corner of its rectangle: left
    // 300 and bottom 440.
    EXPECT_EQ(QPoint(recorded.x1, recorded.y1), QPoint(300, 440));
    {
        SCOPED_TRACE("a page symbol: guide lines across the page");
        Canvas canvas;
        CRulerPainter(Context()).DrawAnchorLine(&canvas.dc);
        EXPECT_TRUE(canvas.LineAt(QPoint(0, 440), QPoint(800, 440)));
        EXPECT_TRUE(canvas.LineAt(QPoint(300, 0), QPoint(300, 1100)));
    }

    // The flag stops both steps. A new symbol no longer replaces the stored line, and the line
    // that is still stored is not drawn.
    m_state.view.showAnchor = false;
    nvtest::CTestSymbol other(3);
    other.SetPageRole(kOnPage);
    other.SetPageRect({10, 20, 30, 40});
    CRulerPainter(Context()).SetAnchorLine(&other, nullptr);
    EXPECT_EQ(Context().GetAnchorLine().x1, recorded.x1) << "the old line stays";
    EXPECT_EQ(Context().GetAnchorLine().y1, recorded.y1);
    Canvas hidden;
    CRulerPainter(Context()).DrawAnchorLine(&hidden.dc);
    EXPECT_TRUE(hidden.dc.Commands().empty());
}

TEST_F(Rulers, TheVisibleMeasuresEndWithTheLastThatStartsInTheView) {
    struct Case {
        const char* name;
        int origin;
        int width; // -1: up to the start of measure 3; -2: one pixel past it
        int result;
        int last;
    };
    const int count = Grid().GetMeasureCount();
    // The result is 1 when the view's edge cuts the measures off and 0 when the grid ends first. A
    // measure that starts exactly at x = width is outside, as the last visible pixel is width - 1,
    // so one more pixel of width moves the last measure from 2 to 3. Even a view 10 pixels wide
    // reports its first measure.
    for (const Case& c : {Case{"a song shorter than the view", 0, 100000, 0, count - 1},
                          Case{"measure 3 starts at the view's edge", 0, -1, 1, 2},
                          Case{"measure 3 starts inside the view", 0, -2, 1, 3},
                          Case{"from a later first measure", 2, -2, 1, 3},
                          Case{"a view narrower than its indent", 1, 10, 1, 1}}) {
        SCOPED_TRACE(c.name);
        Grid().SetOriginMeasure(c.origin);
        // Read after the origin is set, because the first visible measure shifts each x. The two
        // negative widths are then turned into real ones relative to this edge.
        const int measure3 = MeasureToX(Grid(), 3, nullptr, kIndent, Scale());
        m_views.width = c.width == -1 ? measure3 : c.width == -2 ? measure3 + 1 : c.width;
        // Start values that no case expects, so an output the call left untouched would be
        // noticed.
        int first = -5;
        int last = -5;
        EXPECT_EQ(CGridQueries(Context()).GetVisibleMeasureRange(first, last), c.result);
        EXPECT_EQ(first, c.origin);
        EXPECT_EQ(last, c.last);
        // This x is that of the first beat, behind any space the measure keeps in front of it, not
        // that of the bar line.
        EXPECT_EQ(CGridQueries(Context()).GetFirstVisibleMeasureX(), PointX(c.origin, 0, 0));
    }
}

TEST_F(Rulers, TheSongMeasureCountIsTheGridsForTheLiveSongAndZeroWithoutOne) {
    // The grid is longer than this, but the measures added behind the song do not count.
    EXPECT_EQ(CGridQueries(Context()).GetSongMeasureCount(), 4);
    SongOptions options = m_song.GetOptions();
    options.measureLimit = 3;
    // The limit takes effect on the next query, with no new layout in between.
    m_song.SetOptions(options);
    EXPECT_EQ(CGridQueries(Context()).GetSongMeasureCount(), 3) << "limited by the measure limit";
    m_state.song = nullptr;
    EXPECT_EQ(CGridQueries(Context()).GetSongMeasureCount(), 0);
    int first = 0;
    int last = 0;
    EXPECT_EQ(CGridQueries(Context()).GetVisibleMeasureRange(first, last), 0);
    // Both started at 0, so this can hold only if the call has written them. A loop from first to
    // last then does not run at all.
    EXPECT_LT(last, first) << "no measures to draw";
}

TEST_F(Rulers, TheRowRulerFillsItsBandMarksTheSelectionAndNumbersTheRowsBars) {
    const CTestPageRow row = RowOver(Grid(), 1, 2, 50, 650, 0);
    // Places a tick within the row, rounded to nearest, for both the expected limits and the
    // sample points.
    const auto rowX = [&](int tick) { return TickToX(Grid(), tick, GridRounding::kNearest, &row, 0, Scale()); };
    const int top = 10;
    struct Case {
        const char* name;
        int start;
        int end;
        int blackFrom;
        int blackTo;
    };
    // The black range is the selection cut to the row, with the end tick left out, hence the - 1.
    // A selection whose start equals its end has no width, so its range of 0 to -1 matches no
    // sample.
    for (const Case& c : {Case{"from inside the row past its end", kMeasureTicks + 96, 6 * kMeasureTicks,
                               rowX(kMeasureTicks + 96), 649},
                          Case{"from before the row into it", 0, 2 * kMeasureTicks + 192, 50,
                               rowX(2 * kMeasureTicks + 192) - 1},
                          Case{"nothing selected", 96, 96, 0, -1}}) {
        SCOPED_TRACE(c.name);
        m_state.view.selectionStart = c.start;
        m_state.view.selectionEnd = c.end;
        Canvas canvas;
        // The bracket is opened here and has to be closed by DrawRowRuler itself, which the depth
        // of 0 after the call shows.
        Painter().BeginDraw(canvas.dc);
        CRulerPainter(Context()).DrawRowRuler(canvas.dc, top, &row);
        EXPECT_EQ(Painter().BracketDepth(), 0) << "the drawing bracket is closed";
        // y top + 5 holds only the band, the selection, first-beat lines and numbers.
        const int y = top + 5;
        const int firstBeat2 = MeasureBeatStepToX(Grid(), 2, 0, 0, &row, 0, Scale());
        // The samples lie on both sides of the selection's limits. From tick 480 on, tick 432 is
        // band and the other three are black; up to tick 960, ticks 432 and 684 are black and the
        // other two are band.
        for (const int x : {rowX(kMeasureTicks + 48), rowX(kMeasureTicks + 300), rowX(2 * kMeasureTicks + 250), 649}) {
            // The first-beat line crosses this y and has its own colour, so a sample that falls on
            // it says nothing about band or selection.
            if (x == firstBeat2)
                continue;
            if (x >= c.blackFrom && x <= c.blackTo)
                EXPECT_TRUE(SameColour(canvas.At(x, y), 0, 0, 0)) << "selected at " << x;
            else
                EXPECT_TRUE(SameColour(canvas.At(x, y), 128, 136, 180, 220)) << "band at " << x;
        }
        EXPECT_EQ(canvas.At(651, y).alpha(), 0) << "nothing right of the row";
        EXPECT_EQ(canvas.At(48, y).alpha(), 0) << "nothing left of the row";
        EXPECT_EQ(canvas.At(300, top + 29).alpha(), 0) << "the band is 28 high";
        EXPECT_EQ(canvas.Texts(), Numbers(1, 2)) << "the numbers of the row's bars only";
    }
}

TEST_F(Rulers, TheRowRulerTicksHaveTheirLengthsAndPens) {
    const CTestPageRow row = RowOver(Grid(), 1, 2, 50, 650, 0);
    const int top = 10;
    Canvas canvas;
    CRulerPainter(Context()).DrawRowRuler(canvas.dc, top, &row);
    const auto x = [&](int measure, int beat, int split) {
        return MeasureBeatStepToX(Grid(), measure, beat, split, &row, 0, Scale());
    };
    struct Case {
        const char* name;
        int beat;
        int split;
        int from;
        int to;
        std::uint32_t colour;
    };
    // A beat has eight splits, and the kind of tick follows from the split: 0 is a beat start, 4
    // the half beat, the others are short. With top 10 the first beat runs from y 11 to 37, and
    // the other ticks start at 22 and end at 37, 35 or 33.
    for (const Case& c : {Case{"first beat", 0, 0, 1, 27, MakeColorRef(251, 252, 255)},
                          Case{"beat start", 2, 0, 12, 27, MakeColorRef(250, 250, 255)},
                          Case{"fourth split", 1, 4, 12, 25, MakeColorRef(243, 243, 248)},
                          Case{"other split", 3, 5, 12, 23, MakeColorRef(236, 236, 240)}}) {
        for (const int measure : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + " of measure " + std::to_string(measure));
            const int at = x(measure, c.beat, c.split);
            const auto line = canvas.LineAt(QPoint(at, top + c.from), QPoint(at, top + c.to));
            // Stops the test here when no such line was recorded, since the colour is read from
            // the optional next.
            ASSERT_TRUE(line);
            EXPECT_EQ(line->colour, c.colour);
        }
    }
    const int edge2 = MeasureToX(Grid(), 2, &row, 0, Scale());
    EXPECT_TRUE(canvas.LineAt(QPoint(edge2, top + 12), QPoint(edge2, top + 23))) << "the bar line tick";
    // Measure 2 is the last in the row, so its horizontal line ends at the row's right edge, 650,
    // not at the next bar.
    EXPECT_TRUE(canvas.LineAt(QPoint(x(2, 0, 0), top + 12), QPoint(650, top + 12))) << "the measure's line";
    EXPECT_FALSE(canvas.LineAt(QPoint(x(3, 0, 0), top + 1), QPoint(x(3, 0, 0), top + 27))) << "no bar past the row";
}

TEST_F(Rulers, TheTimeRulerFillsItsBandsClampsTheSelectionAndNumbersTheVisibleMeasures) {
    // Measure 1 is now at the indent, which puts the selection's start at tick 0 out of sight and
    // makes the ruler clamp it.
    Grid().SetOriginMeasure(1);
    m_views.width = 900;
    m_state.view.selectionStart = 0;
    m_state.view.selectionEnd = kMeasureTicks + 192;
    Canvas canvas;
    // The bands reach to x 1600 although the view is only 900 wide; the view's width limits which
    // measures are numbered. The final argument leaves out the chord lane and the markers.
    CRulerPainter(Context()).DrawTimeRuler(canvas.dc, 0, 1, 1600, kIndent, true);
    EXPECT_TRUE(SameColour(canvas.At(10, 1), 116, 136, 172)) << "left of the indent";
    EXPECT_TRUE(SameColour(canvas.At(1500, 1), 105, 126, 166)) << "right of it";
    EXPECT_TRUE(SameColour(canvas.At(kIndent - 2, 30), 116, 136, 172)) << "the selection starts at the indent";
    EXPECT_TRUE(SameColour(canvas.At(kIndent + 1, 30), 0, 0, 0));
    EXPECT_TRUE(SameColour(canvas.At(kIndent + 1, 15), 105, 126, 166)) << "the selection begins at y 16";
    EXPECT_TRUE(SameColour(canvas.At(TickX(kMeasureTicks + 192) + 1, 30), 105, 126, 166));
    EXPECT_EQ(canvas.At(10, 33).alpha(), 0) << "the band is 32 high";
    int first = 0;
    int last = 0;
    CGridQueries(Context()).GetVisibleMeasureRange(first, last);
    // The expected numbers come from the query itself, so these two checks pin its range: it
    // begins at measure 1 and has at least two measures.
    ASSERT_EQ(first, 1);
    ASSERT_GE(last, 2);
    EXPECT_EQ(canvas.Texts(), Numbers(first, last));
    EXPECT_EQ(Painter().CurrentLinePen().color(), QColor(220, 220, 220)) << "the ruler's line pen stays";
}

TEST_F(Rulers, TheTimeRulerDrawsTheChordLaneAndMarkersUnlessTold) {
    m_track->InsertEvent(
        kMeasureTicks,
        midi::CMidiEvent(midi::CMetaMessage::CreateText(midi::CMetaMessage::kMarker, QStringLiteral("Verse")), 0,
                         kMeasureTicks),
        0);
    // The marker list is filled from the track's events by this call, so it comes after the event
    // is inserted. Without it there would be no marker to draw.
    m_song.GetMarkers().Collect(m_song);
    ASSERT_EQ(m_song.GetMarkers().GetMarkers().size(), 1u);
    CTestChordLane lane;
    struct Case {
        const char* name;
        bool noLane;
        bool laneInstalled;
        bool showMarkers;
    };
    // The flag switches off the lane and the markers together, while a missing lane does not
    // affect the markers, and hiding the markers does not affect the lane.
    for (const Case& c : {Case{"everything", false, true, true}, Case{"no lane flag", true, true, true},
                          Case{"no chord lane installed", false, false, true},
                          Case{"markers hidden", false, true, false}}) {
        SCOPED_TRACE(c.name);
        // One lane object serves all the cases, so calls recorded by an earlier case have to be
        // removed first.
        lane.indents.clear();
        Context().SetChordLane(c.laneInstalled ? &lane : nullptr);
        m_state.view.showMarkers = c.showMarkers;
        Canvas canvas;
        CRulerPainter(Context()).DrawTimeRuler(canvas.dc, 0, 1, 1600, kIndent, c.noLane);
        const bool laneDrawn = !c.noLane && c.laneInstalled;
        EXPECT_EQ(lane.indents, laneDrawn ? std::vector<int>{kIndent} : std::vector<int>{});
        const std::vector<QString> texts = canvas.Texts();
        const bool markerDrawn = !c.noLane && c.showMarkers;
        EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("Verse")), markerDrawn ? 1 : 0);
        const int x = TickX(kMeasureTicks);
        if (markerDrawn) {
            EXPECT_TRUE(SameColour(canvas.At(x + 1, 40), 0, 80, 180)) << "the flag";
            // The staff runs from y 32, just under the ruler's band, to 51. At y 48 it is sampled
            // below the flag, so each of the two pixels tests its own part.
            EXPECT_TRUE(SameColour(canvas.At(x, 48), 0, 80, 180)) << "its staff";
            EXPECT_TRUE(canvas.LineAt(QPoint(x, 32), QPoint(x, 51)));
        } else {
            // Blank also when the lane is drawn: its green strip lies at the indent, while this
            // marker is at least a measure's 32 splits of 8 pixels, 256 pixels, further right.
            EXPECT_EQ(canvas.At(x + 1, 40).alpha(), 0);
        }
    }
}

TEST_F(Rulers, AMarkerWhoseEventHasGoneIsLeftOut) {
    m_track->InsertEvent(
        kMeasureTicks,
        midi::CMidiEvent(midi::CMetaMessage::CreateText(midi::CMetaMessage::kMarker, QStringLiteral("Gone")), 0,
                         kMeasureTicks),
        0);
    m_song.GetMarkers().Collect(m_song);
    // Cleared only after collecting, so that the list still names an event which the track no
    // longer has. In the other order the list would be empty and the test would show nothing.
    m_track->GetEvents().clear();
    Canvas canvas;
    CRulerPainter(Context()).DrawMarkers(canvas.dc);
    EXPECT_TRUE(canvas.dc.Commands().empty());
}

TEST_F(Rulers, RulerMeasuresAndPianoRollGridsDrawEveryLineInItsPen) {
    MeasureStepInfo& shown = Grid().GetMeasure(2);
    // Showing the key and the meter makes room for both between the bar line and the first beat.
    // The new widths count only after Relayout, so all x positions below are read after it.
    shown.keyDisplayMode = 1;
    shown.meterDisplayMode = 1;
    Relayout();
    const int keyX = MeasurePointToX(Grid(), 2, CMeasureInfo::kAfterMargin, nullptr, kIndent, Scale());
    const int meterX = MeasurePointToX(Grid(), 2, CMeasureInfo::kAfterKey, nullptr, kIndent, Scale());
    const int edge = MeasureToX(Grid(), 2, nullptr, kIndent, Scale());
    // The four positions have to differ, or a single line could satisfy several of the checks for
    // lines at these x positions.
    ASSERT_LT(edge, keyX);
    ASSERT_LT(keyX, meterX);
    ASSERT_LT(meterX, PointX(2, 0, 0));
    const int nextEdge = MeasureToX(Grid(), 3, nullptr, kIndent, Scale());

    // Counts lines only, as texts carry a colour too and could otherwise be included.
    const auto countByColour = [](const gdi::CDcState& dc, std::uint32_t colour) {
        return std::count_if(dc.Commands().begin(), dc.Commands().end(), [colour](const DrawCommand& command) {
            return command.kind == DrawCommand::Kind::Line && command.colour == colour;
        });
    };
    {
        SCOPED_TRACE("piano-roll grid");
        Canvas canvas;
        const QPen before(QColor(1, 2, 3));
        // An unusual colour, so that a return to the default pen would not pass for a return to
        // the pen selected before.
        canvas.dc.SelectPen(before);
        const int after = CRulerPainter(Context()).DrawMeasureGrid(&canvas.dc, 2, 40, 90, kIndent);
        // The returned x is where the next measure's beats would start if it had the same lead-in.
        // Each x is rounded on its own, so the sum may be one pixel off.
        EXPECT_NEAR(after - PointX(2, 0, 0), nextEdge - edge, 1) << "the first beat plus the measure's width";
        // 4/4 in eight splits a beat: 3 beat starts, 4 fourth splits, 24 others.
        EXPECT_EQ(countByColour(canvas.dc, MakeColorRef(139, 139, 139)), 2) << "the bar line and the first beat";
        EXPECT_EQ(countByColour(canvas.dc, MakeColorRef(163, 168, 171)), 2 + 3) << "signature areas and beats";
        EXPECT_EQ(countByColour(canvas.dc, MakeColorRef(181, 188, 194)), 4);
        // Four beats of eight splits make 32 lines: the first beat, 3 further beat starts, 4 half
        // beats and 4 * 6 = 24 others.
        EXPECT_EQ(countByColour(canvas.dc, MakeColorRef(193, 202, 209)), 24);
        for (const int x : {edge, keyX, meterX, PointX(2, 0, 0), PointX(2, 3, 0), PointX(2, 1, 4), PointX(2, 1, 5)})
            EXPECT_TRUE(canvas.LineAt(QPoint(x, 40), QPoint(x, 90))) << x;
        EXPECT_EQ(canvas.Texts(), Numbers(2, 2));
        EXPECT_EQ(canvas.dc.CurrentPen(), before);
    }
    {
        SCOPED_TRACE("time ruler measure");
        Canvas canvas;
        // The ticks at the bar line and the signature areas are expected in this pen. It is
        // selected first because DrawTimeRuler has the same pen in use on the painter.
        Painter().SelectLinePen(&canvas.dc, MakeColorRef(220, 220, 220), 1);
        const int after = CRulerPainter(Context()).DrawRulerMeasure(canvas.dc, 2, kIndent);
        EXPECT_NEAR(after - PointX(2, 0, 0), nextEdge - edge, 1);
        const std::uint32_t light = MakeColorRef(220, 220, 220);
        for (const int x : {edge, keyX, meterX}) {
            const auto tick = canvas.LineAt(QPoint(x, 18), QPoint(x, 27));
            ASSERT_TRUE(tick) << x;
            EXPECT_EQ(tick->colour, light);
        }
        EXPECT_TRUE(canvas.LineAt(QPoint(PointX(2, 0, 0), 5), QPoint(PointX(2, 0, 0), 32)));
        EXPECT_TRUE(canvas.LineAt(QPoint(PointX(2, 0, 0), 17), QPoint(after, 17)));
        EXPECT_EQ(countByColour(canvas.dc, MakeColorRef(214, 235, 239)), 3);
        EXPECT_EQ(countByColour(canvas.dc, MakeColorRef(238, 238, 246)), 4);
        EXPECT_EQ(countByColour(canvas.dc, MakeColorRef(226, 226, 226)), 24);
        // Beat ticks reach down to the lower edge at 32 and half-beat ticks stop at 27, both
        // starting just below the horizontal line at y 17.
        EXPECT_TRUE(canvas.LineAt(QPoint(PointX(2, 2, 0), 18), QPoint(PointX(2, 2, 0), 32)));
        EXPECT_TRUE(canvas.LineAt(QPoint(PointX(2, 2, 4), 18), QPoint(PointX(2, 2, 4), 27)));
        const auto number =
            std::find_if(canvas.dc.Commands().begin(), canvas.dc.Commands().end(),
                         [](const DrawCommand& command) { return command.kind == DrawCommand::Kind::Text; });
        // Ends the test if no text was drawn, because the iterator is dereferenced next.
        ASSERT_NE(number, canvas.dc.Commands().end());
        EXPECT_EQ(number->text, QStringLiteral("3"));
        EXPECT_EQ(number->pos, QPoint(PointX(2, 0, 0) + 1, 3));
        EXPECT_EQ(number->colour, MakeColorRef(255, 255, 255));
    }
    {
        SCOPED_TRACE("a measure past the grid");
        Canvas canvas;
        // Valid indices end at the count minus one. For an index past either end the given indent
        // comes back unchanged and nothing is drawn.
        EXPECT_EQ(CRulerPainter(Context()).DrawRulerMeasure(canvas.dc, Grid().GetMeasureCount(), kIndent), kIndent);
        EXPECT_EQ(CRulerPainter(Context()).DrawMeasureGrid(&canvas.dc, -1, 0, 10, kIndent), kIndent);
        EXPECT_TRUE(canvas.dc.Commands().empty());
    }
}

TEST_F(Rulers, PrimitivesDrawWhereAndHowTheyAreTold) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and fetch
        // the shared painter themselves.
        void (*draw)(gdi::CDcState&);
        QPoint inside;
        QPoint outside;
        int red, green, blue, alpha;
    };
    const Case cases[] = {
        {"dot",
         [](gdi::CDcState& dc) { nvtest::SharedPainter().DrawDot(&dc, 20, 20); },
         {19, 19},
         {21, 21},
         80,
         80,
         80,
         255},
        {"horizontal line, y truncated",
         [](gdi::CDcState& dc) {
             // The y of 30.7 becomes 30, where rounding would give 31, so row 30 is painted and
             // row 31 is not. The colour has its alpha in the top byte: 0x80 is 128, followed by
             // red 255.
             nvtest::SharedPainter().DrawHorizontalLine(dc, 10.0f, 30.7f, 40.0f, 1.0f, 0x80FF0000u);
         },
         {30, 30},
         {30, 31},
         255,
         0,
         0,
         128},
        {"vertical line, upwards",
         [](gdi::CDcState& dc) {
             // The line is given from y 60 up to y 20, so the start is greater than the end and
             // must still paint what lies between, such as y 45. The sample at y 62 is past the
             // lower end.
             nvtest::SharedPainter().DrawVerticalLine(dc, 50.0f, 60.0f, 20.0f, 3.0f, 0xFF0000FFu);
         },
         {51, 45},
         {50, 62},
         0,
         0,
         255,
         255},
        {"translucent rectangle",
         [](gdi::CDcState& dc) {
             // The right and bottom edges are not painted: (89, 19) is the last pixel inside and
             // (90, 20) the first outside.
             nvtest::SharedPainter().FillRectAlpha(dc, 70, 10, 90, 20, MakeColorRef(0, 128, 0), 64);
         },
         {89, 19},
         {90, 20},
         0,
         128,
         0,
         64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(120, 100);
        c.draw(canvas.dc);
        EXPECT_TRUE(SameColour(canvas.At(c.inside.x(), c.inside.y()), c.red, c.green, c.blue, c.alpha));
        EXPECT_EQ(canvas.At(c.outside.x(), c.outside.y()).alpha(), 0);
        EXPECT_EQ(canvas.dc.CurrentPen(), QPen()) << "the pen before is selected again";
    }
}

} // namespace
