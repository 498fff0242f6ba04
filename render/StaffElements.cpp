// Bar lines with their repeat dots and marks, staff starts, key and time
// signature marks, accidentals, staff note heads and rests with their ledger
// lines and dots, and stem flags.
#include "render/StaffElements.h"

#include "render/NotationPainter.h"

#include "model/Clef.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NotationLayout.h"
#include "model/NoteOnMessage.h"
#include "model/StaffPosition.h"
#include "model/TimeGrid.h"
#include "platform/gdi/ColorRef.h"
#include "render/ClefChange.h"
#include "symbols/KeyCtrl.h"
#include "symbols/MeterCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRepeatDots = ':';
// Where the key signature's first accidental stands right of the staff's
// start, and the room each one takes.
constexpr int kKeyStart = 35;
constexpr int kKeyAccidentalWidth = 8;
constexpr int kClefX = 5;
// The scale of the fonts of key and time signature marks.
constexpr float kMarkFontScale = 0.8f;
// How far an augmentation dot stands right of its head.
constexpr int kDotGap = 3;

// The pens of a bar line, in its colour.
struct BarLinePens {
    // Flat caps end a stroke exactly at its y range. Qt's default square cap would lengthen it by
    // half the pen width, which would show on the thick line.
    explicit BarLinePens(std::uint32_t colour)
        : thin(ColorFromColorRef(colour), 1, Qt::SolidLine, Qt::FlatCap),
          thick(ColorFromColorRef(colour), 3, Qt::SolidLine, Qt::FlatCap),
          dashed(ColorFromColorRef(colour), 1, Qt::CustomDashLine, Qt::FlatCap) {
        // Qt counts dash lengths in pen widths, so with this pen of width 1 they are 4 pixels
        // drawn and 3 left open.
        dashed.setDashPattern({4, 3, 4, 3});
    }
    QPen thin;
    QPen thick;
    QPen dashed;
};

bool IsMarkBelow(int mark) { return mark >= 198 && mark <= 200; }

// A glyph at a y offset from the flag's reference y.
struct FlagGlyph {
    int code;
    int dy;
};

// Flags by count (1 to 5), for stems up and down: one glyph holds them all.
const FlagGlyph& NormalFlags(int count, bool up) {
    static const FlagGlyph kUp[] = {{'j', 0}, {144, -2}, {145, -2}, {148, -2}, {149, -2}};
    static const FlagGlyph kDown[] = {{'J', 2}, {146, 2}, {147, 2}, {150, 2}, {151, 2}};
    return (up ? kUp : kDown)[count - 1];
}

// These offsets are added straight to the stem's y, with no font ascent taken off, so they hold
// the lift themselves. One flag on an upward stem at y 100 is drawn at 64.
const FlagGlyph& SmallFlags(int count, bool up) {
    static const FlagGlyph kUp[] = {{'j', -36}, {144, -38}, {145, -38}, {148, -38}, {149, -38}};
    static const FlagGlyph kDown[] = {{'J', -22}, {146, -22}, {147, -22}, {150, -22}, {151, -22}};
    return (up ? kUp : kDown)[count - 1];
}

// How many dots a value code gives a note, and a rest code a rest.
int DotCount(int value, bool rest) {
    if (value == 1 || (!rest && value == 4))
        return 1;
    if (value == 2 || (!rest && value == 5))
        return 2;
    return 0;
}

} // namespace

void CStaffElements::GetMeasureBarLine(int measure, int& kind, int& mark) const {
    // Both outputs are set before the first return, so the caller gets a plain line without a mark
    // when there is no song or no entry for the measure.
    kind = kBarLineSingle;
    mark = -1;
    const CMusicScore* song = m_context.Song();
    if (song == nullptr)
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const int index = grid.FindBarLine(measure);
    if (index < 0)
        return;
    const BarLineEntry& entry = grid.GetBarLines()[static_cast<std::size_t>(index)];
    kind = entry.kind;
    mark = entry.mark;
}

