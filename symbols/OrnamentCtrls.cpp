/*
 * Measures, draws and plays a small group of grace notes kept in a fixed array, where only entries
 * with used set count. Measure gives the cell sizes that SetBounds and both drawing styles build
 * on, and the placement chooses between numbered digits with octave dots and staff digits raised
 * by their staff steps. Measuring and drawing share the digit and ornament fonts, which
 * ReleaseFonts lets go at the end. For playing, the same entries become note records that run up
 * to the symbol's tick.
 */
#include "symbols/OrnamentCtrls.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/NoteRecord.h"
#include "model/StaffPosition.h"
#include "model/SymbolPainter.h"
#include "model/SymbolScene.h"
#include "model/TextMeasure.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "symbols/FreeStaffNoteCtrl.h"
#include "symbols/NewSymbolDefaults.h"
#include "symbols/NoteCodeRows.h"
#include "symbols/NotePlay.h"

#include <QPen>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Entry octaves count from here: 3 has no dot, 4 has one above, 2 has one below.
// OrnamentNoteToNoteCodeItem adds 2, so 3 becomes octave code 5, the middle octave.
constexpr int kOrnamentMiddleOctave = 3;
constexpr int kFrontSlurGlyph = 225;
constexpr int kBackSlurGlyph = 224;
constexpr int kLineSpacing = 3;
constexpr int kDotSpacing = 4;
constexpr int kStaffStepPixels = 4;
constexpr std::uint32_t kSelectionBlue = MakeColorRef(0, 0, 255);
// Staff digits stand apart by this much more than numbered ones.
constexpr int kStaffDigitRoom = 3;
// Sizes past this come from a font that failed; stand-ins take their place.
constexpr int kLargestMeasure = 300;
constexpr QSize kAccidentalStandIn{7, 14};
constexpr QSize kDigitStandIn{8, 16};

// The DC's pen, font, text colour and background mode for a drawing in one
// colour, given back as they were when the drawing ends.
class CDrawingState {
public:
    // The members are initialised in their declaration order, and each keeps the value its call
    // returns, the setting to give back later.
    CDrawingState(gdi::CDcState& dc, std::uint32_t colour, const QFont& font)
        : m_dc(dc), m_pen(dc.SelectPen(QPen(ColorFromColorRef(colour), 1))), m_font(dc.SelectFont(font)),
          m_colour(dc.SetTextColor(colour)), m_mode(dc.SetBkMode(gdi::kTransparent)) {}
    ~CDrawingState() {
        m_dc.SetBkMode(m_mode);
        m_dc.SetTextColor(m_colour);
        m_dc.SelectFont(m_font);
        m_dc.SelectPen(m_pen);
    }
    // A copy would restore the same settings a second time, possibly after others had been
    // selected.
    CDrawingState(const CDrawingState&) = delete;
    CDrawingState& operator=(const CDrawingState&) = delete;

private:
    gdi::CDcState& m_dc;
    QPen m_pen;
    gdi::CDcState::SelectedFont m_font;
    std::uint32_t m_colour;
    int m_mode;
};

bool TooLarge(QSize size) { return size.width() > kLargestMeasure || size.height() > kLargestMeasure; }

// A grace note as note input plays it, lasting its note value.
NoteCodeItem GraceItem(const GraceNoteEntry& entry, int ticksPerQuarter) {
    // The conversion sets duration and dots before it calls this function, so both can be read
    // here; the dots are 0 for a grace note.
    return OrnamentNoteToNoteCodeItem(entry, [ticksPerQuarter](const NoteCodeItem& item) {
        return InputDurationTicks(item.duration, item.dots, ticksPerQuarter, item.duration);
    });
}

// The note-code duration of an eighth, sixteenth and thirty-second.
std::int32_t DurationCodeOf(std::int32_t noteValue) {
    // The codes fall as the notes get shorter: 2, 1, 0. Any value other than the two named cases
    // counts as a sixteenth.
    switch (noteValue) {
    case COrnamentCtrls::kEighth:
        return 2;
    case COrnamentCtrls::kThirtySecond:
        return 0;
    default:
        return 1;
    }
}

} // namespace

