/*
 * Checks where and how the painter and CStaffElements draw the parts of a staff: bar lines with
 * their marks and repeat dots, staff lines, clefs, key signatures, note heads, ledger lines,
 * accidentals, rests, dots and flags. A test usually draws into a fresh gdi::CDcState, which
 * records each drawing call as a command, then compares the recorded codes, positions and colours
 * with worked-out numbers. The bar line shapes are painted into an image instead and their dark
 * pixels counted. Both fixtures share one song with one track and a 4/4 grid, and the grid has to
 * be rebuilt after a key change before anything is drawn from it.
 */
#include "render/NotationPainter.h"

#include "model/Clef.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "model/TimeGrid.h"
#include "tests/render/GlyphImages.h"
#include "tests/render/PainterFixture.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/SharedPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using gdi::DrawCommand;

// Fixture with one track of a known note colour and a grid whose key has no accidentals. Tests
// that need another key call SetKey again.
class StaffElements : public nvtest::PainterFixture {
protected:
    // The base set-up has to run first, because the rest of this method reaches into the document
    // that the base fixture holds.
    void SetUp() override {
        PainterFixture::SetUp();
        m_track = &nvtest::AddTrack(Song());
        // A colour that is neither black nor white, so the key signature test can tell that
        // accidentals take it from the track.
        m_track->Settings().SetNoteColor(0x00224466);
        SetKey(0);
    }

    CMusicScore& Song() { return document.Song(); }
    // The builder is a temporary, so the measure info it refers to has to outlive it. The tests
    // count on that: they change the grid through one call and see the change through the next.
    CMeasureInfo& Grid() { return CSongBuilder(Song()).MeasureInfo(); }
    // Rebuilds the grid for a key in 4/4, with positions updated last, after the measure count and
    // step widths are in place. The size of the key is its number of accidentals: 3 gives three,
    // -7 gives seven.
    void SetKey(int key) {
        Grid().ResetMeterKey(key, 4, 4);
        Grid().UpdateMeasureCount(1, 8);
        Grid().ResetStepWidths(0);
        Grid().UpdatePositions();
    }

    // Keeps the commands in the order they were drawn, which the tests use to tell them apart: in
    // a note's texts index 0 is the head, and accidentals or dots follow. The result is a copy and
    // doesn't depend on the context staying alive.
    static std::vector<DrawCommand> OfKind(const gdi::CDcState& dc, DrawCommand::Kind kind) {
        std::vector<DrawCommand> found;
        std::copy_if(dc.Commands().begin(), dc.Commands().end(), std::back_inserter(found),
                     [kind](const DrawCommand& command) { return command.kind == kind; });
        return found;
    }
    static std::vector<int> Codes(const gdi::CDcState& dc) {
        std::vector<int> codes;
        for (const DrawCommand& text : OfKind(dc, DrawCommand::Kind::Text))
            codes.push_back(text.code);
        return codes;
    }
    // Measures on a throwaway context, so nothing is added to the commands under test. Expected
    // text positions are a baseline y minus this ascent, since a recorded position is the top of
    // the text.
    int Ascent(int slot) {
        gdi::CDcState dc;
        return painter.GetFontAscent(&dc, painter.Font(slot));
    }

    // Points into the song, which owns the track. It is set anew by each SetUp.
    midi::CMidiTrack* m_track = nullptr;
};

// Runs of dark pixels along one row of an image: (first x, width).
std::vector<std::pair<int, int>> DarkRuns(const QImage& image, int y) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        // Grey levels of 128 and above count as background, so a faint edge pixel doesn't widen a
        // run.
        if (qGray(image.pixel(x, y)) >= 128)
            continue;
        // A pixel extends the last run when it comes right after it: the run (37, 3) covers 37 to
        // 39, so x = 40 makes it (37, 4), while x = 41 starts a new run.
        if (!runs.empty() && runs.back().first + runs.back().second == x)
            ++runs.back().second;
        else
            runs.emplace_back(x, 1);
    }
    return runs;
}

// Runs are listed from left to right, the order in which DarkRuns finds them, with x in image
// pixels.
struct BarLineCase {
    int kind;
    std::vector<std::pair<int, int>> runs;
};

// With x = 40 a double repeat gives a thin line at 36, a thick one over 39 to 41 and a thin one at
// 44. A start repeat has the same lines as thick-thin and an end repeat the same as final, because
// DrawBarLine leaves the repeat dots to DrawMeasureBarLine. Row 40 lies halfway down the line,
// clear of its ends.
TEST_F(StaffElements, EachBarLineKindDrawsItsThinAndThickLines) {
    constexpr int x = 40;
    for (const BarLineCase& c : {BarLineCase{kBarLineSingle, {{x, 1}}},
                                 BarLineCase{kBarLineDoubleThin, {{x - 2, 1}, {x + 2, 1}}},
                                 BarLineCase{kBarLineThickThin, {{x - 3, 3}, {x + 2, 1}}},
                                 BarLineCase{kBarLineStartRepeat, {{x - 3, 3}, {x + 2, 1}}},
                                 BarLineCase{kBarLineFinal, {{x - 2, 1}, {x + 1, 3}}},
                                 BarLineCase{kBarLineEndRepeat, {{x - 2, 1}, {x + 1, 3}}},
                                 BarLineCase{kBarLineDoubleRepeat, {{x - 4, 1}, {x - 1, 3}, {x + 4, 1}}},
                                 BarLineCase{kBarLineNone, {}}, BarLineCase{kBarLineFirstMark, {}}}) {
        const QImage image = Paint(80, 80, [&](gdi::CDcState& dc) { painter.DrawBarLine(&dc, x, 10, 70, c.kind, 0); });
        EXPECT_EQ(DarkRuns(image, 40), c.runs) << c.kind;
    }
}