// Lines are placed evenly around x, so x stays the middle of the group: a double thin line at 100
// is drawn at 98 and 102. The pen that was selected before is put back at the end.
void CNotationPainter::DrawBarLine(gdi::CDcState* dc, int x, int y1, int y2, int kind, std::uint32_t colour) {
    if (dc == nullptr || kind == kBarLineNone)
        return;
    const BarLinePens pens(colour);
    const QPen previous = dc->CurrentPen();
    const auto line = [&](const QPen& pen, int at) {
        dc->SelectPen(pen);
        dc->DrawLine(at, y1, at, y2);
    };
    switch (kind) {
    case kBarLineSingle:
        line(pens.thin, x);
        break;
    case kBarLineDashed:
        line(pens.dashed, x);
        break;
    case kBarLineDoubleThin:
        line(pens.thin, x - 2);
        line(pens.thin, x + 2);
        break;
    case kBarLineThickThin:
    // Repeats share the strokes of the plain thick and thin lines. Their dots come from
    // DrawRepeatDots, which is called once for each staff.
    case kBarLineStartRepeat:
        line(pens.thick, x - 2);
        line(pens.thin, x + 2);
        break;
    case kBarLineFinal:
    case kBarLineEndRepeat:
        line(pens.thin, x - 2);
        line(pens.thick, x + 2);
        break;
    case kBarLineDoubleRepeat:
        line(pens.thin, x - 4);
        line(pens.thick, x);
        line(pens.thin, x + 4);
        break;
    default:
        break;
    }
    dc->SelectPen(previous);
}

// The check treats the repeat kinds as one run of values from start repeat to double repeat, and
// the last branch takes whatever in it is neither start nor end. A new kind placed inside that run
// would get dots on both sides.
void CNotationPainter::DrawRepeatDots(gdi::CDcState* dc, int x, int y, int kind) {
    if (dc == nullptr || kind < kBarLineStartRepeat || kind > kBarLineDoubleRepeat)
        return;
    // Called to select the font for the glyphs below; the ascent it returns is not needed here.
    GetFontAscent(dc, Font(CNotationPainter::kRepeatDotsFont));
    if (kind == kBarLineStartRepeat)
        DrawGlyph(dc, x + 1, y, kRepeatDots);
    else if (kind == kBarLineEndRepeat)
        DrawGlyph(dc, x - 12, y, kRepeatDots);
    else {
        // The dots stand 2 pixels further out than for a single repeat, because the outer lines of
        // a double repeat are 4 pixels from x instead of 2.
        DrawGlyph(dc, x - 14, y, kRepeatDots);
        DrawGlyph(dc, x + 3, y, kRepeatDots);
    }
}

// Both public bar line methods end here, one with a black mark and the other with the mark in the
// staff's colour. The early returns come before BeginDraw, so each BeginDraw meets its EndDraw.
void CStaffElements::DrawPlacedBarLine(gdi::CDcState& graphics, const BarLinePlacement& bar, int top, int bottom,
                                       std::span<const int> dotsY, std::uint32_t colour, std::uint32_t markColour) {
    if (m_context.State().IsPrintPreview() && bar.measure >= m_context.State().GetLastMeasureToDraw())
        return;
    // This also drops the mark: an entry of this kind shows nothing at all.
    if (bar.kind == kBarLineNone)
        return;
    Painter().BeginDraw(graphics);
    // From here to EndDraw the drawing goes to the painter's current context, not directly to the
    // one passed in.
    gdi::CDcState* dc = Painter().CurrentDc();
    Painter().DrawBarLine(dc, bar.x, top, bottom, bar.kind, colour);
    // The y values are the staves' own reference heights; the dot glyph starts 16 pixels above
    // them.
    for (const int y : dotsY)
        Painter().DrawRepeatDots(dc, bar.x, y - 16, bar.kind);
    // -1 stands for no mark, the same value GetMeasureBarLine gives where the grid lists none.
    if (bar.mark != -1) {
        const gdi::CDcState::SelectedFont previousFont =
            dc->SelectFont(Painter().Font(CNotationPainter::kBarMarkFont).Font());
        const std::uint32_t previousColour = dc->SetTextColor(markColour);
        // Keeps the text's background box from painting over what is already drawn around the
        // mark.
        const int previousMode = dc->SetBkMode(gdi::kTransparent);
        const QString text = GlyphCodeToString(bar.mark);
        const QSize size = dc->TextExtent(text);
        // The y is the top of the text. A mark above leaves 4 pixels to the staff: with top 100
        // and a text 20 high it starts at 76 and ends at 96.
        const int y = IsMarkBelow(bar.mark) ? bottom + 5 : top - size.height() - 4;
        // Half the measured width is taken off, so the mark is centred on the bar line.
        dc->TextOut(bar.x - size.width() / 2, y, text, bar.mark);
        dc->SetBkMode(previousMode);
        dc->SetTextColor(previousColour);
        dc->SelectFont(previousFont);
    }
    Painter().EndDraw(graphics);
}