COrnamentCtrls::COrnamentCtrls(std::int32_t pageRole, std::int32_t placement, const NewSymbolStyle& style)
    : m_digitFont(MakePlainFont(QStringLiteral("Notavera Num3"), 14, 1.0f)),
      m_ornamentFont(MakePlainFont(new_symbol::SymbolFace(), 15, 1.0f)) {
    SetPageRole(pageRole);
    SetRowBinding(placement);
    SetKind(kSymbolOrnament);
    m_glyphCode = style.catalogueCode;
    SetColor(new_symbol::kTextColour);
    // One entry is in use from the start, so that a new ornament has a digit to measure, draw and
    // play.
    m_entries[0].used = 1;
    SizeLimits().SetMinSize(12, 12);
}

// The digit font needs the colour as well, because both drawing styles start from the font's
// colour and not from the symbol's.
void COrnamentCtrls::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    m_digitFont.SetTextColor(colour);
}

// The duration code passed in is replaced, since all notes of the group share m_noteValue. An
// index outside the array, negative ones included, makes at() throw.
void COrnamentCtrls::SetEntry(int index, const GraceNoteEntry& entry) {
    GraceNoteEntry& target = m_entries.at(static_cast<std::size_t>(index));
    target = entry;
    target.durationCode = DurationCodeOf(m_noteValue);
}

// Unused entries are updated too, so that the whole array, which IsEqual compares, agrees with the
// note value.
void COrnamentCtrls::SetNoteValue(std::int32_t value) {
    m_noteValue = value;
    for (GraceNoteEntry& entry : m_entries)
        entry.durationCode = DurationCodeOf(value);
}

// Adds the entries, side and note value to the base comparison; the fonts and the glyph code are
// not among the fields added here.
int COrnamentCtrls::IsEqual(const CSymbolBase& other) const {
    const auto* ornament = dynamic_cast<const COrnamentCtrls*>(&other);
    return ornament != nullptr && CSymbolBase::IsEqual(other) == 1 && m_entries == ornament->m_entries &&
                   m_side == ornament->m_side && m_noteValue == ornament->m_noteValue
               ? 1
               : 0;
}

void COrnamentCtrls::SetDigitFont(const CScoreFont& font, const CScoreFont& scaledOrnamentFont) {
    m_digitFont = font;
    m_ornamentFont = scaledOrnamentFont;
}

void COrnamentCtrls::TakeNewStyle(const CSymbolScene& scene) {
    if (const CScoreFont* font = scene.GetNewOrnamentFont()) {
        m_digitFont = *font;
        // Set after the assignment, so that the symbol's own colour wins over whatever the scene's
        // font brings. Without a font from the scene the digit font stays as it is.
        m_digitFont.SetTextColor(GetColor());
    }
}

// An unused entry or an accidental without a glyph takes no room, so the digit moves up to its
// place.
QSize COrnamentCtrls::MeasureAccidental(gdi::CDcState* dc, std::int32_t accidental, std::int32_t used) {
    const int glyph = FreeNoteAccidentalGlyph(accidental);
    if (used == 0 || glyph < 0)
        return {0, 0};
    const QSize size = MeasureScoreText(dc, m_ornamentFont, CharCodeToString(glyph), 0).size();
    return TooLarge(size) ? kAccidentalStandIn : size;
}

// Steps are stored from 0, so step 4 is measured as "5", the same digit that DrawDigits writes.
QSize COrnamentCtrls::MeasureDigit(gdi::CDcState* dc, std::int32_t step, std::int32_t used) {
    if (used == 0)
        return {0, 0};
    QSize size = MeasureScoreText(dc, m_digitFont, QString::number(step + 1), 0).size();
    if (GetPlacement() == kStaffRows)
        size.rwidth() += kStaffDigitRoom;
    return TooLarge(size) ? kDigitStandIn : size;
}