// The dashed line covers 60 rows, so a count between 20 and 50 rules out both a solid line and an
// empty one without fixing the dash pattern.
TEST_F(StaffElements, ADashedBarLineLeavesGapsAndBarLinesKeepTheDcsPen) {
    const QImage image =
        Paint(80, 80, [&](gdi::CDcState& dc) { painter.DrawBarLine(&dc, 40, 10, 70, kBarLineDashed, 0); });
    int dark = 0;
    for (int y = 10; y < 70; ++y)
        dark += qGray(image.pixel(40, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 20);
    EXPECT_LT(dark, 50);
    for (const int kind : {kBarLineNone, kBarLineFirstMark, kBarLineFinal}) {
        gdi::CDcState dc;
        // A thick red pen is easy to tell from one the painter would choose, so a pen left behind
        // shows up. It must also be kept by the kinds that draw nothing.
        const QPen pen(Qt::red, 5);
        dc.SelectPen(pen);
        painter.DrawBarLine(&dc, 40, 10, 70, kind, 0x000000FF);
        EXPECT_EQ(dc.CurrentPen(), pen) << kind;
        EXPECT_EQ(OfKind(dc, DrawCommand::Kind::Line).size(), kind == kBarLineFinal ? 2u : 0u) << kind;
        // Equal counts mean that the bar line recorded nothing but lines, with no text among them.
        EXPECT_EQ(dc.Commands().size(), OfKind(dc, DrawCommand::Kind::Line).size()) << kind;
        for (const DrawCommand& line : dc.Commands())
            EXPECT_EQ(line.colour, 0x000000FFu);
    }
}

// A measure without an entry in the grid's bar lines gets a single line and mark -1, which stands
// for no mark. Once an entry for measure 3 is added, its kind and mark are returned instead.
TEST_F(StaffElements, TheBarGridGivesEachMeasuresBarLine) {
    int kind = 0;
    // Starts at 0 so that the -1 expected below shows that the call wrote it.
    int mark = 0;
    CStaffElements(Context()).GetMeasureBarLine(3, kind, mark);
    EXPECT_EQ(kind, kBarLineSingle);
    EXPECT_EQ(mark, -1);
    Grid().GetBarLines().push_back({3, kBarLineEndRepeat, 201});
    CStaffElements(Context()).GetMeasureBarLine(3, kind, mark);
    EXPECT_EQ(kind, kBarLineEndRepeat);
    EXPECT_EQ(mark, 201);
}

// The limit is exclusive and counts in preview mode alone: with 12 as the last measure, 11 is
// drawn while 12 and 13 are not, yet 12 is drawn once preview is off.
TEST_F(StaffElements, WhilePreviewingBarLinesFromTheLastMeasureToDrawOnAreLeftOut) {
    struct LimitCase {
        int preview;
        int measure;
        bool drawn;
    };
    state.SetLastMeasureToDraw(12);
    for (const LimitCase c : {LimitCase{1, 11, true}, LimitCase{1, 12, false}, LimitCase{1, 13, false},
                              LimitCase{0, 12, true}}) {
        global.Work().SetPreviewMode(c.preview);
        gdi::CDcState dc;
        CStaffElements(Context()).DrawMeasureBarLine(dc, 100, 132, BarLinePlacement{c.measure, 50, kBarLineSingle, -1},
                                                     {}, 0);
        EXPECT_EQ(!dc.Commands().empty(), c.drawn) << c.preview << " " << c.measure;
        // The painter's depth has to be back at 0 after a bar line that was left out as well as
        // after one that was drawn.
        EXPECT_EQ(painter.BracketDepth(), 0);
    }
}

// Marks 198 and 199 go 5 pixels under the staff's bottom at 132. Marks 201 and 205 go above it,
// their lower edge 4 pixels over the top at 100. The bar line gets another colour than black, so a
// mark that took it over would fail.
TEST_F(StaffElements, MarksStandCentredUnderOrOverTheStaffInBlack) {
    gdi::CDcState measure;
    // Measuring with the mark font itself keeps the expected places right whatever size the glyphs
    // have.
    measure.SelectFont(painter.Font(CNotationPainter::kBarMarkFont).Font());
    struct MarkCase {
        int mark;
        bool below;
    };
    for (const MarkCase c : {MarkCase{199, true}, MarkCase{198, true}, MarkCase{201, false}, MarkCase{205, false}}) {
        const QSize size = measure.TextExtent(GlyphCodeToString(c.mark));
        gdi::CDcState dc;
        CStaffElements(Context()).DrawMeasureBarLine(dc, 100, 132, BarLinePlacement{2, 50, kBarLineSingle, c.mark}, {},
                                                     0x000000FF);
        const std::vector<DrawCommand> texts = OfKind(dc, DrawCommand::Kind::Text);
        ASSERT_EQ(texts.size(), 1u) << c.mark;
        EXPECT_EQ(texts[0].code, c.mark);
        EXPECT_EQ(texts[0].face, QStringLiteral("Notavera Symbol"));
        EXPECT_EQ(texts[0].colour, 0u) << "marks are black";
        EXPECT_EQ(texts[0].pos.x(), 50 - size.width() / 2) << c.mark;
        EXPECT_EQ(texts[0].pos.y(), c.below ? 132 + 5 : 100 - size.height() - 4) << c.mark;
    }
}

// The dots are one ':' glyph per staff and side, placed 16 pixels above the staff's y. A double
// repeat at x = 50 on the staff at 100 gives (36, 84) and then (53, 84). The staff at 160 has its
// flag off and gets none.
TEST_F(StaffElements, RepeatDotsStandOnEveryStaffThatShowsThem) {
    const BarLineStaffPair staves[] = {{BarLineStaff{100, true}, BarLineStaff{160, false}},
                                       {BarLineStaff{220, true}, BarLineStaff{280, true}}};
    struct DotsCase {
        int kind;
        std::vector<int> dx;
    };
    for (const DotsCase& c : {DotsCase{kBarLineStartRepeat, {1}}, DotsCase{kBarLineEndRepeat, {-12}},
                              DotsCase{kBarLineDoubleRepeat, {-14, 3}}, DotsCase{kBarLineFinal, {}}}) {
        gdi::CDcState dc;
        CStaffElements(Context()).DrawMeasureBarLine(dc, 84, 300, BarLinePlacement{1, 50, c.kind, -1}, staves, 0);
        std::vector<QPoint> expected;
        // The nesting follows the drawing order, staff by staff and left before right, because the
        // two lists are compared element by element.
        for (const int y : {100, 220, 280})
            for (const int dx : c.dx)
                expected.emplace_back(50 + dx, y - 16);
        std::vector<QPoint> drawn;
        for (const DrawCommand& text : OfKind(dc, DrawCommand::Kind::Text)) {
            EXPECT_EQ(text.code, ':');
            EXPECT_EQ(text.face, QStringLiteral("Notavera CHWJP4C"));
            drawn.push_back(text.pos);
        }
        EXPECT_EQ(drawn, expected) << c.kind;
    }
}

// The offset of 40 is taken from each y of the staff: the line from 140 to 172 is drawn from 100
// to 132, and the dots, based on 150, land at 94. Unlike the marks of DrawMeasureBarLine, this
// mark takes the staff's colour.
TEST_F(StaffElements, AColouredBarLineDrawsInItsStaffsColourAboveTheOffset) {
    gdi::CDcState dc;
    dc.SetTextColor(0x00ABCDEF);
    CStaffElements(Context()).DrawMeasureBarLineColored(dc, BarLinePlacement{1, 50, kBarLineEndRepeat, 199},
                                                        ColoredBarStaff{140, 172, 150, 0x00336699}, 40);
    const std::vector<DrawCommand> lines = OfKind(dc, DrawCommand::Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pos, QPoint(48, 100));
    EXPECT_EQ(lines[0].end, QPoint(48, 132));
    const std::vector<DrawCommand> texts = OfKind(dc, DrawCommand::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].pos, QPoint(38, 150 - 40 - 16)) << "the dots";
    EXPECT_EQ(texts[1].pos.y(), 132 + 5) << "the mark under the moved staff";
    for (const DrawCommand& command : dc.Commands())
        EXPECT_EQ(command.colour, 0x00336699u);
    // The colour set before the call has to come back, so that later text on the same context
    // isn't tinted.
    EXPECT_EQ(dc.GetTextColor(), 0x00ABCDEFu);
}