void CStaffElements::DrawMeasureBarLine(gdi::CDcState& graphics, int top, int bottom, const BarLinePlacement& bar,
                                        std::span<const BarLineStaffPair> staves, std::uint32_t colour) {
    std::vector<int> dotsY;
    for (const BarLineStaffPair& pair : staves)
        for (const BarLineStaff& staff : pair)
            if (staff.repeatDots)
                dotsY.push_back(staff.y);
    // The last argument is the mark's colour, and 0 is black as a COLORREF, whatever colour the
    // line has.
    DrawPlacedBarLine(graphics, bar, top, bottom, dotsY, colour, 0);
}

void CStaffElements::DrawMeasureBarLineColored(gdi::CDcState& graphics, const BarLinePlacement& bar,
                                               const ColoredBarStaff& staff, int yOffset) {
    // DrawRepeatDots takes no colour, so the staff's colour is made the text colour while the bar
    // line is drawn.
    const std::uint32_t previous = graphics.SetTextColor(staff.colour);
    const int dotsY[] = {staff.dotsY - yOffset};
    DrawPlacedBarLine(graphics, bar, staff.top - yOffset, staff.bottom - yOffset, dotsY, staff.colour, staff.colour);
    graphics.SetTextColor(previous);
}

// The y is the middle line's: with y 100 and gap 8 the five lines lie at 84, 92, 100, 108 and 116.
// Percussion has one line at y, and clefs outside the known range draw none. The lines use the pen
// already selected, so the caller must choose it first.
void CNotationPainter::DrawStaffLines(gdi::CDcState* dc, int x, int y, int width, int gap, int clef) {
    if (dc == nullptr)
        return;
    if (clef == ClefItem::kPercussion) {
        dc->DrawLine(x, y, x + width, y);
        return;
    }
    if (clef < ClefItem::kTreble || clef > ClefItem::kTenor)
        return;
    for (int line = -2; line <= 2; ++line)
        dc->DrawLine(x, y + line * gap, x + width, y + line * gap);
}