// Widths add up over the entries, while the height is that of the tallest digit; accidentals do
// not raise it. An accidental 7 wide and two digits of 8 by 16 give width 23, height 16 and a used
// count of 2.
COrnamentCtrls::GraceLayout COrnamentCtrls::Measure(gdi::CDcState* dc) {
    GraceLayout layout;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const GraceNoteEntry& entry = m_entries[i];
        layout.accidentals[i] = MeasureAccidental(dc, entry.accidental, entry.used);
        layout.digits[i] = MeasureDigit(dc, entry.step, entry.used);
        layout.width += layout.accidentals[i].width() + layout.digits[i].width();
        layout.height = std::max(layout.height, layout.digits[i].height());
        if (entry.used != 0)
            ++layout.used;
    }
    return layout;
}

QSize COrnamentCtrls::MeasureGraceNotes(gdi::CDcState* dc) {
    const GraceLayout layout = Measure(dc);
    return {layout.width, layout.height};
}

// The right and bottom edges are ignored: the size follows from the notes alone, measured here
// without a DC.
void COrnamentCtrls::SetBounds(const CSymbolScene& scene, double left, double top, double, double,
                               const CSymbolRow* row) {
    SetMeasuredBounds(scene, left, top, MeasureGraceNotes(nullptr), row);
    ReleaseFonts();
}

// Only the body can be hit, which fits SetBounds: dragging a right or bottom edge would change
// nothing.
int COrnamentCtrls::HitTest(QPoint point, const platform::Rect& bounds) const {
    return bounds.Contains(point.x(), point.y()) ? kHitBody : kHitNone;
}

void COrnamentCtrls::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    if (IsShownInPreview(scene) == 0)
        return;
    DrawInRect(scene, dc, GetBounds(scene, row));
}

void COrnamentCtrls::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    if (GetPlacement() == kStaffRows)
        DrawStaff(scene, dc, rect);
    else
        DrawNumbered(scene, dc, rect);
}

// Returns the y of the last line, from which the callers work out the line count or the start of
// the stem. Three lines from y = 100 lie at 100, 103 and 106, and 106 is returned.
int COrnamentCtrls::DrawDurationLines(gdi::CDcState& dc, int x1, int x2, int y) const {
    // One line an eighth, two a sixteenth, three a thirty-second.
    const int lines = std::clamp(m_noteValue, static_cast<std::int32_t>(kEighth),
                                 static_cast<std::int32_t>(kThirtySecond)) + 1;
    int last = y;
    for (int i = 0; i < lines; ++i) {
        last = y + kLineSpacing * i;
        dc.DrawLine(x1, last, x2, last);
    }
    return last;
}

// Draws the used entries from x to the right, accidental before digit, stepping by the measured
// widths, so the layout must come from Measure for the same entries. The tops are indexed by
// entry, unused ones included. eachDigit gets the digit's left edge, width and entry once the
// digit is drawn; the numbered style adds its octave dots there.
template <class EachDigit>
void COrnamentCtrls::DrawDigits(const CSymbolDrawBracket& bracket, const GraceLayout& layout, int x,
                                const std::array<int, kEntryCount>& tops, const EachDigit& eachDigit) {
    gdi::CDcState& dc = bracket.Dc();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const GraceNoteEntry& entry = m_entries[i];
        if (entry.used == 0)
            continue;
        if (const int glyph = FreeNoteAccidentalGlyph(entry.accidental); glyph >= 0) {
            // The font changes twice within an entry; the caller's CDrawingState puts the DC's own
            // font back after the last one.
            dc.SelectFont(m_ornamentFont.Font());
            bracket.DrawGlyph(x, tops[i] - 2, glyph);
        }
        x += layout.accidentals[i].width();
        dc.SelectFont(m_digitFont.Font());
        dc.TextOut(x, tops[i], QString::number(entry.step + 1));
        eachDigit(x, layout.digits[i].width(), entry);
        x += layout.digits[i].width();
    }
}

