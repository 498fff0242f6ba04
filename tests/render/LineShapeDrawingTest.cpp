// Lines and shapes: where they are placed, and what they draw, whole and row by
// row, recorded on the drawing surface.
#include "model/ScoreFont.h"
#include "model/TextMeasure.h"
#include "model/TimeGrid.h"
#include "platform/gdi/DcState.h"
#include "symbols/GraphCtrls.h"
#include "symbols/LineCtrl.h"
#include "tests/render/PainterHost.h"
#include "tests/render/TestRow.h"
#include "tests/support/Records.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

using gdi::DrawCommand;

// Draws lines and shapes on a recording surface and compares the recorded strokes, as Segments,
// and the glyph codes with the expected drawing. DrawnIn draws a symbol whole into a rectangle,
// while Drawn draws the part of a placed symbol that falls in one row. A symbol spanning several
// rows keeps one set of bounds and is cut while drawing, so its start appears in the first row,
// its end in the last, and just the continuing strokes in between. Expected lengths come from
// measured glyph widths and row edges, with the same cutting to whole pixels as the drawing.
struct Segment {
    QPoint from;
    QPoint to;
    friend bool operator==(const Segment&, const Segment&) = default;
    // QPoint has no ordering of its own, so the coordinates are compared one after another: start
    // x, start y, end x, end y.
    friend bool operator<(const Segment& a, const Segment& b) {
        return std::tuple(a.from.x(), a.from.y(), a.to.x(), a.to.y()) <
               std::tuple(b.from.x(), b.from.y(), b.to.x(), b.to.y());
    }
};

// GoogleTest finds this function by its argument type and uses it to print segments when a
// comparison fails.
void PrintTo(const Segment& s, std::ostream* os) {
    *os << "(" << s.from.x() << "," << s.from.y() << ")-(" << s.to.x() << "," << s.to.y() << ")";
}

// Colours hold red in the lowest byte and blue in the third, so 0x000000FF is red and 0x00FF0000
// is blue.
constexpr std::uint32_t kRed = 0x000000FF;
constexpr std::uint32_t kHandleBlue = 0x00FF0000;

// Keeps the order in which the lines were drawn, which several tests rely on when they look at the
// first or the last segments.
std::vector<Segment> Lines(const std::vector<DrawCommand>& commands) {
    std::vector<Segment> lines;
    for (const DrawCommand& c : commands)
        if (c.kind == DrawCommand::Kind::Line)
            lines.push_back({c.pos, c.end});
    return lines;
}