int CStaffElements::DrawStaffStart(gdi::CDcState* dc, int x, int y, int width, int gap, int clef, int measure,
                                   const midi::CMidiTrack& track) {
    int glyph = 0;
    std::vector<int> positions;
    // The key is laid out before the context is checked, since the width depends on the number of
    // accidentals. A caller can thus pass a null context just to measure the start area.
    CClef::LayoutKeySignature(m_context.TrackMeasureKey(measure, &track), clef, glyph, positions);
    const int count = static_cast<int>(positions.size());
    const int areaWidth = StaffStartWidth(count);
    if (dc == nullptr)
        return areaWidth;
    Painter().GetFontAscent(dc, Painter().Font(CNotationPainter::kStaffFont));
    dc->SetTextColor(track.Settings().GetNoteColor());
    Painter().DrawStaffLines(dc, x, y, width, gap, clef);
    const ClefGlyph clefGlyph = ClefGlyphOf(clef);
    // Glyphs are placed by the top of their cell, so the ascent is taken off to bring the baseline
    // to the wanted height.
    Painter().DrawGlyph(dc, x + kClefX, y + clefGlyph.gapsDown * gap - Painter().GetStaffAscent(), clefGlyph.code);
    for (int i = 0; i < count; ++i) {
        // Positions count half gaps down from the middle line. With gap 8, position 3 lies 12
        // pixels below y and position -4 lies 16 above it, before the ascent is taken off.
        const float top = static_cast<float>(positions[static_cast<std::size_t>(i)] * gap) * 0.5f +
                          static_cast<float>(y - Painter().GetStaffAscent());
        Painter().DrawGlyph(dc, x + kKeyStart + kKeyAccidentalWidth * i, static_cast<int>(top), glyph);
    }
    return areaWidth;
}

int CStaffElements::StaffStartWidth(int accidentals) {
    // Two accidentals take 58 pixels and seven take 98. The formula would also give 50 for one, so
    // the fixed value matters only for an empty key signature, which keeps the room of one
    // accidental.
    return accidentals >= 2 ? kKeyAccidentalWidth * accidentals + 42 : 50;
}

// The marks are drawn by the symbols that show them on the page, made for the
// one drawing.
void CNotationPainter::DrawKeyMark(gdi::CDcState& graphics, int x, int y, int key, int fontHeight,
                                   std::uint32_t colour) {
    CKeyCtrl mark(kKeyItem, fontHeight, kMarkFontScale, kNoRow);
    mark.SetColor(colour);
    BeginDraw(graphics);
    // CurrentDc is read between BeginDraw and EndDraw, as the mark has to go to the context that
    // BeginDraw sets up.
    mark.DrawKeyText(CurrentDc(), x, y, key);
    EndDraw(graphics);
}

void CNotationPainter::DrawTimeSignature(gdi::CDcState& graphics, int x, int y, int numerator, int denominator,
                                         int fontSize, std::uint32_t colour) {
    CMeterCtrl mark(kSymbolMeter, fontSize, kMarkFontScale, kNoRow);
    mark.SetColor(colour);
    BeginDraw(graphics);
    mark.DrawMeterText(CurrentDc(), x, y, numerator, denominator);
    EndDraw(graphics);
}

// Draws straight to the given context, with no BeginDraw or EndDraw of its own, and uses the
// symbol's staff form of the text.
void CNotationPainter::DrawTimeSignatureOnDC(gdi::CDcState* dc, int x, int y, int numerator, int denominator,
                                             int fontSize, std::uint32_t colour) {
    CMeterCtrl mark(kSymbolMeter, fontSize, kMarkFontScale, kNoRow);
    mark.SetColor(colour);
    mark.DrawStaffMeterText(dc, x, y, numerator, denominator);
}

// Mode 2 draws no accidental, mode 0 leaves out naturals only, and other modes draw each kind that
// has a glyph.
void CNotationPainter::DrawAccidental(gdi::CDcState* dc, int x, int y, int offset, int kind, const CScoreFont& font,
                                      std::uint32_t colour, int mode) {
    if (dc == nullptr || mode == 2 || (mode == 0 && kind == midi::CNoteOnMessage::kNatural))
        return;
    // Indexed by kind, so the order must follow the accidental constants.
    static constexpr int kGlyphs[] = {214, 211, 212, 210, 213};
    // Kinds outside the five have no glyph.
    if (kind < 0 || kind > 4)
        return;
    // The double flat is wider: it stands further left.
    const float distance = kind == midi::CNoteOnMessage::kDoubleFlat ? static_cast<float>(offset) * 1.5f
                                                                     : static_cast<float>(offset);
    const gdi::CDcState::SelectedFont previousFont = dc->SelectFont(font.Font(), font.GetDescription().escapement);
    const std::uint32_t previousColour = dc->SetTextColor(colour);
    DrawGlyph(dc, static_cast<int>(static_cast<float>(x) - distance), y - 3, kGlyphs[kind]);
    dc->SetTextColor(previousColour);
    dc->SelectFont(previousFont);
}