// The y passed in is the middle line. With a gap of 8 around 100, five lines run from 84 to 116,
// while percussion keeps the line at 100 alone. A clef value of 7 draws no lines.
TEST_F(StaffElements, StaffLinesAreFiveOrOne) {
    struct LinesCase {
        int clef;
        std::vector<int> ys;
    };
    for (const LinesCase& c : {LinesCase{ClefItem::kTreble, {84, 92, 100, 108, 116}},
                               LinesCase{ClefItem::kTenor, {84, 92, 100, 108, 116}},
                               LinesCase{ClefItem::kPercussion, {100}}, LinesCase{7, {}}}) {
        gdi::CDcState dc;
        painter.DrawStaffLines(&dc, 10, 100, 80, 8, c.clef);
        std::vector<int> ys;
        for (const DrawCommand& line : dc.Commands()) {
            EXPECT_EQ(line.pos.x(), 10);
            EXPECT_EQ(line.end.x(), 90);
            ys.push_back(line.pos.y());
        }
        EXPECT_EQ(ys, c.ys) << c.clef;
    }
}

// The width doesn't go below 50, which leaves room for one accidental. Each further one adds 8:
// three give 50 + 2 * 8 = 66 and seven give 50 + 6 * 8 = 98.
TEST_F(StaffElements, AStaffStartIsWideEnoughForItsKeySignature) {
    struct StartCase {
        int key;
        int accidentals;
        int width;
    };
    for (const StartCase c : {StartCase{0, 0, 50}, StartCase{1, 1, 50}, StartCase{-1, 1, 50}, StartCase{3, 3, 66},
                              StartCase{-7, 7, 98}}) {
        SetKey(c.key);
        gdi::CDcState dc;
        EXPECT_EQ(CStaffElements(Context()).DrawStaffStart(&dc, 20, 200, 120, 8, ClefItem::kTreble, 1, *m_track),
                  c.width)
            << c.key;
        const std::vector<DrawCommand> glyphs = OfKind(dc, DrawCommand::Kind::Text);
        // The clef comes first and the accidentals follow it, hence the one extra glyph and the i
        // + 1 below.
        ASSERT_EQ(static_cast<int>(glyphs.size()), 1 + c.accidentals) << c.key;
        EXPECT_EQ(glyphs[0].code, 38);
        EXPECT_EQ(glyphs[0].pos, QPoint(25, 208 - painter.GetStaffAscent())) << "a treble clef one gap low";
        int glyph = 0;
        std::vector<int> positions;
        // The expected glyph and heights come from CClef, so this test pins how the layout is
        // turned into pixels and not the layout itself.
        CClef::LayoutKeySignature(c.key, ClefItem::kTreble, glyph, positions);
        for (int i = 0; i < c.accidentals; ++i) {
            const DrawCommand& accidental = glyphs[static_cast<std::size_t>(i + 1)];
            EXPECT_EQ(accidental.code, glyph);
            EXPECT_EQ(accidental.face, QStringLiteral("Notavera Staff"));
            // Layout positions count half gaps, so each is 4 pixels at a gap of 8. The first
            // accidental stands 35 pixels from the staff's left edge and the next ones follow 8
            // apart.
            EXPECT_EQ(accidental.pos, QPoint(20 + 35 + 8 * i, 200 + positions[static_cast<std::size_t>(i)] * 4 -
                                                                  painter.GetStaffAscent()))
                << c.key << " " << i;
            EXPECT_EQ(accidental.colour, 0x00224466u) << "the track's note colour";
        }
        EXPECT_EQ(OfKind(dc, DrawCommand::Kind::Line).size(), 5u);
    }
}