// Everything hangs on the rectangle's centre: the first duration line runs through it, the digits
// stand above and the slur goes below.
void COrnamentCtrls::DrawNumbered(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    const CSymbolDrawBracket bracket(scene.GetPainter(), dc);
    gdi::CDcState& target = bracket.Dc();
    const GraceLayout layout = Measure(&target);
    const std::uint32_t colour = IsSelected(scene) ? kSelectionBlue : m_digitFont.GetTextColor();
    // Starting from the middle octave means that only lower notes can move the slur; negative
    // octaves are passed over.
    int lowest = kOrnamentMiddleOctave;
    for (const GraceNoteEntry& entry : m_entries)
        if (entry.used != 0 && entry.octave >= 0)
            lowest = std::min(lowest, static_cast<int>(entry.octave));

    const int xc = (rect.left + rect.right) / 2;
    const int yc = (rect.top + rect.bottom) / 2;
    const int x1 = xc - layout.width / 2;
    // A lone note gets lines one pixel longer at each end.
    const int widen = layout.used == 1 ? 1 : 0;
    {
        const CDrawingState state(target, colour, m_ornamentFont.Font());
        const int lastLine = DrawDurationLines(target, x1 - widen, xc + layout.width / 2 + widen, yc);
        // Turns the last line's position back into a count: 6 pixels below yc gives 6 / 3 + 1 = 3
        // lines.
        const int lines = (lastLine - yc) / kLineSpacing + 1;
        // Notes far down push the slur under their dots.
        const int slurDrop = kDotSpacing * (kOrnamentMiddleOctave - lowest);
        // With two lines and a lowest octave of 2, the slur goes to yc + 6 - 1 + 4 = yc + 9.
        bracket.DrawGlyph(xc, yc + kLineSpacing * lines - 1 + slurDrop,
                          m_side == kBack ? kBackSlurGlyph : kFrontSlurGlyph);

        const int top = yc - layout.height;
        const int halfDot = MeasureTextExtent(&target, m_digitFont.Font(), QStringLiteral(".")).width() / 2;
        std::array<int, kEntryCount> tops{};
        tops.fill(top);
        DrawDigits(bracket, layout, x1, tops, [&](int x, int width, const GraceNoteEntry& entry) {
            const int dotX = x + width / 2 - halfDot;
            // Octave 5 gives dots at top - 3 and top - 7. The count is capped at three, and it is
            // zero or less for the middle octave and below, so the loop does not run.
            for (int k = 0; k < std::min(entry.octave - kOrnamentMiddleOctave, kOrnamentMiddleOctave); ++k)
                bracket.DrawOctaveDot(dotX, top - 3 - kDotSpacing * k, m_digitFont);
            // The lower dots start beneath the duration lines: with one line, octave 1 gives dots
            // at yc + 2 and yc + 6.
            for (int k = 0; k < std::min(kOrnamentMiddleOctave - entry.octave, kOrnamentMiddleOctave); ++k)
                bracket.DrawOctaveDot(dotX, yc + kDotSpacing * lines - 2 + kDotSpacing * k, m_digitFont);
        });
    }
    ReleaseFonts();
}

// Pixels by which each digit stands above the first used one, whose own rise is 0: staff positions
// 5 and 7 give rises of 0 and 8. A lower note gets a negative rise. Without a track or a song all
// rises are 0 and the digits stand level.
std::array<int, COrnamentCtrls::kEntryCount> COrnamentCtrls::StaffRises(const CSymbolScene& scene) {
    std::array<int, kEntryCount> rises{};
    const midi::CMidiTrack* track = GetTrack(scene);
    const CMusicScore* song = scene.GetLiveSong();
    if (track == nullptr || song == nullptr)
        return rises;
    const int clef = CFreeStaffNoteCtrl::StaffClef(*track);
    std::optional<int> first;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].used == 0)
            continue;
        constexpr int kNoteOnStatus = 0x90;
        midi::CNoteOnMessage note(kNoteOnStatus, 0, 0, 0, 0);
        // One note that gives no message drops the rises already found as well, so the digits are
        // either all placed by pitch or all level.
        if (scene.MakeInputNoteMessage(GetTick(), GraceItem(m_entries[i], song->GetPPQ()), *track, note, 0) != 1)
            return {};
        const int position = NoteStaffLine(clef, track, &note);
        if (!first)
            first = position;
        rises[i] = kStaffStepPixels * (position - *first);
    }
    return rises;
}