// Gives -1 for codes without a glyph, and DrawStaffNoteHead then draws no rest. Codes 8 and 9
// share a glyph but not a place: DrawStaffNoteHead moves code 9 towards the middle of the
// measure's beats.
int CNotationPainter::GetRestGlyph(int code) {
    switch (code) {
    case 0: return 206;
    case 1: return 228;
    case 2: return 197;
    case 3: return 168;
    case 7: return 183;
    case 8:
    case 9: return 238;
    default: return -1;
    }
}

int CNotationPainter::GetNoteheadGlyph(int headType, int value) { return NoteheadGlyph(headType, value); }

QPoint CNotationPainter::GetNoteheadOffset(int glyph, bool stemUp) { return NoteheadOffset(glyph, stemUp); }

// Gives the top of the glyph's cell, so the ascent is already taken off. With y 100, ascent 20 and
// gap 8, code 7 gives 84, code 8 gives 76 and code 0 gives 80. On the percussion staff codes 7 to
// 9 all move half a gap down and the others stay at the base.
int CNotationPainter::GetRestY(int staffKind, int y, int code, int gap) const {
    const float base = static_cast<float>(y - GetStaffAscent());
    const float g = static_cast<float>(gap);
    if (staffKind == ClefItem::kPercussion)
        return static_cast<int>(code >= 7 && code <= 9 ? base + g * 0.5f : base);
    switch (code) {
    case 4:
        return static_cast<int>(base + g);
    case 5:
        return static_cast<int>(base + 2.0f * g);
    case 7:
        return static_cast<int>(base + g * 0.5f);
    case 8:
    case 9:
        return static_cast<int>(base - g * 0.5f);
    default:
        return static_cast<int>(base);
    }
}

// The dot's place follows the room that the dotted duration has in the grid, scaled by the
// layout's ratio. Without a song or with an empty grid the reach is x itself, and only the 10
// pixel base and the ratio decide.
int CStaffElements::GetDotOffset(int x, int level, const CScoreRowGeometry* row) {
    const CMusicScore* song = m_context.Song();
    int reach = x;
    if (song != nullptr && song->GetMeasureInfo().GetMeasureCount() > 0) {
        // One and a half quarters at level 0, halved at each further level: with 120 ticks to the
        // quarter, 180, 90 and 45.
        int dotted = song->GetPPQ() * 3 / 2;
        if (level == 1)
            dotted /= 2;
        else if (level == 2)
            dotted /= 4;
        const CMeasureInfo& grid = song->GetMeasureInfo();
        const int tick = ::XToTick(grid, x, row, kScrollViewOriginX, m_context.XScale());
        reach = TickToX(grid, tick + dotted, GridRounding::kNearest, row, kScrollViewOriginX, m_context.XScale());
    }
    const float ratio = m_context.State().GetNotationLayout().dotOffsetX;
    // Only the room beyond the first 10 pixels is scaled. With 50 pixels of reach and a ratio of
    // 0.5 the offset is 40 * 0.5 + 10 = 30; a ratio of 0 gives 10 and a ratio of 1 the full reach.
    const int offset = static_cast<int>(static_cast<float>(reach - x - 10) * ratio + 10.0f);
    // Callers that need only the return value change this shared metric too.
    Painter().Metrics().DotXOffset = static_cast<float>(offset);
    return offset;
}

int CStaffElements::GetSecondDotOffset(int x, int level, const CScoreRowGeometry* row) {
    // An offset of 30 becomes 28, and one of 4 becomes 3. The painter's metric keeps the full
    // offset, not the reduced one.
    return std::max(GetDotOffset(x, level, row) - 2, 3);
}

