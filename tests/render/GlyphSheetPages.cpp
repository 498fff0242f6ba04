/*
 * Draws two pages as images: a grid of glyph codes by face, and a page of engraved elements laid
 * out in fixed horizontal bands. Both draw through the shared painter, onto a device context
 * wrapped around a QPainter on the image. For the engraving page a small song is built first and
 * reaches the staff elements through a draw context; the band helpers then take their vertical
 * origin from their band's rectangle. Those same rectangles are handed out for cropping, so layout
 * and crops stay in step. The shared painter's metrics are changed for the engraving page and put
 * back before it returns.
 */
#include "tests/render/GlyphSheetPages.h"

#include "model/Clef.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/ScoreFont.h"
#include "model/SongBuilder.h"
#include "platform/gdi/DcState.h"
#include "render/GlyphTable.h"
#include "render/DrawContext.h"
#include "render/EmptyScoreHost.h"
#include "render/NotationPainter.h"
#include "render/StaffElements.h"
#include "tests/render/ScoreHostDoubles.h"
#include "tests/support/SharedPainter.h"

#include <QPainter>

#include <array>
#include <memory>

namespace nvtest {

namespace {

constexpr int kColumns = 16;
constexpr int kCellWidth = 72;
constexpr int kCellHeight = 96;
constexpr int kGlyphPoints = 24;

constexpr int kPageWidth = 1160;
// The distance between staff lines. Staff positions in this code are given by the middle line, so
// a five-line staff runs from y - 16 to y + 16.
constexpr int kGap = 8;
// How far right of a head's x an upward stem stands.
constexpr int kHeadWidth = 10;
constexpr std::uint32_t kBlack = 0;
// The fills and arcs of DrawCurves are given this form with the top byte set; bar lines, brackets,
// key marks and time signatures are given kBlack.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000;
constexpr int kMarkFontHeight = 18;
// The staff style's numbers stand two line gaps high.
constexpr int kStaffMeterFontSize = 22;
constexpr float kArcLineWidth = 1.6f;
constexpr int kSlurHeight = 16;

// The bands of the engraving page.
const SheetSection kBarLines{QStringLiteral("barlines"), QRect(0, 0, kPageWidth, 130)};
// The bands abut: each top is the previous top plus the previous height, here 130 + 380 = 510 for
// the notes. Changing one height means moving the bands below it, and the page height follows from
// the last band.
const SheetSection kStaffStarts{QStringLiteral("staffstarts"), QRect(0, 130, kPageWidth, 380)};
const SheetSection kNotes{QStringLiteral("notes"), QRect(0, 510, kPageWidth, 250)};
const SheetSection kCurves{QStringLiteral("curves"), QRect(0, 760, kPageWidth, 260)};
const SheetSection kMarks{QStringLiteral("marks"), QRect(0, 1020, kPageWidth, 130)};

// Writes with its baseline 14 pixels below the band's top. The font and the blue pen stay set on
// the painter, which the device context shares, so line drawing that follows selects its own pen.
void Caption(QPainter& painter, const QRect& band, const QString& text) {
    QFont label(QStringLiteral("DejaVu Sans"));
    label.setPixelSize(11);
    painter.setFont(label);
    painter.setPen(Qt::darkBlue);
    painter.drawText(band.left() + 6, band.top() + 14, text);
}

// A song whose measure m has the key m - 7, so that the staff starts show
// every key, with one track in black.
struct SheetSong {
    SheetSong() {
        CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
        // The reset supplies measure 0's key of -7; the loop goes on from -6 at measure 1 to 7 at
        // measure 14.
        grid.ResetMeterKey(-7, 4, 4);
        for (int measure = 1; measure <= 14; ++measure)
            grid.SetMeterKey({4, 4, 0, measure - 7, 0, 1, measure, 0}, 0);
        grid.UpdateMeasureCount(1, 16);
        grid.ApplyMeterKey();
        grid.ResetStepWidths(0);
        grid.UpdatePositions();
        auto owned = std::make_shared<midi::CMidiTrack>(&song);
        // The plain pointer is taken before the shared one is moved into the song, since the move
        // leaves the local empty.
        track = owned.get();
        track->Settings().SetNoteColor(kBlack);
        CSongBuilder(song).AppendTrack(std::move(owned));
        state.song = &song;
    }
    CMusicScore song;
    midi::CMidiTrack* track = nullptr;
    CTestScoreState state;
    CEmptyScoreViews views;
    // Members are initialised in declaration order, so the state and the views must stay above the
    // context that is built from them. The state gets its song later, in the constructor's body.
    CDrawContext context{nvtest::SharedPainter(), state, views};
};

// Takes the y of the middle line. The pen is selected here because the drawing before it may have
// left another one.
void StaffLines(CNotationPainter& painter, gdi::CDcState& dc, int x, int y, int width, int clef = 0) {
    dc.SelectPen(QPen(Qt::black, 1));
    painter.DrawStaffLines(&dc, x, y, width, kGap, clef);
}

void DrawBarLines(CNotationPainter& painter, CStaffElements& staff, gdi::CDcState& dc) {
    const int y = kBarLines.area.top() + 72;
    StaffLines(painter, dc, 20, y, 1100);
    // A single staff: both halves of the pair carry the same y and differ in their flag.
    const std::array<BarLineStaffPair, 1> staves{BarLineStaffPair{BarLineStaff{y, true}, BarLineStaff{y, false}}};
    for (int i = 0; i < 8; ++i) {
        // Bars stand 135 pixels apart, from x = 90 to 1035 on a staff that ends at 1120. Type and
        // mark code both advance with i, so bar 3 pairs kBarLineSingle + 3 with mark 201.
        const BarLinePlacement bar{i, 90 + 135 * i, kBarLineSingle + i, 198 + i};
        staff.DrawMeasureBarLine(dc, y - 2 * kGap, y + 2 * kGap, bar, staves, kBlack);
    }
}

void DrawStaffStarts(CNotationPainter& painter, CStaffElements& staff, gdi::CDcState& dc, const SheetSong& sheet) {
    for (int clef = ClefItem::kTreble; clef <= ClefItem::kPercussion; ++clef) {
        // Rows are 70 pixels apart; clef 0 would have its middle line at 130 + 62 = 192.
        const int y = kStaffStarts.area.top() + 62 + 70 * clef;
        int x = 20;
        for (int measure = 0; measure <= 14; ++measure) {
            // The first call has no device context and only measures; the width it returns is
            // passed to the second call, which draws. The same width places the closing bar line
            // and the next start, so the starts join without gaps.
            const int width = staff.DrawStaffStart(nullptr, x, y, 0, kGap, clef, measure, *sheet.track);
            dc.SelectPen(QPen(Qt::black, 1));
            staff.DrawStaffStart(&dc, x, y, width, kGap, clef, measure, *sheet.track);
            // The percussion row's bar lines span 16 pixels about the middle line, the others 32.
            const int bottom = clef == ClefItem::kPercussion ? y + kGap : y + 2 * kGap;
            const int top = clef == ClefItem::kPercussion ? y - kGap : y - 2 * kGap;
            painter.DrawBarLine(&dc, x + width, top, bottom, kBarLineSingle, kBlack);
            x += width;
        }
    }
}

// A head with its stem (up on the right, down on the left) unless it is whole.
void Note(CStaffElements& staff, gdi::CDcState& dc, int x, int y, int step, int value, int accidental = 2,
          int display = 0) {
    midi::CNoteOnMessage note(0x90, 0, 60, 100, 96);
    // Accidental 2 is a natural, which display 0 hides, so a call with the default arguments draws
    // a bare head.
    note.SetAccidental(accidental);
    note.SetAccidentalDisplay(display);
    // Steps count upwards from the middle line. Heads below it get an upward stem; a head on the
    // line, step 0, gets a downward one.
    const bool up = step < 0;
    staff.DrawStaffNoteHead(&dc, {.x = x, .y = y, .step = step, .value = value, .stemUp = up, .note = &note});
    if (value == 8)
        return;
    // One step is half a line gap, 4 pixels: step 3 lies 12 pixels above the middle line, and step
    // 6 lies 24 above, one gap beyond the top line. This must agree with where the staff code puts
    // the head, or the stem comes loose from it.
    const int head = y - 4 * step;
    dc.SelectPen(QPen(Qt::black, 1));
    if (up)
        dc.DrawLine(x + kHeadWidth, head - 1, x + kHeadWidth, head - 28);
    else
        dc.DrawLine(x, head + 1, x, head + 28);
}

void Rest(CStaffElements& staff, gdi::CDcState& dc, int x, int y, int rest, int dots = 0, int measure = 0) {
    // For a rest the value field carries the number of dots, and no note is passed.
    staff.DrawStaffNoteHead(&dc, {.x = x, .y = y, .value = dots, .rest = rest, .measure = measure});
}

// Stems of the flag counts 1 to 5 up and down, normal, small and slashed; flags
// are drawn 10 pixels inside the stem's end, as the staff rows draw them.
void Flags(CNotationPainter& painter, gdi::CDcState& dc, int x, int y) {
    constexpr int kInsideEnd = 10;
    // Four groups of five follow one another: normal up, normal down, small up, small down. A
    // normal group takes 5 * 28 + 12 = 152 pixels and a small one 122, so the row is 548 wide.
    for (const bool small : {false, true}) {
        for (const bool up : {true, false}) {
            for (int count = 1; count <= 5; ++count) {
                const int length = small ? 22 : 32;
                dc.SelectPen(QPen(Qt::black, 1));
                if (up) {
                    dc.DrawLine(x, y + length, x, y);
                    // For an upward stem y is the free end, so the flags start at y + 10. The
                    // slash goes only on the small single flag.
                    painter.DrawNoteFlags(&dc, x, y + kInsideEnd, count, true, small, small && count == 1);
                } else {
                    dc.DrawLine(x, y, x, y + length);
                    // The free end is now the lower one: with a length of 32 the flags start at y
                    // + 22.
                    painter.DrawNoteFlags(&dc, x, y + length - kInsideEnd, count, false, small, small && count == 1);
                }
                x += small ? 22 : 28;
            }
            x += 12;
        }
    }
}

// A whole-bar rest between the bar lines of a measure as wide as the song's
// first measure's beats: the painter centres it by that width, which a dry
// run tells.
void WholeBarRest(CNotationPainter& painter, CStaffElements& staff, gdi::CDcState& dc, int x, int y) {
    gdi::CDcState dry;
    // Drawn at x = 0, so that the recorded position is itself the offset from the bar's left edge.
    Rest(staff, dry, 0, y, 9);
    // The last recorded command must be the rest, so the dry run has to record at least one.
    // Adding 7 takes its left edge to its centre, and twice the centre is the bar's width: a
    // position of 53 would give 2 * 60 = 120.
    const int width = 2 * (dry.Commands().back().pos.x() + 7);
    StaffLines(painter, dc, x, y, width);
    painter.DrawBarLine(&dc, x, y - 2 * kGap, y + 2 * kGap, kBarLineSingle, kBlack);
    Rest(staff, dc, x, y, 9);
    painter.DrawBarLine(&dc, x + width, y - 2 * kGap, y + 2 * kGap, kBarLineFinal, kBlack);
}

void DrawNotes(CNotationPainter& painter, CStaffElements& staff, gdi::CDcState& dc) {
    const int y = kNotes.area.top() + 80;
    StaffLines(painter, dc, 20, y, 1100);
    int x = 50;
    // Filled, half and whole heads with their dots.
    const std::array<std::pair<int, int>, 7> heads{
        {{0, 1}, {1, -1}, {2, 0}, {3, 3}, {4, -2}, {5, 2}, {8, -3}}};
    // The running x goes from 50 to 1064 by the last rest, inside the staff's right end at 1120.
    // Widening one group shifts those after it.
    for (const auto& [value, step] : heads) {
        Note(staff, dc, x, y, step, value);
        x += 52;
    }
    // Ledger lines above and below.
    for (const int step : {6, 7, 8, 10, -6, -7, -8, -10}) {
        // Steps 6, 8 and 10 lie on ledger lines and 7 in the space between; the negative steps
        // mirror them below the staff.
        Note(staff, dc, x, y, step, 0);
        x += 26;
    }
    // The five accidentals, and a natural that display mode 0 hides.
    x += 10;
    for (int accidental = 0; accidental <= 4; ++accidental) {
        // The steps run from -2 to 2 along with the accidentals, so the first two stems point up
        // and the rest down. The extra 10 pixels leave room for the sign left of the head.
        Note(staff, dc, x + 10, y, accidental - 2, 0, accidental, 1);
        x += 36;
    }
    Note(staff, dc, x + 10, y, 0, 0, 2, 0);
    x += 44;
    // Rests, two of them dotted.
    for (const int rest : {0, 1, 2, 3, 7, 8}) {
        Rest(staff, dc, x, y, rest);
        x += 28;
    }
    Rest(staff, dc, x, y, 0, 1);
    x += 40;
    Rest(staff, dc, x, y, 1, 2);
    Flags(painter, dc, 40, kNotes.area.top() + 165);
    WholeBarRest(painter, staff, dc, 720, kNotes.area.top() + 200);
}

void DrawCurves(CNotationPainter& painter, gdi::CDcState& dc) {
    const int top = kCurves.area.top();
    // Slurs above and below, level and with the right end 20 pixels higher.
    painter.FillSlur(dc, 30, top + 70, 190, kSlurHeight, 0.0f, false, 0, kOpaqueBlack);
    // Same shape as the slur before it; only the side flag and the height on the page differ.
    painter.FillSlur(dc, 30, top + 100, 190, kSlurHeight, 0.0f, true, 0, kOpaqueBlack);
    painter.FillSlur(dc, 220, top + 80, 380, kSlurHeight, 0.0f, false, 20, kOpaqueBlack);
    painter.FillSlur(dc, 220, top + 110, 380, kSlurHeight, 0.0f, true, 20, kOpaqueBlack);
    // Whole and clipped ties, and the ends a row break leaves open.
    const float thickness = 2.5f;
    // The number before the thickness runs from 0 to 3, and the two before it are x bounds that go
    // with it: none for 0, 500 alone for 1, 460 and 520 for 2, and 480 alone for 3. A zero fills
    // the slot without a bound.
    painter.FillTie(dc, 420, top + 40, 560, top + 52, 0, 0, 0, thickness, kOpaqueBlack);
    painter.FillTie(dc, 420, top + 65, 560, top + 77, 0, 500, 1, thickness, kOpaqueBlack);
    painter.FillTie(dc, 420, top + 90, 560, top + 102, 460, 520, 2, thickness, kOpaqueBlack);
    painter.FillTie(dc, 420, top + 115, 560, top + 127, 480, 0, 3, thickness, kOpaqueBlack);
    painter.FillOpenTie(dc, 600, top + 70, 760, 60, true, kSlurHeight, kOpaqueBlack);
    painter.FillOpenTie(dc, 600, top + 110, 760, 60, false, kSlurHeight, kOpaqueBlack);
    // Tuplet arcs.
    painter.DrawTupletArc(dc, 800, top + 70, 900, 0, kOpaqueBlack);
    // The same arc at 180 pixels wide instead of 100, to show how the shape follows the width.
    painter.DrawTupletArc(dc, 920, top + 70, 1100, 0, kOpaqueBlack);
    // Beams: one, two and three bars, level and slanted.
    for (int bar = 0; bar < 3; ++bar) {
        // Bars are 4 thick and 8 apart, which leaves 4 pixels of white between them.
        painter.FillBeamLine(dc, 800, top + 120 + 8.0f * bar, 900, top + 120 + 8.0f * bar, 4.0f, kOpaqueBlack);
        // The right end is 30 pixels higher than the left over a width of 180.
        painter.FillBeamLine(dc, 920, top + 140 + 8.0f * bar, 1100, top + 110 + 8.0f * bar, 4.0f, kOpaqueBlack);
    }
    // System brackets 1 to 5 before two staves each.
    for (int style = 1; style <= 5; ++style) {
        const int x = 30 + (style - 1) * 150;
        const int y1 = top + 152;
        const int y2 = top + 236;
        // The staff centres lie two gaps inside y1 and y2, so the bracket and the bar line reach
        // exactly from the upper staff's top line to the lower staff's bottom line. Of the 84
        // pixels between them, 20 remain between the staves.
        StaffLines(painter, dc, x + 12, y1 + 2 * kGap, 100);
        StaffLines(painter, dc, x + 12, y2 - 2 * kGap, 100);
        painter.DrawBarLine(&dc, x + 12, y1, y2, kBarLineSingle, kBlack);
        painter.DrawSystemBracket(dc, x, y1, y2, SystemBracketStyle{style, 0, 0, 0}, kBlack);
    }
}

void DrawMarks(CNotationPainter& painter, gdi::CDcState& dc) {
    const int y = kMarks.area.top() + 50;
    int x = 30;
    for (const int key : {-2, 4, 7}) {
        painter.DrawKeyMark(dc, x, y, key, kMarkFontHeight, kBlack);
        x += 90;
    }
    for (const auto& [numerator, denominator] : {std::pair{3, 4}, std::pair{6, 8}, std::pair{12, 8}}) {
        // This style stands free of a staff and uses the key marks' font height.
        painter.DrawTimeSignature(dc, x, y - 12, numerator, denominator, kMarkFontHeight, kBlack);
        x += 80;
    }
    // The second style is drawn on a staff and takes the middle line as its y. The staff begins
    // where the running x has arrived, 540, and its 330 pixels hold four signatures 80 apart.
    const int staffY = y + 20;
    StaffLines(painter, dc, x, staffY, 330);
    for (const auto& [numerator, denominator] : {std::pair{4, 4}, std::pair{3, 4}, std::pair{6, 8}, std::pair{12, 8}}) {
        painter.DrawTimeSignatureOnDC(&dc, x + 10, staffY, numerator, denominator, kStaffMeterFontSize, kBlack);
        x += 80;
    }
}

} // namespace

QImage DrawGlyphCodesPage() {
    // The painter adds the music fonts, which must be there before a font of
    // theirs is made.
    CNotationPainter& glyphPainter = nvtest::SharedPainter();
    const auto glyphs = render::MusicGlyphs();
    // Rounds up, so that a part-filled last row still gets its height: 17 glyphs need (17 + 15) /
    // 16 = 2 rows.
    const int rows = static_cast<int>((glyphs.size() + kColumns - 1) / kColumns);
    QImage sheet(kColumns * kCellWidth, rows * kCellHeight, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    gdi::CDcState dc(&painter);
    dc.SetBkMode(gdi::kTransparent);
    QFont label(QStringLiteral("DejaVu Sans"));
    label.setPixelSize(9);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // Glyph 17 falls in column 1 of row 1, at (72, 96).
        const int x = static_cast<int>(i % kColumns) * kCellWidth;
        const int y = static_cast<int>(i / kColumns) * kCellHeight;
        painter.setPen(Qt::lightGray);
        // A one-pixel outline drawn by drawRect covers one pixel more than the given size, so the
        // size is reduced to keep the frame within its cell.
        painter.drawRect(x, y, kCellWidth - 1, kCellHeight - 1);
        painter.setPen(Qt::darkBlue);
        // Set again for each cell, because the glyph's font is selected on the device context over
        // this same painter.
        painter.setFont(label);
        const QString face = QString::fromLatin1(glyphs[i].face).remove(QStringLiteral("Notavera "));
        painter.drawText(x + 3, y + 11, QStringLiteral("%1 %2").arg(face).arg(glyphs[i].code));
        CScoreFont font(1.0f);
        font.Describe(LogFont::PointFont(kGlyphPoints * 10, QString::fromLatin1(glyphs[i].face), false, false));
        // The font must be selected before Ascent() is asked for, as the ascent is that of the
        // current font. DrawGlyph takes the top of the glyph's cell, so the ascent is subtracted
        // from the baseline at y + 64.
        dc.SelectFont(font.Font());
        // The baseline sits two thirds down the cell, so that clefs and flags fit.
        glyphPainter.DrawGlyph(&dc, x + 16, y + kCellHeight * 2 / 3 - dc.Ascent(), glyphs[i].code);
    }
    return sheet;
}

QImage DrawEngravingPage() {
    CNotationPainter& glyphPainter = nvtest::SharedPainter();
    SheetSong sheet;
    CStaffElements staff(sheet.context);
    // A copy, not a reference: it keeps the values from before the next line's change. The painter
    // is shared, so without the restore at the end later drawings would use this page's arc width.
    const RowMetrics metrics = glyphPainter.Metrics();
    glyphPainter.Metrics().ArcLineWidth = kArcLineWidth;
    // QRect's bottom() is the last row inside the rectangle, 1149 here, hence the + 1 for a height
    // of 1150.
    QImage page(kPageWidth, kMarks.area.bottom() + 1, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The block ends the device context and then the QPainter before the page is returned.
        QPainter painter(&page);
        painter.setRenderHint(QPainter::TextAntialiasing);
        gdi::CDcState dc(&painter);
        // Keeps text from painting a background box over the staff lines beneath it.
        dc.SetBkMode(gdi::kTransparent);
        Caption(painter, kBarLines.area, QStringLiteral("Bar lines 190-197 with repeat dots, marks 198-205"));
        DrawBarLines(glyphPainter, staff, dc);
        Caption(
            painter, kStaffStarts.area,
            QStringLiteral("Staff starts: treble, bass, alto, tenor and percussion clefs, keys 7 flats to 7 sharps"));
        DrawStaffStarts(glyphPainter, staff, dc, sheet);
        Caption(painter, kNotes.area,
                QStringLiteral(
                    "Heads and dots, ledger lines, accidentals, rests, whole-bar rest; flags normal, small, slashed"));
        DrawNotes(glyphPainter, staff, dc);
        Caption(painter, kCurves.area,
                QStringLiteral(
                    "Slurs above and below, whole and clipped ties, open ties, tuplet arcs, beams, brackets 1-5"));
        DrawCurves(glyphPainter, dc);
        Caption(painter, kMarks.area, QStringLiteral("Key marks and time signatures in both styles"));
        DrawMarks(glyphPainter, dc);
    }
    glyphPainter.Metrics() = metrics;
    return page;
}

// The names become part of the stored images' file names and the areas fix their sizes, so
// changing either means storing the bands again.
std::vector<SheetSection> EngravingSections() { return {kBarLines, kStaffStarts, kNotes, kCurves, kMarks}; }

} // namespace nvtest