// Clef offsets are whole line gaps, positive downwards. A gap of 10 instead of the 8 used above
// shows that they scale: the bass clef sits at 190 and the percussion clef at 210 before the
// ascent is taken off.
TEST_F(StaffElements, ClefsStandByTheLineGap) {
    struct ClefCase {
        int clef;
        int code;
        int gaps;
    };
    for (const ClefCase c : {ClefCase{ClefItem::kBass, 63, -1}, ClefCase{ClefItem::kAlto, 66, 0},
                             ClefCase{ClefItem::kTenor, 66, -1}, ClefCase{ClefItem::kPercussion, 139, 1}}) {
        gdi::CDcState dc;
        CStaffElements(Context()).DrawStaffStart(&dc, 20, 200, 120, 10, c.clef, 1, *m_track);
        const std::vector<DrawCommand> glyphs = OfKind(dc, DrawCommand::Kind::Text);
        ASSERT_FALSE(glyphs.empty());
        EXPECT_EQ(glyphs[0].code, c.code);
        EXPECT_EQ(glyphs[0].pos.y(), 200 + 10 * c.gaps - painter.GetStaffAscent()) << c.clef;
    }
}

// A code of -1 means that this kind is not drawn in this mode, and x is then ignored.
struct AccidentalCase {
    int kind;
    int mode;
    int code;
    int x;
};

// The mode can suppress a kind: 2 disappears in mode 0 and 3 in mode 2. A drawn accidental stands
// 10 pixels left of the x given and 3 above its y, except kind 0, which stands 15 left.
TEST_F(StaffElements, AccidentalsFollowTheirKindAndDisplayMode) {
    CScoreFont& font = painter.Font(CNotationPainter::kAccidentalFont);
    for (const AccidentalCase c : {AccidentalCase{2, 0, -1, 0}, AccidentalCase{2, 1, 212, 90},
                                   AccidentalCase{3, 2, -1, 0}, AccidentalCase{3, 0, 210, 90},
                                   AccidentalCase{1, 0, 211, 90}, AccidentalCase{4, 1, 213, 90},
                                   AccidentalCase{0, 0, 214, 85}}) {
        gdi::CDcState dc;
        // Font and text colour differ from what the accidental uses, so the checks after the call
        // show that both were put back, even when nothing was drawn.
        const QFont before(QStringLiteral("DejaVu Sans"));
        dc.SelectFont(before);
        dc.SetTextColor(0x00FFFFFF);
        painter.DrawAccidental(&dc, 100, 50, 10, c.kind, font, 0x000000AA, c.mode);
        EXPECT_EQ(dc.CurrentFont().font, before);
        EXPECT_EQ(dc.GetTextColor(), 0x00FFFFFFu);
        if (c.code < 0) {
            EXPECT_TRUE(dc.Commands().empty()) << c.kind << " " << c.mode;
            continue;
        }
        ASSERT_EQ(dc.Commands().size(), 1u) << c.kind << " " << c.mode;
        EXPECT_EQ(dc.Commands()[0].code, c.code);
        EXPECT_EQ(dc.Commands()[0].pos, QPoint(c.x, 47));
        EXPECT_EQ(dc.Commands()[0].face, QStringLiteral("Notavera Symbol"));
        EXPECT_EQ(dc.Commands()[0].colour, 0x000000AAu);
    }
}