float CNotationPainter::GetDotsWidth(int count, float width) { return AugmentationDotsWidth(count, width); }

int CStaffElements::BeatsWidthInRow(int measure, const CScoreRowGeometry* row) const {
    const CMusicScore* song = m_context.Song();
    if (song == nullptr)
        return 0;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    // The right edge is read as the next measure's start, so the grid's last measure gives 0. A
    // measure without width also gives 0, which keeps the division below from a zero divisor.
    if (measure < 0 || measure + 1 >= grid.GetMeasureCount() || grid.GetMeasureWidth(measure) <= 0)
        return 0;
    // Rows and the scroll view stretch a measure evenly: its beats take their
    // share of its width.
    const int left = MeasureToX(grid, measure, row, kScrollViewOriginX, m_context.XScale());
    const int right = MeasureToX(grid, measure + 1, row, kScrollViewOriginX, m_context.XScale());
    // A grid width of 200 with 160 for the beats, drawn 300 pixels wide, gives 240.
    return static_cast<int>(static_cast<float>(grid.GetBeatsWidth(measure)) * static_cast<float>(right - left) /
                            static_cast<float>(grid.GetMeasureWidth(measure)));
}

platform::Rect CStaffElements::DrawStaffNoteHead(gdi::CDcState* dc, const StaffNoteDraw& draw) {
    platform::Rect drawn;
    if (dc == nullptr)
        return drawn;
    const midi::CNoteOnMessage* note = draw.note;
    // Notes set not to show are left out in print preview only; elsewhere they are still drawn.
    if (note != nullptr && m_context.State().IsPrintPreview() && note->GetShowNote() == 0)
        return drawn;
    // Also selects the staff font, which the head, rest and dot glyphs below rely on.
    const int ascent = Painter().GetFontAscent(dc, Painter().Font(CNotationPainter::kStaffFont));
    dc->SetTextColor(draw.colour);
    if (draw.value == -1)
        return drawn;
    // A step is 4 pixels, counted upwards from the middle line: step 3 on a staff at y 100 puts
    // the head at 88.
    const int y0 = draw.y - 4 * draw.step;
    const int glyphY = y0 - ascent;
    if (note != nullptr) {
        const int width = m_context.State().GetNoteHeadWidth() + (draw.value == 8 ? 3 : 0);
        int x = draw.x;
        // A displaced head goes to the other side of the stem: one head width right for an upward
        // stem, left for a downward one.
        if (draw.displaced)
            x += draw.stemUp ? width : -width;
        const int head = Painter().GetNoteheadGlyph(note->GetHeadType(), draw.value);
        // The glyph's own offset moves only what is drawn. The rectangle, the accidental and the
        // ledger lines keep to the plain x.
        Painter().DrawGlyph(dc, x + Painter().GetNoteheadOffset(head, draw.stemUp).x(), glyphY, head);
        // As high as it is wide, around the head's centre: x 50, y0 100 and width 10 give 50 to 60
        // across and 95 to 105 down.
        drawn = {x, y0 - width / 2, x + width, y0 + width / 2};
        Painter().FrameNote(*dc, drawn);
        // StaffAccidental has applied the display mode: what it gives is drawn.
        // On the percussion staff a head stands for a drum, not a pitch: no
        // accidental goes before it.
        if (draw.staffKind != ClefItem::kPercussion)
            Painter().DrawAccidental(dc, x, y0 - 5, 10, StaffAccidental(*note),
                                     Painter().Font(CNotationPainter::kAccidentalFont), draw.colour, 1);
        CNotationPainter::DrawLedgerLines(dc, x, width, y0, draw.step);
    } else {
        const int glyph = CNotationPainter::GetRestGlyph(draw.rest);
        if (glyph >= 0) {
            int x = draw.x;
            // Moves the rest to the middle of the measure's beats, less 7 pixels for the glyph: a
            // beats' width of 240 moves it 113 right. Where that width is 0 it stands 7 pixels
            // left of x.
            if (draw.rest == 9)
                x += BeatsWidthInRow(draw.measure, draw.row) / 2 - 7;
            int y = Painter().GetRestY(draw.staffKind, y0, draw.rest, CNotationPainter::kRestLineGap);
            // Shift 1 lowers the rest by 16 pixels and shift 2 raises it by 8; other values leave
            // it where GetRestY put it.
            if (draw.restShift == 1)
                y += 16;
            else if (draw.restShift == 2)
                y -= 8;
            Painter().DrawGlyph(dc, x, y, glyph);
        }
    }
    const int dots = DotCount(draw.value, note == nullptr);
    if (dots == 0)
        return drawn;
    // Even steps lie on a line and odd ones in a space. A shift of 1 therefore raises the dot 4
    // pixels from a line into the space above, but 8 pixels from one space to the next.
    int lift = -8 * draw.dotShift;
    if (draw.step % 2 == 0)
        lift /= 2;
    const int dotY = glyphY + lift;
    // The dots stand just right of the head, in one column for a chord.
    const int first = draw.x + m_context.State().GetNoteHeadWidth() + draw.dotClearance + kDotGap;
    Painter().DrawGlyph(dc, first, dotY, CNotationPainter::kDotGlyph);
    if (dots == 2)
        Painter().DrawGlyph(dc, static_cast<int>(static_cast<float>(first) + Painter().Metrics().DoubleDotSpace),
                            dotY, CNotationPainter::kDotGlyph);
    return drawn;
}

