// Tuplet marks and ending brackets: where they stand in score rows and what
// each row draws of them, whole or in pieces across line breaks.
#include "model/TextMeasure.h"
#include "symbols/ArcNCtrl.h"
#include "symbols/BarLineCtrls.h"
#include "tests/render/PainterHost.h"
#include "tests/render/TestRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using gdi::DrawCommand;
using nvtest::DrawnTexts;

constexpr int kBarsPerRow = 2;

// A line of the page from x 100 to 700 whose two bars fill it.
class CLineSystem final : public CScoreRowGeometry {
public:
    CLineSystem(int first, int layoutWidth) : m_first(first), m_layoutWidth(layoutWidth) {}
    int GetLeft() const override { return 100; }
    int GetRight() const override { return 700; }
    int GetFirstBar() const override { return m_first; }
    int GetLeadInWidth() const override { return 0; }
    int GetFirstRowLeadIn() const override { return 0; }
    // The width of the two bars in the grid's own units, against the 600 pixels between left and
    // right; SetUp measures it once and gives every line the same value.
    float GetLayoutWidth() const override { return static_cast<float>(m_layoutWidth); }

private:
    int m_first;
    int m_layoutWidth;
};

// Where a recorded tie piece was clipped: its clip's left and right edges.
struct ClipRange {
    int left;
    int right;
    // Lets EXPECT_EQ compare whole vectors of ranges, so a missing, extra or swapped piece fails
    // as well as a wrong edge.
    friend bool operator==(const ClipRange&, const ClipRange&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace; a
// failure then prints 100..250 instead of raw bytes.
void PrintTo(const ClipRange& range, std::ostream* os) { *os << range.left << ".." << range.right; }

// Ranges come back in drawing order, with the edges cut to whole pixels. A filled path without a
// clip fails the test and adds no range.
std::vector<ClipRange> TieClips(const gdi::CDcState& dc) {
    std::vector<ClipRange> clips;
    for (const DrawCommand& command : nvtest::CommandsOfKind(dc, DrawCommand::Kind::FillPath)) {
        // EXPECT_TRUE does not stop the function, so the check below it is still needed before the
        // optional is read.
        EXPECT_TRUE(command.pathClip.has_value());
        if (command.pathClip)
            clips.push_back({static_cast<int>(command.pathClip->left()), static_cast<int>(command.pathClip->right())});
    }
    return clips;
}

// The lines drawn, as (x1, y1)-(x2, y2).
std::vector<std::array<int, 4>> LineEnds(const gdi::CDcState& dc) {
    // The order of the lines is the order of drawing, and each line keeps its direction: callers
    // comparing whole lists depend on both.
    std::vector<std::array<int, 4>> lines;
    for (const DrawCommand& command : nvtest::CommandsOfKind(dc, DrawCommand::Kind::Line))
        lines.push_back({command.pos.x(), command.pos.y(), command.end.x(), command.end.y()});
    return lines;
}

// Each row keeps a pointer into m_systems, so neither vector may grow or be reordered after SetUp.
class TupletEndingMarks : public nvtest::PainterTest {
protected:
    void SetUp() override {
        // The base fixture goes first, because the grid and scene used below belong to it.
        nvtest::PainterTest::SetUp();
        // Three lines of two bars each, as the page lays them out.
        const int width = Grid().GetPointOffset(kBarsPerRow, 0, 0, 0, CMeasureInfo::kMeasureEdge);
        for (int line = 0; line < 3; ++line) {
            m_systems.emplace_back(line * kBarsPerRow, width);
            nvtest::CTestSymbolRow row;
            row.firstBar = line * kBarsPerRow;
            row.barCount = kBarsPerRow;
            m_rows.push_back(row);
        }
        // The pointers are set only once all three systems exist. Set in the loop above, they
        // could dangle, since a later emplace_back may move the earlier elements.
        for (std::size_t line = 0; line < m_rows.size(); ++line)
            m_rows[line].system = &m_systems[line];
    }

    // A line outside 0 to 2 throws from at() instead of reading past the vector.
    const nvtest::CTestSymbolRow& Row(int line) const { return m_rows.at(static_cast<std::size_t>(line)); }
    // The x of a grid point as the given line lays it out; without a beat and split it is the
    // first grid point of the measure.
    int RowX(int line, int measure, int beat = 0, int split = 0) {
        return MeasureBeatStepToX(Grid(), measure, beat, split, &m_systems.at(static_cast<std::size_t>(line)),
                                  kScrollViewOriginX, Context().XScale());
    }
    int BarX(int line, int measure) {
        return MeasureToX(Grid(), measure, &m_systems.at(static_cast<std::size_t>(line)), kScrollViewOriginX,
                          Context().XScale());
    }

    // A tuplet mark of no track from one grid point to another, 20 pixels high.
    CArcNCtrl Tuplet(int fromTick, int toTick, int shape = CArcNCtrl::kArc) {
        CArcNCtrl mark(kOnTick, kNumberedRows, shape, 0);
        mark.SetTrackIndex(-1);
        mark.SetTick(fromTick);
        mark.SetEndTick(toTick);
        mark.SetYOffset(-40);
        mark.SetExtent(10, 20);
        return mark;
    }
    // Placed just like Tuplet, but the kind comes from the style's code: the last test builds the
    // same class with another code and gets a mark that draws nothing.
    CBarLineCtrls Ending(int fromTick, int toTick) {
        CBarLineCtrls mark(kOnTick, kNumberedRows, NewSymbolStyle{CBarLineCtrls::kEndingCode, 0});
        mark.SetTrackIndex(-1);
        mark.SetTick(fromTick);
        mark.SetEndTick(toTick);
        mark.SetYOffset(-40);
        mark.SetExtent(10, 20);
        return mark;
    }

    std::vector<CLineSystem> m_systems;
    std::vector<nvtest::CTestSymbolRow> m_rows;
};

// Half the length beside the number, as the mark cuts its arc.
int HalfLength(const CArcNCtrl& mark, const platform::Rect& bounds) {
    CScoreFont font = mark.GetFont();
    const QSize text = MeasureTextExtent(nullptr, font.Font(), mark.GetText());
    // Two pixels stay free on each side of the number. Bounds 100 wide with a text of 10 give 50 -
    // 5 - 2 = 43. A text wider than the bounds gives a negative length: 10 wide with a text of 40
    // gives 5 - 20 - 2 = -17.
    return static_cast<int>((bounds.right - bounds.left) * 0.5 - text.width() * 0.5 - 2);
}

TEST_F(TupletEndingMarks, AnArcDrawsThePiecesOfEachRowItMeets) {
    // A mark from the second bar of the first line to the first bar of the
    // third: it starts in the first row, passes the second and ends in the third.
    CArcNCtrl across = Tuplet(Tick(1, 2, 0), Tick(4, 1, 0));
    // The expected ranges have no term for the line width, so a thicker arc must be clipped at the
    // same places.
    across.SetLineWidth(3);
    CArcNCtrl inside = Tuplet(Tick(0, 1, 0), Tick(1, 2, 0));
    // Marks over one line break whose number stands in the first row, and in
    // the second.
    CArcNCtrl mostlyFirst = Tuplet(Tick(0, 0, 0), Tick(2, 1, 0));
    // Only the last beat of measure 1 lies in the first row, so the middle of the mark, where the
    // number stands, falls in the second. The mark above is the reverse: two full measures before
    // the break and one beat after it.
    CArcNCtrl mostlySecond = Tuplet(Tick(1, 3, 0), Tick(3, 2, 0));

    struct Case {
        const char* what;
        const CArcNCtrl* mark;
        int line;
        // The clip ranges of the pieces, from the mark's bounds l, r, its half
        // length's ends w and v and the row's edges L and R.
        std::function<std::vector<ClipRange>(int l, int r, int w, int v, int L, int R)> clips;
        // Whether this row draws the number; a mark shows it in just one of the rows it crosses.
        bool number;
    };
    // The painter clips part 1 from the curve's left end, part 3 from 3 pixels
    // before its clip x to the curve's right end.
    const Case cases[] = {
        {"inside", &inside, 0,
         [](int l, int r, int w, int v, int, int) {
             return std::vector<ClipRange>{{l, w}, {v - 3, r}};
         },
         true},
        {"first row: the left half cut at the row's end", &across, 0,
         [](int l, int, int, int, int, int R) {
             // The number stands in a later row, so nothing is left out for it and one piece runs
             // up to the row's edge.
             return std::vector<ClipRange>{{l, R}};
         },
         false},
        {"passing through: the middle on both sides of the number", &across, 1,
         [](int, int, int w, int v, int L, int R) {
             // Neither piece reaches an end of the curve. The right one therefore starts at v
             // itself, without the 3 pixels that a piece running to the curve's right end begins
             // early.
             return std::vector<ClipRange>{{L, w}, {v, R}};
         },
         true},
        {"last row: the right half from the row's start", &across, 2,
         [](int, int r, int, int, int L, int) {
             // This piece does run to the curve's right end, so the 3 pixels come off the row's
             // edge and the clip starts left of the row.
             return std::vector<ClipRange>{{L - 3, r}};
         },
         false},
        {"first row holding the number: the right half cut at the row's end", &mostlyFirst, 0,
         [](int l, int, int w, int v, int, int R) {
             return std::vector<ClipRange>{{l, w}, {v, R}};
         },
         true},
        {"last row holding the number: the left half from the row's start", &mostlySecond, 1,
         [](int, int r, int w, int v, int L, int) {
             return std::vector<ClipRange>{{L, w}, {v - 3, r}};
         },
         true},
        {"outside", &inside, 2, [](int, int, int, int, int, int) { return std::vector<ClipRange>{}; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works on a copy, so the mark shared by three cases starts every time in the
        // state it was built in.
        CArcNCtrl mark = *c.mark;
        const platform::Rect bounds = mark.GetBounds(m_scene, &Row(c.line));
        const int m = HalfLength(mark, bounds);
        // The row's edges: the first grid point of its first measure, and one pixel before the bar
        // line that closes its last.
        const int L = RowX(c.line, c.line * kBarsPerRow);
        const int R = BarX(c.line, (c.line + 1) * kBarsPerRow) - 1;
        gdi::CDcState dc;
        mark.Draw(m_scene, dc, &Row(c.line));
        // w and v lie m pixels in from either bound. With bounds 100 wide and m = 43 they are l +
        // 43 and l + 57, a gap of 14 for a number 10 wide.
        EXPECT_EQ(TieClips(dc), c.clips(bounds.left, bounds.right, bounds.left + m, bounds.right - m, L, R));
        EXPECT_EQ(DrawnTexts(dc), c.number ? std::vector<QString>{QStringLiteral("3")} : std::vector<QString>{});
        for (const DrawCommand& piece : nvtest::CommandsOfKind(dc, DrawCommand::Kind::FillPath))
            EXPECT_EQ(piece.colour, mark.GetColor()) << "the plain colour";
    }
}

TEST_F(TupletEndingMarks, AnArcNarrowerThanItsNumberReversesItsClips) {
    CArcNCtrl mark = Tuplet(Tick(0, 0, 0), Tick(0, 0, 0));
    mark.SetText(QStringLiteral("12345"));
    const platform::Rect narrow{200, 100, 210, 120};
    // The width of the text depends on the installed font, so this first makes sure that the
    // number really is wider than the 10 pixels.
    ASSERT_LT(HalfLength(mark, narrow), 0);
    gdi::CDcState dc;
    mark.DrawInRect(m_scene, dc, narrow);
    const std::vector<ClipRange> clips = TieClips(dc);
    ASSERT_EQ(clips.size(), 2u);
    const int m = HalfLength(mark, narrow);
    // With m = -17 the left clip would be 200..183 and the right one 224..210. Both pieces are
    // still issued, and the number is drawn between them.
    EXPECT_EQ(clips[0], (ClipRange{200, 200 + m})) << "the left half ends before it starts";
    EXPECT_EQ(clips[1], (ClipRange{210 - m - 3, 210}));
    EXPECT_EQ(DrawnTexts(dc), std::vector<QString>{QStringLiteral("12345")});
}

TEST_F(TupletEndingMarks, ABracketDrawsOnePixelLinesWithHooksAndNeverGrowsWhileDrawn) {
    // Right-end offset 10 in a bracket 12 pixels high: hooks of 2 pixels.
    CArcNCtrl mark = Tuplet(Tick(0, 0, 0), Tick(1, 0, 0), CArcNCtrl::kBracket);
    mark.SetRightEndOffset(10);
    mark.SetLineWidth(3);
    mark.SetExtent(100, 12);
    const platform::Rect rect{100, 50, 200, 62};
    const int m = HalfLength(mark, rect);
    struct Case {
        const char* what;
        int openUpward;
        int offset;
        // In drawing order: the left half, the right half, the left hook, the right hook. The
        // halves stop at the gap for the number.
        std::vector<std::array<int, 4>> lines;
    };
    // The height of the sloping line at x, over the rectangle's width of 100. Integer division
    // cuts toward zero: from 60 to 50 at x 143 it is 60 - 430 / 100 = 56, not 55.7.
    const auto y = [&](int from, int to, int x) { return from + (to - from) * (x - 100) / 100; };
    const Case cases[] = {
        {"open downward, right end higher", 0, 10,
         {{100, 60, 100 + m, y(60, 50, 100 + m)}, {200 - m, y(60, 50, 200 - m), 200, 50}, {100, 60, 100, 62},
          {200, 50, 200, 52}}},
        {"open upward, right end higher", 1, 10,
         {{100, 62, 100 + m, y(62, 52, 100 + m)}, {200 - m, y(62, 52, 200 - m), 200, 52}, {100, 62, 100, 60},
          {200, 52, 200, 50}}},
        {"open downward, right end lower", 0, -10,
         {{100, 50, 100 + m, y(50, 60, 100 + m)}, {200 - m, y(50, 60, 200 - m), 200, 60}, {100, 50, 100, 52},
          {200, 60, 200, 62}}},
    };
    // The offset takes 10 of the 12 pixels of height, leaving 2 for the hooks. Open downward, the
    // line goes from 60 to 50 and the hooks end at 62 and 52; open upward it lies 2 pixels lower
    // and the hooks point up. A negative offset swaps the heights of the ends.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mark.SetOpenUpward(c.openUpward);
        mark.SetRightEndOffset(c.offset);
        gdi::CDcState dc;
        mark.DrawInRect(m_scene, dc, rect);
        EXPECT_EQ(LineEnds(dc), c.lines);
        EXPECT_TRUE(nvtest::CommandsOfKind(dc, DrawCommand::Kind::FillPath).empty());
        EXPECT_EQ(DrawnTexts(dc), std::vector<QString>{QStringLiteral("3")});
        // Hooks of 2 pixels would make SetBounds raise the bracket, as the next test shows;
        // drawing must not do so, or a repaint would change the score.
        EXPECT_EQ(mark.GetHeight(), 12) << "drawing leaves the stored size";
    }

    // Drawn in a row, it stays as placed too.
    gdi::CDcState dc;
    mark.Draw(m_scene, dc, &Row(0));
    EXPECT_EQ(mark.GetHeight(), 12);
}

TEST_F(TupletEndingMarks, PlacingABracketTooLowForItsHooksRaisesIt) {
    CArcNCtrl bracket = Tuplet(0, 0, CArcNCtrl::kBracket);
    bracket.SetRightEndOffset(10);
    // SetBounds takes pixel edges and turns the x values back into ticks, so the mark built at
    // tick 0 gets a new end tick here.
    bracket.SetBounds(m_scene, RowX(0, 0), 300, RowX(0, 1), 312, &Row(0));
    // At height 12 the hooks are 12 - 10 = 2 pixels, too short; one step gives 15 - 10 = 5, which
    // is enough.
    EXPECT_EQ(bracket.GetHeight(), 15) << "grown by 3 pixels until its hooks are longer than 3";
    EXPECT_EQ(bracket.GetTick(), Tick(0, 0, 0));
    EXPECT_EQ(bracket.GetEndTick(), Tick(1, 0, 0));

    CArcNCtrl arc = Tuplet(0, 0);
    arc.SetRightEndOffset(10);
    arc.SetBounds(m_scene, RowX(0, 0), 300, RowX(0, 1), 312, &Row(0));
    EXPECT_EQ(arc.GetHeight(), 12) << "an arc has no hooks";
    // A rectangle of 3 by 2 pixels, below the minimum in both directions, so each size is raised
    // on its own.
    arc.SetBounds(m_scene, RowX(0, 0), 300, RowX(0, 0) + 3, 302, &Row(0));
    EXPECT_EQ(arc.GetWidth(), 10);
    EXPECT_EQ(arc.GetHeight(), 6) << "the minimum size";
}

TEST_F(TupletEndingMarks, AnEndingSitsInsideTheBarLinesOfItsMeasureStartsWithoutRewritingItsOffsets) {
    struct Case {
        const char* what;
        int from;
        int to;
        int left;
        int right;
    };
    // An end on a measure start, or on the last split before one, snaps to one pixel inside the
    // bar line and ignores the offsets. Only the ends between grid points add them: grid x + 5 + 1
    // on the left, grid x + 7 - 1 on the right.
    const Case cases[] = {
        {"a measure start to the next measure's start", Tick(1, 0, 0), Tick(2, 0, 0), BarX(0, 1) + 1,
         BarX(0, 2) - 1},
        {"to the last split of a measure", Tick(0, 0, 0), Tick(0, 3, 7), BarX(0, 0) + 1, BarX(0, 1) - 1},
        {"between grid points", Tick(0, 1, 0), Tick(0, 2, 0), RowX(0, 0, 1) + 5 + 1, RowX(0, 0, 2) + 7 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBarLineCtrls mark = Ending(c.from, c.to);
        // The two offsets differ, so an end that used the other one's offset would show.
        mark.SetXOffset(5);
        mark.SetEndXOffset(7);
        EXPECT_EQ(mark.GetLeft(m_scene, &Row(0)), c.left);
        EXPECT_EQ(mark.GetRight(m_scene, &Row(0)), c.right);
        EXPECT_EQ(mark.GetXOffset(), 5) << "the getters compute only";
        EXPECT_EQ(mark.GetEndXOffset(), 7);
    }
}

TEST_F(TupletEndingMarks, AnEndingDrawsItsPieceInEachRowItMeets) {
    // From the second bar of the first line to the first bar of the third.
    CBarLineCtrls mark = Ending(Tick(1, 2, 0), Tick(4, 2, 0));
    struct Case {
        const char* what;
        int line;
        int style;
        // Which x the line runs between, and the hooks' x (-1 none).
        std::function<std::array<int, 4>(const platform::Rect&, int L, int R)> piece;
        // The text "1." belongs to the row where the ending starts, whatever its hooks.
        bool text;
    };
    const Case cases[] = {
        {"first row", 0, CBarLineCtrls::kBothHooks,
         [](const platform::Rect& b, int, int R) { return std::array<int, 4>{b.left, R, b.left, -1}; }, true},
        {"passing through", 1, CBarLineCtrls::kBothHooks,
         [](const platform::Rect&, int L, int R) { return std::array<int, 4>{L, R, -1, -1}; }, false},
        {"last row", 2, CBarLineCtrls::kBothHooks,
         [](const platform::Rect& b, int L, int) { return std::array<int, 4>{L, b.right, -1, b.right}; }, false},
        {"first row without a left hook", 0, CBarLineCtrls::kNoLeftHook,
         [](const platform::Rect& b, int, int R) { return std::array<int, 4>{b.left, R, -1, -1}; }, true},
        {"last row without a right hook", 2, CBarLineCtrls::kNoRightHook,
         [](const platform::Rect& b, int L, int) { return std::array<int, 4>{L, b.right, -1, -1}; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mark.SetBorderStyle(c.style);
        const platform::Rect b = mark.GetBounds(m_scene, &Row(c.line));
        // Here both row edges are the bar lines themselves, while the arcs stop one pixel before
        // the closing one.
        const auto [from, to, leftHook, rightHook] =
            c.piece(b, BarX(c.line, c.line * kBarsPerRow), BarX(c.line, (c.line + 1) * kBarsPerRow));
        std::vector<std::array<int, 4>> expected;
        // Pen width 1 at the painter's slur thickness 0: the hooks start at the line.
        if (leftHook >= 0)
            expected.push_back({leftHook, b.top, leftHook, b.bottom - 4});
        // The line stands between the hooks because the lists are compared in drawing order: left
        // hook, line, right hook. A hook is there only in the row that holds its end, and only if
        // the style has it.
        expected.push_back({from, b.top, to, b.top});
        if (rightHook >= 0)
            expected.push_back({rightHook, b.top, rightHook, b.bottom - 4});
        gdi::CDcState dc;
        mark.Draw(m_scene, dc, &Row(c.line));
        EXPECT_EQ(LineEnds(dc), expected);
        EXPECT_EQ(DrawnTexts(dc), c.text ? std::vector<QString>{QStringLiteral("1.")} : std::vector<QString>{});
    }

    gdi::CDcState outside;
    Ending(Tick(0, 0, 0), Tick(1, 0, 0)).Draw(m_scene, outside, &Row(2));
    EXPECT_TRUE(outside.Commands().empty());
}

TEST_F(TupletEndingMarks, AWholeEndingDrawsItsStyleAndItsOwnFont) {
    const platform::Rect rect{100, 50, 300, 70};
    struct Case {
        const char* what;
        int style;
        int lines;
    };
    for (const Case& c :
         {Case{"both hooks", CBarLineCtrls::kBothHooks, 3}, Case{"no right hook", CBarLineCtrls::kNoRightHook, 2},
          Case{"no left hook", CBarLineCtrls::kNoLeftHook, 2}}) {
        SCOPED_TRACE(c.what);
        CBarLineCtrls mark = Ending(0, 0);
        mark.SetBorderStyle(c.style);
        gdi::CDcState dc;
        mark.DrawInRect(m_scene, dc, rect);
        const auto lines = LineEnds(dc);
        // The total is checked along with the counts below, so a line at some other place cannot
        // slip through.
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::array<int, 4>{100, 50, 300, 50}), 1);
        // The hooks end 4 pixels above the bottom of the rectangle: 70 - 4 = 66.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::array<int, 4>{100, 50, 100, 66}),
                  c.style == CBarLineCtrls::kNoLeftHook ? 0 : 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::array<int, 4>{300, 50, 300, 66}),
                  c.style == CBarLineCtrls::kNoRightHook ? 0 : 1);
    }

    struct FontCase {
        const char* what;
        // Without a value the mark keeps the font it was built with.
        std::optional<QString> face;
        int selected;
        QString drawnFace;
        // The expected colour of the text, with red in the lowest byte: 0x00FF0000 is blue.
        // Selecting changes the text's colour but not that of the bracket.
        std::uint32_t colour;
    };
    const FontCase fonts[] = {
        {"the default font", std::nullopt, 0, QStringLiteral("宋体"), 0x00000080},
        {"a chosen font", QStringLiteral("DejaVu Serif"), 0, QStringLiteral("DejaVu Serif"), 0x00000080},
        {"selected: blue", QStringLiteral("DejaVu Serif"), 1, QStringLiteral("DejaVu Serif"), 0x00FF0000},
    };
    for (const FontCase& c : fonts) {
        SCOPED_TRACE(c.what);
        CBarLineCtrls mark = Ending(0, 0);
        if (c.face) {
            CScoreFont font(1.0f);
            font.Describe(CScoreFont::PlainDescription(*c.face, 20));
            mark.SetFont(font);
        }
        mark.SetColor(0x00000080);
        mark.SetSelected(m_scene, c.selected != 0);
        gdi::CDcState dc;
        mark.DrawInRect(m_scene, dc, rect);
        const auto texts = nvtest::CommandsOfKind(dc, DrawCommand::Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].face, c.drawnFace);
        EXPECT_EQ(texts[0].colour, c.colour);
        // The bracket's three lines come first, the handles of a selected mark after them.
        const auto lines = nvtest::CommandsOfKind(dc, DrawCommand::Kind::Line);
        // The handles add 16 lines of their own, so the loop below looks at the first three only.
        ASSERT_EQ(lines.size(), c.selected != 0 ? 3u + 16u : 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(lines[i].colour, 0x00000080u) << "the lines keep the mark's colour";
    }
}

TEST_F(TupletEndingMarks, OnlyTheEndingEntrysMarksDrawAndEdit) {
    // The same class with a code other than the ending's: it can be built, but drawing it in a
    // rectangle that shows a full ending above records nothing.
    CBarLineCtrls other(kOnTick, kNumberedRows, NewSymbolStyle{70, 0});
    other.SetTrackIndex(-1);
    gdi::CDcState dc;
    other.DrawInRect(m_scene, dc, {100, 50, 300, 70});
    EXPECT_TRUE(dc.Commands().empty());
    // The call returns 0 and no dialog request reaches the scene.
    EXPECT_EQ(other.EditProperties(m_scene, nullptr, 1), 0);
    EXPECT_TRUE(m_scene.propertyDialogSymbols.empty());
}

} // namespace