// Adds ready-made draw requests for notes and rests. A step is half a line gap, 4 pixels, counted
// upwards from the middle line, so step 2 lies at 200 - 8 = 192.
class StaffNotes : public StaffElements {
protected:
    // The request points at the fixture's m_note and doesn't copy it, so a change to m_note made
    // before drawing takes effect even if the request was built earlier.
    StaffNoteDraw Note(int step, int value) {
        StaffNoteDraw draw;
        draw.x = 100;
        draw.y = kMiddle;
        draw.step = step;
        draw.value = value;
        draw.note = &m_note;
        draw.colour = 0x00102030;
        draw.measure = 1;
        return draw;
    }
    // What makes a request a rest is the null note together with a rest code. The value is left
    // for the dots.
    StaffNoteDraw Rest(int code, int value = 0) {
        StaffNoteDraw draw = Note(0, value);
        draw.note = nullptr;
        draw.rest = code;
        return draw;
    }

    static constexpr int kMiddle = 200;
    midi::CNoteOnMessage m_note{0x90, 0, 60, 100, 96};
};

// The staff's outer lines are steps 4 and -4, so 5 still needs no ledger line. Step 7 is a space
// and gets the line at step 6, y = 200 - 24 = 176, while step 8 gets its own line at 168 as well.
// Lines are drawn from the head towards the staff.
TEST_F(StaffNotes, LedgerLinesRunFromTheHeadsLineOrTheLineNextToItsSpace) {
    struct LedgerCase {
        int step;
        std::vector<int> ys;
    };
    for (const LedgerCase& c : {LedgerCase{5, {}}, LedgerCase{6, {176}}, LedgerCase{7, {176}},
                                LedgerCase{8, {168, 176}}, LedgerCase{-5, {}}, LedgerCase{-6, {224}},
                                LedgerCase{-7, {224}}, LedgerCase{-8, {232, 224}}}) {
        gdi::CDcState dc;
        CStaffElements(Context()).DrawStaffNoteHead(&dc, Note(c.step, 0));
        std::vector<int> ys;
        for (const DrawCommand& line : OfKind(dc, DrawCommand::Kind::Line)) {
            EXPECT_EQ(line.pos.x(), 97);
            EXPECT_EQ(line.end.x(), 113);
            ys.push_back(line.pos.y());
        }
        EXPECT_EQ(ys, c.ys) << c.step;
    }
}

// A displaced head moves 10 pixels to the far side of the stem: from 100 to 110 with the stem up,
// to 90 with it down. Value 0 gives head 207, 4 gives 250 and 8 the wider 119, while head types 1
// and 2 keep one glyph whatever the value.
TEST_F(StaffNotes, HeadsFollowTheValueAndTheHeadTypeAndKeepTheirRectangle) {
    struct HeadCase {
        int head;
        int value;
        bool displaced;
        bool up;
        int code;
        int x;
        int width;
    };
    // a cross or diamond head sits one pixel right with the stem up
    for (const HeadCase c :
         {HeadCase{0, 0, false, true, 207, 100, 10}, HeadCase{0, 4, false, true, 250, 100, 10},
          HeadCase{0, 8, false, true, 119, 100, 13}, HeadCase{0, 0, true, true, 207, 110, 10},
          HeadCase{0, 0, true, false, 207, 90, 10}, HeadCase{1, 4, false, true, 192, 101, 10},
          HeadCase{2, 8, false, true, 225, 101, 13}, HeadCase{1, 0, false, false, 192, 100, 10}}) {
        m_note.SetHeadType(c.head);
        StaffNoteDraw draw = Note(2, c.value);
        draw.displaced = c.displaced;
        draw.stemUp = c.up;
        gdi::CDcState dc;
        const platform::Rect head = CStaffElements(Context()).DrawStaffNoteHead(&dc, draw);
        const std::vector<DrawCommand> glyphs = OfKind(dc, DrawCommand::Kind::Text);
        ASSERT_FALSE(glyphs.empty());
        EXPECT_EQ(glyphs[0].code, c.code);
        EXPECT_EQ(glyphs[0].pos, QPoint(c.x, 192 - Ascent(CNotationPainter::kStaffFont)));
        EXPECT_EQ(glyphs[0].colour, 0x00102030u);
        // The returned rectangle leaves out the one-pixel nudge of cross and diamond heads: a
        // glyph drawn at 101 still reports 100 as its left edge. The half width is a whole number,
        // so a head 13 wide spans 186 to 198 vertically.
        const int left = c.x - (c.head != 0 && c.up ? 1 : 0);
        EXPECT_EQ(head, (platform::Rect{left, 192 - c.width / 2, left + c.width, 192 + c.width / 2}))
            << c.value;
    }
}

// The same hidden note is drawn twice and just the preview mode changes between the two, so hiding
// is seen to apply to the preview and not to the normal view.
TEST_F(StaffNotes, AHiddenNoteIsLeftOutOfThePreview) {
    m_note.SetShowNote(0);
    gdi::CDcState shown;
    CStaffElements(Context()).DrawStaffNoteHead(&shown, Note(0, 0));
    EXPECT_FALSE(shown.Commands().empty());
    global.Work().SetPreviewMode(1);
    gdi::CDcState previewed;
    CStaffElements(Context()).DrawStaffNoteHead(&previewed, Note(0, 0));
    EXPECT_TRUE(previewed.Commands().empty());
}