void COrnamentCtrls::DrawStaff(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    const std::array<int, kEntryCount> rises = StaffRises(scene);
    const CSymbolDrawBracket bracket(scene.GetPainter(), dc);
    gdi::CDcState& target = bracket.Dc();
    const GraceLayout layout = Measure(&target);
    const std::uint32_t colour = GetFontDrawColor(m_digitFont, scene);

    const int xc = (rect.left + rect.right) / 2;
    const int widen = layout.used == 1 ? 1 : 0;
    const int x1 = xc - layout.width / 2 - widen;
    const int x2 = xc + layout.width / 2 + widen;
    // The rectangle's top edge is the base line here, unlike the centre in the numbered style:
    // digits go above it, duration lines and stem below.
    const int yb = rect.top;
    {
        const CDrawingState state(target, colour, m_ornamentFont.Font());
        const int lastLine = DrawDurationLines(target, x1, x2, yb);
        // The stem drops from the last line at the centre, then turns left for a back ornament and
        // right otherwise. With two lines from y = 100 and two notes it runs from 103 to 111.
        const int stemEnd = lastLine + (layout.used == 1 ? 6 : 8);
        target.DrawLine(xc, lastLine, xc, stemEnd);
        target.DrawLine(xc, stemEnd, m_side == kBack ? x1 : x2, stemEnd);
        // The frame shows the selection on screen; paper never carries it.
        if (IsSelected(scene) && !scene.IsPrintPreview()) {
            // The dotted pen needs no reset of its own, as the CDrawingState gives back the pen
            // from before the drawing.
            target.SelectPen(QPen(ColorFromColorRef(colour), 1, Qt::DotLine));
            const int r = rect.right - 1;
            const int b = rect.bottom - 1;
            target.DrawLine(rect.left, rect.top, r, rect.top);
            target.DrawLine(r, rect.top, r, b);
            target.DrawLine(r, b, rect.left, b);
            target.DrawLine(rect.left, b, rect.left, rect.top);
        }
        // Each digit stands above the first by the staff steps between their notes.
        std::array<int, kEntryCount> tops{};
        // The rise is subtracted because y grows downwards: a rise of 8 puts the digit 8 pixels
        // higher, a negative one lowers it.
        for (std::size_t i = 0; i < tops.size(); ++i)
            tops[i] = yb - layout.height - rises[i];
        DrawDigits(bracket, layout, xc - layout.width / 2, tops, [](int, int, const GraceNoteEntry&) {});
    }
    ReleaseFonts();
}

// Both drawing styles call this after the block that holds their CDrawingState, so the DC has its
// earlier font back before these two are deleted.
void COrnamentCtrls::ReleaseFonts() {
    m_digitFont.DeleteFont();
    m_ornamentFont.DeleteFont();
}

// Returns 1 when notes were handed to the play list, and 0 when the symbol is silent, has no scene
// or track, or has no used entry.
int COrnamentCtrls::AppendPlayEvents(midi::CTrackPlayList& list, const midi::CMidiTrack& track,
                                 const CSymbolScene* scene) const {
    if (GetSounds() == 0 || scene == nullptr || GetTrack(*scene) == nullptr)
        return 0;
    const int ticksPerQuarter = scene->GetLiveSong()->GetPPQ();
    std::vector<NoteCodeItem> items;
    for (const GraceNoteEntry& entry : m_entries)
        if (entry.used != 0)
            items.push_back(GraceItem(entry, ticksPerQuarter));
    if (items.empty())
        return 0;
    // The notes are laid out backwards from the symbol's tick, so the last one ends there: two
    // notes of 60 ticks before tick 960 start at 840 and 900.
    note_play::InsertItems(*scene, track, list, items, GetTick(), true, 0);
    return 1;
}

int COrnamentCtrls::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    // Other glyph codes have no dialog to open and report 1 at once.
    if (m_glyphCode != kDialogGlyphCode)
        return 1;
    return scene.OpenPropertyDialog(*this, parent);
}

// A class field added later needs its own line here, or the target keeps its old value when it is
// copied to.
void COrnamentCtrls::CopyClassFrom(const COrnamentCtrls& source) {
    m_reserved = source.m_reserved;
    m_glyphCode = source.m_glyphCode;
    m_entries = source.m_entries;
    m_side = source.m_side;
    m_noteValue = source.m_noteValue;
    m_digitFont = source.m_digitFont;
    m_ornamentFont = source.m_ornamentFont;
}