// Used on both sides of a comparison where the order of drawing does not matter. It takes a copy,
// so the caller's list keeps its order.
std::vector<Segment> Sorted(std::vector<Segment> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Placeholder commands count as glyphs too, so a glyph recorded that way is not missed by the
// checks on codes and colours.
std::vector<DrawCommand> GlyphCommands(const std::vector<DrawCommand>& commands) {
    std::vector<DrawCommand> glyphs;
    std::copy_if(commands.begin(), commands.end(), std::back_inserter(glyphs), [](const DrawCommand& c) {
        return c.kind == DrawCommand::Kind::Text || c.kind == DrawCommand::Kind::Placeholder;
    });
    return glyphs;
}

std::vector<int> GlyphCodes(const std::vector<DrawCommand>& commands) {
    std::vector<int> codes;
    for (const DrawCommand& c : GlyphCommands(commands))
        codes.push_back(c.code);
    return codes;
}

// The font size is passed in tenths of a point, so 22 points become 220.
int GlyphWidth(int pointSize, int code) {
    return MeasureTextExtent(nullptr, CreatePointFont(pointSize * 10, QStringLiteral("Notavera Symbol"), false, false),
                             CharCodeToString(code))
        .width();
}

// Dashes of 6 pixels along y, each starting 9 after the one before, from x on
// while they start left of the limit.
void ExpectDashes(const std::vector<Segment>& lines, std::size_t first, std::size_t count, int x, int y, int limit) {
    // A fatal check in a helper leaves just the helper, not the calling test, but it keeps the
    // loop from reading past the end of the lines.
    ASSERT_GE(lines.size(), first + count);
    int expected = x;
    for (std::size_t i = first; i < first + count; ++i, expected += 9)
        EXPECT_EQ(lines[i], (Segment{{expected, y}, {expected + 6, y}})) << "dash " << i - first;
    // The two checks fix the number of dashes from both sides. From x 100 with a limit of 120 the
    // dashes start at 100, 109 and 118: the next would start at 127, past the limit, and the last
    // one started before it.
    EXPECT_GE(expected, limit) << "no dash left out before the limit";
    EXPECT_LT(expected - 9, limit);
}

class LineShapeDrawing : public nvtest::ThreeRowsTest {
protected:
    std::vector<DrawCommand> DrawnIn(CSymbolBase& symbol, const platform::Rect& rect) {
        gdi::CDcState dc;
        // The surface starts with green text, a colour no symbol here uses, so a glyph that merely
        // inherited the surface's colour would be noticed.
        dc.SetTextColor(0x0000FF00);
        symbol.DrawInRect(m_scene, dc, rect);
        return dc.Commands();
    }
};

TEST_F(LineShapeDrawing, GlyphKindsDrawTheirRunOfGlyphs) {
    // Lengths in the cases are multiples of one wave's width, so they hold whatever width the font
    // gives the glyph.
    const int w = GlyphWidth(22, 226);
    ASSERT_GT(w, 0);
    struct Case {
        const char* what;
        int code;
        double dx, dy; // in wave widths
        std::vector<int> glyphs;
        int escapement;
    };
    // Downward waves fit as many whole glyphs as they can, so 3.5 widths give 3, and a top or an
    // end takes the place of one of them. Half a width gives no plain wave, yet the top is still
    // drawn. The slanted case is 3 across and 3 up, about 4.24 long, which gives 4 waves turned 45
    // degrees.
    const Case cases[] = {
        {"wavy line shorter than three waves: its lead only", 114, 2.5, 0, {215}, 0},
        {"wavy line", 114, 5.5, 0, {215, 226, 226, 226}, 0},
        {"downward waves shorter than one: nothing", 117, 0, 0.5, {}, -900},
        {"downward waves", 117, 0, 3.5, {226, 226, 226}, -900},
        {"downward waves with a top, short", 118, 0, 0.5, {227}, -900},
        {"downward waves with a top", 118, 0, 3.5, {227, 226, 226}, -900},
        {"downward waves with an end", 119, 0, 3.5, {226, 226, 228}, -900},
        {"waves along the line", 120, 3, -3, {226, 226, 226, 226}, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLineCtrl line(kOnTick, kNumberedRows, {c.code, 0});
        const platform::Rect rect{100, 200, 100 + static_cast<int>(c.dx * w), 200 + static_cast<int>(c.dy * w)};
        const std::vector<DrawCommand> drawn = DrawnIn(line, rect);
        EXPECT_EQ(GlyphCodes(drawn), c.glyphs);
        const std::vector<DrawCommand> glyphs = GlyphCommands(drawn);
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_EQ(glyphs[i].escapement, c.escapement);
            EXPECT_EQ(glyphs[i].face, QStringLiteral("Notavera Symbol"));
            // An escapement of -900 is a quarter turn clockwise, so the glyphs must share one x
            // while their y grows.
            if (i > 0 && c.escapement == -900) {
                EXPECT_EQ(glyphs[i].pos.x(), glyphs[0].pos.x()) << "one above the other";
                EXPECT_GT(glyphs[i].pos.y(), glyphs[i - 1].pos.y()) << "running down";
            }
            if (i > 0 && c.escapement == 0) {
                EXPECT_GT(glyphs[i].pos.x(), glyphs[i - 1].pos.x()) << "running right";
            }
        }
        // These kinds consist of glyphs alone, and unselected they draw no handles either.
        EXPECT_TRUE(Lines(drawn).empty());
    }
}

// The glyphs of lines and brackets take the symbol's state colour, never the
// colour the surface had; plain lines and the bracket's lines keep their own.
TEST_F(LineShapeDrawing, GlyphsTakeTheStateColourAndPlainLinesKeepTheirOwn) {
    CLineCtrl wavy(kOnTick, kNumberedRows, {114, kRed});
    CLineCtrl dashed(kOnTick, kNumberedRows, {116, kRed});
    CLineCtrl plain(kOnTick, kNumberedRows, {57, kRed});
    CGraphCtrls bracket(kOnTick, kNumberedRows, {121, kRed});
    const platform::Rect rect{100, 200, 300, 200};
    for (const int selected : {0, 1}) {
        SCOPED_TRACE(selected);
        for (CSymbolBase* symbol : std::initializer_list<CSymbolBase*>{&wavy, &dashed, &plain, &bracket})
            symbol->SetSelected(m_scene, selected != 0);
        // All four symbols have the same colour and the same selection, so the state colour of one
        // serves for the others.
        const std::uint32_t state = wavy.GetDrawColor(m_scene);
        // Unselected, the state colour is the symbol's own red; selected, it has to differ, or the
        // comparisons below would prove nothing.
        EXPECT_EQ(state == kRed, selected == 0);
        for (CSymbolBase* symbol : std::initializer_list<CSymbolBase*>{&wavy, &dashed, &bracket}) {
            const std::vector<DrawCommand> glyphs = GlyphCommands(DrawnIn(*symbol, {100, 200, 300, 240}));
            // Without this check a symbol that drew no glyphs would pass, as the loop would have
            // nothing to compare.
            ASSERT_FALSE(glyphs.empty());
            for (const DrawCommand& glyph : glyphs)
                EXPECT_EQ(glyph.colour, state);
        }
        // The dashes take it too; the handle's square is blue.
        for (const DrawCommand& c : DrawnIn(dashed, rect)) {
            if (c.kind == DrawCommand::Kind::Line) {
                EXPECT_TRUE(c.colour == state || (selected == 1 && c.colour == kHandleBlue));
            }
        }
        const std::vector<DrawCommand> drawnPlain = DrawnIn(plain, {100, 200, 300, 260});
        ASSERT_FALSE(drawnPlain.empty());
        EXPECT_EQ(drawnPlain[0].colour, kRed) << "a plain line keeps its colour";
        EXPECT_EQ(Lines(drawnPlain)[0], (Segment{{100, 200}, {300, 260}}));
        // Selected, the line is followed by the four sides of one square, 1 + 4 = 5 segments. The
        // loop below checks that they are blue and start within 3 pixels of the end point.
        EXPECT_EQ(Lines(drawnPlain).size(), selected == 1 ? 5u : 1u) << "one handle square, at the end point";
        for (std::size_t i = 1; i < drawnPlain.size(); ++i) {
            EXPECT_EQ(drawnPlain[i].colour, kHandleBlue);
            EXPECT_LE(std::abs(drawnPlain[i].pos.x() - 300), 3);
            EXPECT_LE(std::abs(drawnPlain[i].pos.y() - 260), 3);
        }
        for (const DrawCommand& c : DrawnIn(bracket, {100, 200, 300, 240})) {
            // The handles are drawn as lines too, so blue ones are skipped and the rest must be
            // the bracket's own.
            if (c.kind == DrawCommand::Kind::Line && c.colour != kHandleBlue) {
                EXPECT_EQ(c.colour, kRed) << "the bracket's lines keep the shape's colour";
            }
        }
    }
}

TEST_F(LineShapeDrawing, ADashedLineEndsInASixPixelDashAndAnEightPixelHookUp) {
    CLineCtrl line(kOnTick, kNumberedRows, {116, 0});
    const std::vector<DrawCommand> drawn = DrawnIn(line, {100, 200, 300, 200});
    EXPECT_EQ(GlyphCodes(drawn), std::vector<int>{207});
    const int c = GlyphWidth(18, 207);
    // The dashes start after 0.6 of the glyph's width, and the start and the remaining length are
    // each cut to whole pixels. With a glyph 12 wide the start is 107 and the length 192, so the
    // line ends at 299 and not at 300.
    const int s = static_cast<int>(100 + 0.6 * c);
    const int end = s + static_cast<int>(200 - 0.6 * c);
    const std::vector<Segment> lines = Lines(drawn);
    ASSERT_GE(lines.size(), 3u);
    // The last two segments are the closing dash and the hook, which do not follow the 9 pixel
    // step and are checked separately.
    const std::size_t dashes = lines.size() - 2;
    // Regular dashes stop 9 pixels before the end, and the closing dash is then set flush with it,
    // so the two may touch or overlap.
    ExpectDashes(lines, 0, dashes, s, 200, static_cast<int>(s + (end - s) - 9.0));
    EXPECT_EQ(lines[dashes], (Segment{{end - 6, 200}, {end, 200}})) << "the last dash is flush with the end";
    EXPECT_EQ(lines[dashes + 1], (Segment{{end, 200}, {end, 192}})) << "the hook goes up 8";
}

TEST_F(LineShapeDrawing, ADashedLineOverThreeRowsDrawsItsLeadFirstAndItsHookLast) {
    CLineCtrl line(kOnTick, kNumberedRows, {115, 0});
    const int x1 = X(1, 0, 0);
    const int x2 = X(5, 2, 0);
    line.SetBounds(m_scene, x1, 340, x2, 340, &m_rows[0]);
    // Asking with the third row still gives the whole line's bounds. The cut to a row happens when
    // the line is drawn.
    ASSERT_EQ(line.GetBounds(m_scene, &m_rows[2]), (platform::Rect{x1, 340, x2, 340}));
    const int c = GlyphWidth(18, 206);

    const std::vector<DrawCommand> first = Drawn(line, &m_rows[0]);
    EXPECT_EQ(GlyphCodes(first), std::vector<int>{206});
    const std::vector<Segment> firstLines = Lines(first);
    // Here the dashes start after the lead glyph's full width, unlike the kind with the upward
    // hook, and run on to the row's right edge because the line continues in the next row.
    ExpectDashes(firstLines, 0, firstLines.size(), x1 + c, 340, RowRight(0));

    const std::vector<DrawCommand> middle = Drawn(line, &m_rows[1]);
    EXPECT_TRUE(GlyphCodes(middle).empty());
    const std::vector<Segment> middleLines = Lines(middle);
    // A row in the middle has neither lead nor hook, so its dashes run from edge to edge.
    ExpectDashes(middleLines, 0, middleLines.size(), RowLeft(1), 340, RowRight(1));

    const std::vector<DrawCommand> last = Drawn(line, &m_rows[2]);
    EXPECT_TRUE(GlyphCodes(last).empty());
    const std::vector<Segment> lastLines = Lines(last);
    ASSERT_GE(lastLines.size(), 3u);
    // In the last row the dashes start again at the row's left edge and stop 9 before the end
    // point, leaving room for the closing dash.
    ExpectDashes(lastLines, 0, lastLines.size() - 2, RowLeft(2), 340, static_cast<int>(x2 - 9.0));
    EXPECT_EQ(lastLines[lastLines.size() - 2], (Segment{{x2 - 6, 340}, {x2, 340}}));
    EXPECT_EQ(lastLines.back(), (Segment{{x2, 340}, {x2, 348}})) << "the hook goes down 8";
}

TEST_F(LineShapeDrawing, ARectangleOverThreeRowsHasItsSidesInItsFirstAndLastRows) {
    CGraphCtrls box(kOnTick, kNumberedRows, {54, 0});
    const int x1 = X(1, 0, 0);
    const int x2 = X(5, 2, 0);
    box.SetBounds(m_scene, x1, 320, x2, 350, &m_rows[0]);
    const int r0 = RowRight(0);
    const int l1 = RowLeft(1);
    const int r1 = RowRight(1);
    const int l2 = RowLeft(2);
    // The first row has the left side and both long edges up to the row's end. The middle row has
    // the long edges alone, and the last row closes them with the right side.
    EXPECT_EQ(Sorted(Lines(Drawn(box, &m_rows[0]))),
              Sorted({{{x1, 320}, {x1, 350}}, {{x1, 320}, {r0, 320}}, {{x1, 350}, {r0, 350}}}));
    EXPECT_EQ(Sorted(Lines(Drawn(box, &m_rows[1]))), Sorted({{{l1, 320}, {r1, 320}}, {{l1, 350}, {r1, 350}}}));
    EXPECT_EQ(Sorted(Lines(Drawn(box, &m_rows[2]))),
              Sorted({{{l2, 320}, {x2, 320}}, {{l2, 350}, {x2, 350}}, {{x2, 320}, {x2, 350}}}));
}

TEST_F(LineShapeDrawing, AnOpeningHairpinCutInItsFirstRowEndsAtItsSpreadThere) {
    const int r0 = RowRight(0);
    const int x1 = r0 - 100;
    // The hairpin starts 100 pixels before the row's end, so the row has to be at least that wide
    // for the start to lie in it.
    ASSERT_GE(x1, RowLeft(0));
    CGraphCtrls hairpin(kOnTick, kNumberedRows, {87, 0});
    hairpin.SetBounds(m_scene, x1, 320, x1 + 200, 340, &m_rows[0]);
    // The row's end cuts the 200 pixel hairpin at its half. Its legs spread 10 pixels each way
    // over the full length, so at 100 they have reached 5: 325 and 335 about the middle at 330.
    EXPECT_EQ(Lines(Drawn(hairpin, &m_rows[0])),
              (std::vector<Segment>{{{x1, 330}, {r0, 325}}, {{x1, 330}, {r0, 335}}}));

    // Whole, its legs open from the middle of its left edge to its right corners.
    EXPECT_EQ(Lines(DrawnIn(hairpin, {100, 320, 300, 340})),
              (std::vector<Segment>{{{100, 330}, {300, 320}}, {{100, 330}, {300, 340}}}));
}

TEST_F(LineShapeDrawing, AHairpinPairCutInsideItsGapDrawsOnlyItsOpeningHalfInThatRow) {
    const int r0 = RowRight(0);
    const int x1 = r0 - 100;
    // The middle of the pair falls exactly on the row's right edge. The gap reaches 3 pixels to
    // each side of it, so the opening half ends, fully spread, at c - 3, still inside the first
    // row.
    const int c = x1 + 100;
    CGraphCtrls pair(kOnTick, kNumberedRows, {86, 0});
    pair.SetBounds(m_scene, x1, 320, x1 + 200, 340, &m_rows[0]);
    EXPECT_EQ(Sorted(Lines(Drawn(pair, &m_rows[0]))),
              Sorted({{{x1, 330}, {c - 3, 320}}, {{x1, 330}, {c - 3, 340}}}));
    // The next row has the closing half, ending at the middle of the right edge.
    const std::vector<Segment> next = Lines(Drawn(pair, &m_rows[1]));
    // Two legs are required before the loop, since an empty list would pass it without checking
    // anything.
    ASSERT_EQ(next.size(), 2u);
    for (const Segment& leg : next) {
        EXPECT_GE(leg.from.x(), c + 3);
        EXPECT_EQ(leg.to, QPoint(x1 + 200, 330));
    }
}

TEST_F(LineShapeDrawing, TheHBarIsSixteenHighWhenMadePlacedOrRead) {
    CGraphCtrls bar(kOnTick, kNumberedRows, {89, 0});
    EXPECT_FLOAT_EQ(bar.GetLineWidth(), 1.6f);
    EXPECT_EQ(bar.GetHeight(), 16.0);
    // A height of 40 is asked for here, but the bar stays 16 high and its bottom follows from
    // that.
    bar.SetBounds(m_scene, X(1, 0, 0), 300, X(1, 2, 0), 340, &m_rows[0]);
    EXPECT_EQ(bar.GetHeight(), 16.0);
    EXPECT_EQ(bar.GetBottom(m_scene, &m_rows[0]) - bar.GetTop(m_scene, &m_rows[0]), 16.0);

    CGraphCtrls onPage(kOnPage, kNumberedRows, {89, 0});
    onPage.SetBounds(m_scene, 10, 10, 110, 50, nullptr);
    EXPECT_EQ(onPage.GetHeight(), 16.0);

    // Setting the extent directly gets past the fixed height, so that the written data holds 40
    // and reading has something to correct.
    bar.SetExtent(100, 40);
    std::ostringstream os;
    bar.WriteToFile(os, nvtest::InVersion(1200));
    std::istringstream is(os.str());
    const auto read = CGraphCtrls::ReadFromFile(is, nvtest::InVersion(1200));
    ASSERT_TRUE(is);
    EXPECT_EQ(read->GetHeight(), 16.0) << "a stored height of 40 is read as 16";
    // Its whole drawing: the thick bar at the middle, a side at each end.
    EXPECT_EQ(Lines(DrawnIn(bar, {100, 300, 200, 316})),
              (std::vector<Segment>{{{100, 308}, {200, 308}}, {{100, 300}, {100, 316}}, {{200, 300}, {200, 316}}}));
}

// A shape placed smaller than its minimum reaches as far as its minimum width,
// as a click that adds one places it at a point.
TEST_F(LineShapeDrawing, AShapePlacedAtAPointIsAsWideAsItsMinimum) {
    CGraphCtrls box(kOnTick, kNumberedRows, {54, 0});
    // Three pixels off the tick, so the expected left edge also shows that the offset is kept and
    // the shape does not jump to the tick.
    const int x = X(1, 0, 0) + 3;
    box.SetBounds(m_scene, x, 320, x, 320, &m_rows[0]);
    // A width and a height of zero become the minimum of 10 by 6, growing right and down from the
    // point.
    EXPECT_EQ(box.GetBounds(m_scene, &m_rows[0]), (platform::Rect{x, 320, x + 10, 326}));
}

TEST_F(LineShapeDrawing, PlacingKeepsTheAxisOfHorizontalAndVerticalKinds) {
    struct Case {
        const char* what;
        int code;
        std::int32_t pageRole;
        QPointF from, to;
        double width, height;
    };
    // On a tick a horizontal kind drops the height and a vertical one the width. A plain line
    // keeps both with their signs, so one drawn from (260, 340) to (100, 300) is -160 by -40, and
    // a single point stays a point. On the page the axis is not forced.
    const Case cases[] = {
        {"dashed line: horizontal", 115, kOnTick, {100, 300}, {260, 340}, 160, 0},
        {"waves with a top: vertical", 118, kOnTick, {100, 300}, {260, 340}, 0, 40},
        {"plain line: signed, no minimum", 57, kOnTick, {260, 340}, {100, 300}, -160, -40},
        {"plain line: a point", 57, kOnTick, {100, 300}, {100, 300}, 0, 0},
        {"on the page the points stand as given", 115, kOnPage, {100, 300}, {260, 340}, 160, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLineCtrl line(c.pageRole, kNumberedRows, {c.code, 0});
        // Both ends are moved by the x of the first tick, so they lie in the row's area while the
        // distance between them stays as the case gives it.
        line.SetBounds(m_scene, c.from.x() + X(0, 0, 0), c.from.y(), c.to.x() + X(0, 0, 0), c.to.y(), &m_rows[0]);
        EXPECT_EQ(line.GetWidth(), c.width);
        EXPECT_EQ(line.GetHeight(), c.height);
        // Left and right must differ by the signed width, so for a line drawn backwards the right
        // lies left of the left.
        EXPECT_DOUBLE_EQ(line.GetRight(m_scene, &m_rows[0]) - line.GetLeft(m_scene, &m_rows[0]), c.width);
    }
}

} // namespace