TEST_F(StaffNotes, TheNotesAccidentalStandsLeftOfItsHead) {
    // The raised fourth of C major: F sharp.
    m_note.SetStep(4);
    m_note.SetAccidental(midi::CNoteOnMessage::kSharp);
    gdi::CDcState dc;
    CStaffElements(Context()).DrawStaffNoteHead(&dc, Note(1, 0));
    EXPECT_EQ(Codes(dc), (std::vector<int>{207, 210}));
    // Step 1 puts the head at 196. The accidental is placed from 5 pixels above that, and
    // DrawAccidental lifts it by 3 more and moves it 10 left.
    EXPECT_EQ(OfKind(dc, DrawCommand::Kind::Text)[1].pos, QPoint(90, 196 - 5 - 3));
}

// A head on the percussion staff stands for a drum: the sharp its key would
// take is not drawn, on any other staff it is.
TEST_F(StaffNotes, OnlyThePercussionStaffLeavesTheAccidentalOut) {
    m_note.SetStep(4);
    m_note.SetAccidental(midi::CNoteOnMessage::kSharp);
    struct KindCase {
        int staffKind;
        std::vector<int> codes;
    };
    for (const KindCase& c : {KindCase{ClefItem::kTreble, {207, 210}}, KindCase{ClefItem::kBass, {207, 210}},
                              KindCase{ClefItem::kTenor, {207, 210}}, KindCase{ClefItem::kPercussion, {207}}}) {
        // The note stays the same over the cases and the staff kind alone changes, so a missing
        // 210 can come from nothing else.
        StaffNoteDraw draw = Note(0, 0);
        draw.staffKind = c.staffKind;
        gdi::CDcState dc;
        CStaffElements(Context()).DrawStaffNoteHead(&dc, draw);
        EXPECT_EQ(Codes(dc), c.codes) << c.staffKind;
    }
}

// Codes 4 and 6 draw nothing. Codes 8 and 9 share glyph 238, but 9 is centred over the measure's
// beats, which the second half checks by comparing it with 8 drawn from the same x.
TEST_F(StaffNotes, RestsTakeTheirGlyphAndAWholeBarRestIsCentredInItsMeasure) {
    struct RestCase {
        int code;
        int glyph;
    };
    for (const RestCase c : {RestCase{0, 206}, RestCase{1, 228}, RestCase{2, 197}, RestCase{3, 168},
                             RestCase{7, 183}, RestCase{8, 238}, RestCase{9, 238}, RestCase{6, -1},
                             RestCase{4, -1}}) {
        gdi::CDcState dc;
        CStaffElements(Context()).DrawStaffNoteHead(&dc, Rest(c.code));
        EXPECT_EQ(Codes(dc), c.glyph < 0 ? std::vector<int>{} : std::vector<int>{c.glyph}) << c.code;
    }
    gdi::CDcState whole;
    CStaffElements(Context()).DrawStaffNoteHead(&whole, Rest(8));
    gdi::CDcState bar;
    CStaffElements(Context()).DrawStaffNoteHead(&bar, Rest(9));
    // The scroll view shows grid widths at the zoom times the grid's scale.
    const float scale = Context().GetZoom() * Grid().GetScrollScale();
    const int beats = static_cast<int>(static_cast<float>(Grid().GetBeatsWidth(1)) * scale);
    // Guards the next check: with a very narrow measure the centred rest would hardly move and the
    // comparison would say little.
    ASSERT_GT(beats, 40);
    // The shift is half the beats' width less 7 pixels. One pixel of tolerance absorbs the
    // rounding of the scaled widths to whole pixels.
    EXPECT_NEAR(bar.Commands()[0].pos.x() - whole.Commands()[0].pos.x(), beats / 2 - 7, 1);
    EXPECT_EQ(bar.Commands()[0].pos.y(), whole.Commands()[0].pos.y());
}

// The shift is a code and not a distance: 1 moves the rest down by two line gaps, 2 moves it up by
// one.
TEST_F(StaffNotes, RestShiftsMoveTheRestDownOrUp) {
    std::vector<int> ys;
    for (const int shift : {0, 1, 2}) {
        StaffNoteDraw draw = Rest(0);
        draw.restShift = shift;
        gdi::CDcState dc;
        CStaffElements(Context()).DrawStaffNoteHead(&dc, draw);
        ys.push_back(dc.Commands()[0].pos.y());
    }
    EXPECT_EQ(ys[1] - ys[0], 16);
    EXPECT_EQ(ys[2] - ys[0], -8);
}

// For notes the values 1 and 4 mean one dot, 2 and 5 mean two. A rest takes its dots from 1 and 2,
// and value 4 adds none to it.
TEST_F(StaffNotes, DotsFollowTheValueCode) {
    struct DotCase {
        bool rest;
        int value;
        int dots;
    };
    for (const DotCase c : {DotCase{false, 0, 0}, DotCase{false, 1, 1}, DotCase{false, 4, 1}, DotCase{false, 2, 2},
                            DotCase{false, 5, 2}, DotCase{true, 1, 1}, DotCase{true, 2, 2}, DotCase{true, 4, 0}}) {
        gdi::CDcState dc;
        CStaffElements(Context()).DrawStaffNoteHead(&dc, c.rest ? Rest(0, c.value) : Note(0, c.value));
        const std::vector<int> codes = Codes(dc);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), '.'), c.dots) << c.rest << " " << c.value;
    }
}