// The outer staff lines are at steps 4 and -4, so the first ledger line is needed at 6 or -6 and a
// head at step 5 has none.
void CNotationPainter::DrawLedgerLines(gdi::CDcState* dc, int x, int width, int y0, int step) {
    // From the head's line or the line next to its space, away from the staff.
    const auto ledgers = [&](int count, int first, int gap) {
        for (int i = 0; i < count; ++i)
            dc->DrawLine(x - 3, first + i * gap, x + width + 3, first + i * gap);
    };
    if (step >= 6)
        ledgers((step - 4) / 2, (step - 4) % 2 != 0 ? y0 + 4 : y0, 8);
    else if (step <= -6)
        ledgers(std::abs(step + 4) / 2, std::abs(step + 4) % 2 != 0 ? y0 - 4 : y0, -8);
}

void CNotationPainter::DrawNoteFlags(gdi::CDcState* dc, int x, int y, int count, bool stemUp, bool small,
                                     bool slash) {
    // This check also guards the flag tables, which are indexed by the count without a check of
    // their own.
    if (dc == nullptr || count < 1 || count > 5)
        return;
    // Kept because GetFontAscent leaves another font selected; it is put back at the end.
    const gdi::CDcState::SelectedFont previous = dc->CurrentFont();
    if (small) {
        GetFontAscent(dc, Font(kSmallStaffFont));
        const FlagGlyph& flag = SmallFlags(count, stemUp);
        DrawGlyph(dc, x, y + flag.dy, flag.code);
        // The slash is drawn for small notes only. It rises to the right across an upward stem and
        // falls to the right across a downward one.
        if (slash) {
            if (stemUp)
                dc->DrawLine(x - 2, y - 1, x + 10, y - 8);
            else
                dc->DrawLine(x - 3, y, x + 9, y + 8);
        }
    } else {
        GetFontAscent(dc, Font(kStaffFont));
        // The normal flag offsets are small corrections from the cell's top, so the ascent comes
        // off here, unlike for the small flags.
        const int y0 = y - m_staffAscent;
        const FlagGlyph& flag = NormalFlags(count, stemUp);
        DrawGlyph(dc, x, y0 + flag.dy, flag.code);
    }
    dc->SelectFont(previous);
}