TEST_F(StaffNotes, TwoDotsStandTheDoubleDotSpaceApartAndLiftOnASpace) {
    painter.Metrics().DoubleDotSpace = 5.0f;
    StaffNoteDraw draw = Note(1, 2);
    // With this shift the lift depends on the step: a head in a space, step 1, raises its dots by
    // 8 pixels, while one on a line, step 2, raises them by 4.
    draw.dotShift = 1;
    gdi::CDcState dc;
    CStaffElements(Context()).DrawStaffNoteHead(&dc, draw);
    const std::vector<DrawCommand> texts = OfKind(dc, DrawCommand::Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].pos.x() - texts[1].pos.x(), 5);
    EXPECT_EQ(texts[1].pos.y(), texts[0].pos.y() - 8) << "a head on a space lifts its dots a whole 8 pixels";
    draw.step = 2;
    gdi::CDcState online;
    CStaffElements(Context()).DrawStaffNoteHead(&online, draw);
    EXPECT_EQ(OfKind(online, DrawCommand::Kind::Text)[1].pos.y(),
              OfKind(online, DrawCommand::Kind::Text)[0].pos.y() - 4);
}

// A dot stands in the space just right of its head or rest, whatever time the
// dotted value takes, or past what the row says stands beside it.
TEST_F(StaffNotes, DotsStandJustRightOfTheirHead) {
    // The clearance is extra room already taken to the right of the head. The code matters for
    // rests alone, since Note doesn't use it.
    struct DotPlaceCase {
        bool rest;
        int code;
        int value;
        int clearance;
    };
    const double space = 8.0;
    for (const DotPlaceCase c : {DotPlaceCase{false, 0, 1, 0}, DotPlaceCase{false, 0, 2, 0},
                                 DotPlaceCase{false, 0, 4, 0}, DotPlaceCase{true, 0, 1, 0}, DotPlaceCase{true, 1, 1, 0},
                                 DotPlaceCase{true, 2, 2, 0}, DotPlaceCase{true, 3, 1, 0}, DotPlaceCase{false, 0, 1, 10},
                                 DotPlaceCase{false, 0, 2, 6}}) {
        StaffNoteDraw draw = c.rest ? Rest(c.code, c.value) : Note(1, c.value);
        draw.dotClearance = c.clearance;
        gdi::CDcState dc;
        CStaffElements(Context()).DrawStaffNoteHead(&dc, draw);
        const std::vector<DrawCommand> texts = OfKind(dc, DrawCommand::Kind::Text);
        ASSERT_GE(texts.size(), 2u);
        // Ink edges are compared instead of text positions, because a glyph's blank margins would
        // hide how close the dot really stands. Both dots of a double-dotted value must begin
        // within 8 pixels past this edge.
        const double clear = texts[0].ink.right() + c.clearance;
        for (std::size_t i = 1; i < texts.size(); ++i) {
            EXPECT_GT(texts[i].ink.left(), clear) << c.rest << " " << c.code << " " << c.value << " " << c.clearance;
            EXPECT_LT(texts[i].ink.left(), clear + space) << c.rest << " " << c.code << " " << c.value;
        }
    }
}

// The distance runs from the head's width, 10, towards the x where the dotted value ends. If that
// end is 60 pixels away, a ratio of 0.3 gives (60 - 10) * 0.3 + 10 = 25 and a ratio of 1 gives the
// full 60.
TEST_F(StaffNotes, TheDotDistanceFollowsTheRoomOfTheDottedValue) {
    NotationLayout layout = global.Drawing().GetNotationLayout();
    const GridXScale scale = Context().XScale();
    const int x = MeasureBeatStepToX(Grid(), 1, 0, 0, nullptr, kScrollViewOriginX, scale);
    const int tick = MeasureBeatStepToTick(Grid(), 1, 0, 0);
    for (const int level : {0, 1, 2}) {
        // Level 0 is a dotted quarter and each level halves it: at 96 ticks a quarter the levels
        // give 144, 72 and 36 ticks.
        const int dotted = Song().GetPPQ() * 3 / 2 / (level == 0 ? 1 : level * 2);
        const int reach = TickToX(Grid(), tick + dotted, GridRounding::kNearest, nullptr, kScrollViewOriginX, scale);
        for (const float ratio : {0.3f, 1.0f}) {
            layout.dotOffsetX = ratio;
            // The layout was copied out, so a changed ratio has no effect until it is stored back.
            global.Drawing().SetNotationLayout(layout);
            const int expected = static_cast<int>(static_cast<float>(reach - x - 10) * ratio + 10.0f);
            EXPECT_EQ(CStaffElements(Context()).GetDotOffset(x, level, nullptr), expected) << level << " " << ratio;
            // Besides returning the offset, the call leaves it in the painter's metrics.
            EXPECT_EQ(painter.Metrics().DotXOffset, static_cast<float>(expected));
            // The second offset is 2 less than the first but not below 3, so 25 gives 23.
            EXPECT_EQ(CStaffElements(Context()).GetSecondDotOffset(x, level, nullptr), std::max(expected - 2, 3));
        }
    }
}

// Runs without a fixture, since these rules need no song or context. An unlisted head type such as
// 5 falls back to 207 even for value 8, whose normal head is 119. Two dots take one and a half
// times the width of one, 9 for 6, and a count of 3 gives 0.
TEST(StaffGlyphRules, HeadsOffsetsRestPlacesAndDotWidths) {
    EXPECT_EQ(CNotationPainter::GetNoteheadGlyph(0, 3), 250);
    EXPECT_EQ(CNotationPainter::GetNoteheadGlyph(0, 8), 119);
    EXPECT_EQ(CNotationPainter::GetNoteheadGlyph(0, 1), 207);
    EXPECT_EQ(CNotationPainter::GetNoteheadGlyph(1, 8), 192);
    EXPECT_EQ(CNotationPainter::GetNoteheadGlyph(2, 0), 225);
    EXPECT_EQ(CNotationPainter::GetNoteheadGlyph(5, 8), 207);
    EXPECT_EQ(CNotationPainter::GetNoteheadOffset(192, true), QPoint(1, -5));
    EXPECT_EQ(CNotationPainter::GetNoteheadOffset(226, true), QPoint(1, 0));
    EXPECT_EQ(CNotationPainter::GetNoteheadOffset(192, false), QPoint(0, 3));
    EXPECT_EQ(CNotationPainter::GetNoteheadOffset(225, false), QPoint(0, 0));
    EXPECT_EQ(CNotationPainter::GetDotsWidth(1, 6.0f), 6.0f);
    EXPECT_EQ(CNotationPainter::GetDotsWidth(2, 6.0f), 9.0f);
    EXPECT_EQ(CNotationPainter::GetDotsWidth(3, 6.0f), 0.0f);

    const CNotationPainter& painter = nvtest::SharedPainter();
    const int base = 100 - painter.GetStaffAscent();
    struct RestYCase {
        int kind;
        int code;
        int y;
    };
    // The shifts are whole or half multiples of the 10 passed in, so code 5 under kind 0 drops by
    // 20 and code 9 rises by 5. The kind matters too: code 0 under kind 4 and code 1 under kind 1
    // stay at the base.
    for (const RestYCase c : {RestYCase{4, 8, base + 5}, RestYCase{4, 0, base}, RestYCase{0, 4, base + 10},
                              RestYCase{0, 5, base + 20}, RestYCase{0, 7, base + 5}, RestYCase{0, 9, base - 5},
                              RestYCase{1, 1, base}})
        EXPECT_EQ(painter.GetRestY(c.kind, 100, c.code, 10), c.y) << c.kind << " " << c.code;
}

// An empty code list means no flag glyph is expected.
struct FlagCase {
    int count;
    bool up;
    bool small;
    std::vector<int> codes;
};

// One glyph draws all the flags of a count: each flag a stem carries is drawn.
TEST_F(StaffElements, FlagsTakeTheGlyphOfTheirCountAndDirection) {
    // Counts outside 1 to 5 draw nothing, as 0 and 6 show. Small flags use the same codes as
    // normal ones: two downward flags are 146 in both sizes.
    for (const FlagCase& c : {FlagCase{0, true, false, {}}, FlagCase{6, false, false, {}}, FlagCase{6, true, true, {}},
                              FlagCase{1, true, false, {'j'}}, FlagCase{1, false, false, {'J'}},
                              FlagCase{2, true, false, {144}}, FlagCase{2, false, false, {146}},
                              FlagCase{3, true, false, {145}}, FlagCase{5, false, false, {151}},
                              FlagCase{2, false, true, {146}}, FlagCase{4, true, true, {148}},
                              FlagCase{5, false, true, {151}}}) {
        gdi::CDcState dc;
        const QFont before(QStringLiteral("DejaVu Sans"));
        dc.SelectFont(before);
        painter.DrawNoteFlags(&dc, 60, 120, c.count, c.up, c.small, false);
        EXPECT_EQ(Codes(dc), c.codes) << c.count << " " << c.up << " " << c.small;
        EXPECT_EQ(dc.CurrentFont().font, before);
        for (const DrawCommand& flag : dc.Commands())
            EXPECT_EQ(flag.face, QStringLiteral("Notavera Staff"));
    }
    gdi::CDcState normal;
    painter.DrawNoteFlags(&normal, 60, 120, 3, true, false, false);
    // Upward flags sit 2 pixels higher than the ascent alone would put them.
    EXPECT_EQ(normal.Commands()[0].pos, QPoint(60, 120 - painter.GetStaffAscent() - 2));
}

// The slash runs from left to right over 12 pixels and follows the stem's direction: it climbs
// from 119 to 112 on an upward stem and falls from 120 to 128 on a downward one.
TEST_F(StaffElements, ASlashCrossesSmallFlags) {
    for (const bool up : {true, false}) {
        gdi::CDcState dc;
        painter.DrawNoteFlags(&dc, 60, 120, 1, up, true, true);
        const std::vector<DrawCommand> lines = OfKind(dc, DrawCommand::Kind::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].pos, up ? QPoint(58, 119) : QPoint(57, 120));
        EXPECT_EQ(lines[0].end, up ? QPoint(70, 112) : QPoint(69, 128));
    }
}

} // namespace
