#pragma once

#include "model/ChordLayerSpacing.h"
#include "model/MeasureInfo.h"
#include "model/NotationSettings.h"
#include "model/ScoreFont.h"
#include "model/SymbolPainter.h"
#include "model/TextMeasure.h"
#include "platform/MessageBox.h"
#include "platform/gdi/DcState.h"
#include "render/ScoreHost.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"

#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

class CScoreRowGeometry;
namespace midi {
class CMidiTrack;
class CNoteOnMessage;
struct NotationSettings;
} // namespace midi

// Where a bar line stands: its measure, x, kind (BarLineKind) and the mark
// drawn with it (-1 none).
struct BarLinePlacement {
    int measure = 0;
    int x = 0;
    int kind = kBarLineSingle;
    int mark = -1;
};

// A staff as the bar lines of its system see it: its y and whether repeat dots
// stand on it. Each track row of a system has two.
struct BarLineStaff {
    int y = 0;
    bool repeatDots = false;
};
using BarLineStaffPair = std::array<BarLineStaff, 2>;

// A staff whose bar line is drawn alone, in its own colour (COLORREF): its top
// and bottom line and the y the repeat dots hang from.
struct ColoredBarStaff {
    int top = 0;
    int bottom = 0;
    int dotsY = 0;
    std::uint32_t colour = 0;
};

// A staff note or rest to draw. Steps count half line gaps up from the middle
// line y. Value codes: 0 to 2 a filled head with 0 to 2 dots, 3 to 5 a half
// head with 0 to 2 dots, 8 a whole head, -1 nothing. Rest codes: 0 quarter,
// 1 eighth, 2 sixteenth, 3 thirty-second, 7 half, 8 whole, 9 a whole-bar rest
// centred in the measure; the rest code is also the duration level of the dots.
// A note comes with its note-on, which gives its accidental and takes the
// rectangle its head was drawn in; without one a rest is drawn.
struct StaffNoteDraw {
    int x = 0;
    int y = 0;
    int step = 0;
    int value = 0;
    int rest = 0;
    int measure = 0;
    bool stemUp = true;
    // A second in a chord, set beside its neighbour.
    bool displaced = false;
    midi::CNoteOnMessage* note = nullptr;
    // The row system the note stands in; null in the scroll view.
    const CScoreRowGeometry* row = nullptr;
    int staffKind = 0;
    std::uint32_t colour = 0;
    // 1 moves a rest 16 pixels down, 2 eight pixels up.
    int restShift = 0;
    // Lifts the dots by 8 pixels a unit (half that on a line).
    int dotShift = 0;
    // How far what stands right of the head, level with its dots, reaches
    // past it (a second of the chord set right of the stem, or a flag): the
    // dots stand their gap past that.
    int dotClearance = 0;
};

// A crescent of two cubic Bézier curves: the outer one from left to right and
// the inner one back, each as start, two control points and end.
struct CurveShape {
    std::array<QPointF, 4> outer;
    std::array<QPointF, 4> inner;
};

// A shape and the clip it is filled through (none: the whole shape).
struct ClippedCurve {
    CurveShape shape;
    std::optional<QRectF> clip;
};

// A flat slur with rounded ends, as a path, and its clip.
struct ClippedPath {
    QPainterPath path;
    std::optional<QRectF> clip;
};

// A tuplet arc: its height, where its number stands and the two pieces of arc
// left and right of the number.
struct TupletArcLayout {
    float height = 0.0f;
    QPointF textPos;
    ClippedCurve left;
    ClippedCurve right;
};

// The bracket or brace at the left of a page system: style 0 none, 1 a thick
// bar, 2 a bar with hooks, 3 a brace, 4 a bar with the smaller hooks, 5 a
// square bracket of thin lines; moved right by the x offset, its top raised by
// the top extension and its bottom by the bottom extension.
struct SystemBracketStyle {
    int style = 0;
    int xOffset = 0;
    int topExtension = 0;
    int bottomExtension = 0;
};
class CSymbolBase;
struct TripletGroup;
namespace midi {
class CMidiTrack;
struct AnalysisNote;
}
class CSymbolBase;
class CSymbolRow;

// Pixel sizes derived from a track's digit size and the drawing ratios, set
// before every row is drawn.
struct RowMetrics {
    std::int32_t DigitWidth = 8;
    std::int32_t DigitHeight = 18;
    float DoubleDotSpace = 3.0f;
    float DotXOffset = 4.0f;
    float DotYOffset = 6.0f;
    float OctDotSpace = 3.0f;
    float UpOctDotOffset = 0.0f;
    float DownOctDotOffset = 0.0f;
    float NoteLineWidth = 1.0f;
    std::int32_t NoteLineSpace = 0;
    float ChordUpSpace = 0.0f;
    float ChordDownSpace = 0.0f;
    float ArcLineWidth = 0.0f;
    // The digits' ink in their cell of DigitHeight, from its top.
    float DigitInkTop = 0.0f;
    float DigitInkBottom = 18.0f;
};

// The glyph painter: the one object through which numbered notation, staff
// notation and score symbols reach the screen and the printer. It owns the music
// fonts and a few pens, holds the row metrics, lends drawing a device context
// for the length of a drawing bracket, and draws single glyphs of the music
// fonts and texts.
// What varies from one drawing to the next (the song, its state and views, the
// zoom, the current position) is no part of it: it comes with the drawing
// context (CDrawContext) that the row painter, the score refresh
// (CScoreRefresh), the grid queries (CGridQueries), the hit tests
// (CScoreHitTests), the rulers (CRulerPainter) and the staff elements of a
// song (CStaffElements) are given, so any song can be drawn, not only the open
// one.
//
// The program makes one after the application object and hands it to every
// drawing context and window that draws. Score symbols draw through it as
// their CSymbolPainter, which the drawing context's symbol scene hands them.
//
// Threads: user-interface thread only, made, used and destroyed there; it
// assumes one painting at a time. Making it is cheap: its fonts are made on
// this thread when MakeFonts is called or a font of its table is first asked
// for, whichever comes first (Qt's font objects keep what they load in the
// font cache of the thread that uses them). The program's own font files may
// be added to Qt's font database on a worker beforehand
// (render::ReadyFontDatabase); the painter then finds them added.
class CNotationPainter : public CSymbolPainter, public CFreeNotePainter, public CFreeStaffNotePainter {
public:
    // Score-font slots of the font table.
    enum FontSlot : int {
        kAccidentalFont = 0,
        kBarMarkFont = 1,
        kRepeatDotsFont = 2,
        kPianoRollTextFont = 3,
        kViewTextFont = 4,
        kOctaveDotFont = 7,
        kTupletFont = 8,
        kPianoKeyFont = 9,
        kMarkerFont = 12,
        kStaffFont = 13,
        kSmallStaffFont = 14,
        kBracketFont = 15,
        kLabelFont = 16,
        kFreeNoteFont = 17,
        kOrnamentFont = 18,
        kEntryGlyphFont = 20,
        kFontSlots = 21,
    };
    static constexpr std::int32_t kInitialStaffAscent = 47;
    static constexpr std::int32_t kFirstTrackTopGap = 50;
    // The augmentation dot's glyph, and the gap between staff lines that rests are placed by.
    static constexpr int kDotGlyph = '.';
    static constexpr int kRestLineGap = 8;

    CNotationPainter();
    ~CNotationPainter() override;
    CNotationPainter(const CNotationPainter&) = delete;
    CNotationPainter& operator=(const CNotationPainter&) = delete;

    // Adds the program's music fonts and makes the font table, once; a later
    // call does nothing.
    void MakeFonts();
    bool FontsMade() const { return m_fontsMade; }
    // Makes the fonts of the font table again, as they start.
    void SetupFonts();

    // The proportions the curves are drawn with, which the program's settings
    // keep (not owned; null: the starting proportions).
    void SetNotationLayout(const NotationLayout* layout) { m_layout = layout; }
    const NotationLayout& GetNotationLayout() const;

    // The box to show when music font files could not be loaded, once, in the
    // language of the interface when it is taken.
    std::optional<platform::MessageBoxRequest> TakeFontLoadFailure();

    // Glyph rule: nothing for a negative code; 0 to 255 the face's character of
    // that code; 256 and above the UTF-16 unit of the code's low 16 bits. A music
    // face that lacks the code, or could not be loaded, shows a box instead, and
    // the miss is logged once. The font must be selected into the DC already.
    void DrawGlyph(gdi::CDcState* dc, int x, int y, int code) override;

    // Drawing bracket of one level: the first BeginDraw makes the paint's DC the
    // current one; a nested one does nothing; the first EndDraw closes it (and
    // flushes), a further one does nothing.
    void BeginDraw(gdi::CDcState& graphics) override;
    void EndDraw(gdi::CDcState& graphics) override;
    gdi::CDcState* CurrentDc() const override { return m_currentDc; }
    int BracketDepth() const { return m_bracketDepth; }

    // Replaces the current line pen by a solid, square-capped one and selects it.
    void SelectLinePen(gdi::CDcState* dc, std::uint32_t colour, int width);
    // The four sides of a rectangle as lines (top, bottom, left, right) in a new
    // current line pen, over a transparent background; nothing without a DC.
    void DrawRectFrame(gdi::CDcState* dc, int left, int top, int right, int bottom, std::uint32_t colour, int width);
    // Diagnostic frames, off at start: around every note head or digit drawn
    // and around every score symbol drawn. Check-box states: any non-zero
    // value draws them.
    struct DiagnosticFrames {
        int notes = 0;
        int symbols = 0;
    };
    DiagnosticFrames& Frames() { return m_frames; }
    const DiagnosticFrames& Frames() const { return m_frames; }
    static constexpr std::uint32_t kNoteFrameColour = 0x0000FF;   // red
    static constexpr std::uint32_t kSymbolFrameColour = 0xFF0000; // blue
    // The note's rectangle framed while note frames are on.
    void FrameNote(gdi::CDcState& graphics, const platform::Rect& rect);
    void FrameSymbol(gdi::CDcState& graphics, const platform::Rect& bounds) override;
    const QPen& DottedPen() const { return m_dottedPen; }
    const QPen& CurrentLinePen() const { return m_linePen; }

    // Selects the font and returns its ascent.
    int GetFontAscent(gdi::CDcState* dc, const CScoreFont& font);
    // "." of the octave-dot font, which follows the note font: made again only
    // when the note font's squash, unscaled height or dot scale changed (a dot
    // scale other than 1 always makes it again).
    void DrawOctaveDot(gdi::CDcState* dc, int x, int y, const CScoreFont& noteFont) override;
    int OctaveDotFontBuilds() const { return m_dotFontBuilds; }
    // The ink of that dot drawn with its cell's top-left corner at (0, 0):
    // dots are placed by their ink, which sits inside the cell where the face
    // puts it.
    QRectF OctaveDotInk(const CScoreFont& noteFont);
    // The ink of the digits 0 to 7 in a font, drawn with the cell's top-left
    // corner at (0, 0); measured again only for another font.
    QRectF DigitInk(const QFont& font);
    // Both, as the spacing of a chord in the note font takes them.
    midi::NumberedGlyphInk NumberedInk(const CScoreFont& noteFont);

    // Texts.
    // Measures every visible track's note, lyric and symbol fonts into the
    // song's font measures of the track; the two symbol fonts first follow the
    // note font's size. Fonts measured before are not measured again.
    void UpdateTrackFontMetrics(CMusicScore& song);
    void MeasureTextRect(QRect& rect, gdi::CDcState* dc, const CScoreFont& font, const QString& text, int variant);
    void MeasureCharSize(QSize& size, gdi::CDcState* dc, const CScoreFont& font, int code);
    void GetTextSize(QSize& size, gdi::CDcState* dc, const CScoreFont& font, const QString& text, int exchange);
    void GetTextExtent(QSize& size, gdi::CDcState* dc, const QFont& font, const QString& text);
    // Anti-aliased text whose line alignment (0 top, 1 centre, 2 bottom) places
    // it against y.
    void DrawTextGdiPlus(gdi::CDcState& graphics, int x, int y, const QString& text, const CScoreFont& font,
                         std::uint32_t colour, int lineAlignment);
    void DrawVerticalText(gdi::CDcState& graphics, const QRect& rect, const QString& text, const CScoreFont& font);
    void DrawVerticalLabel(gdi::CDcState* dc, int x, int y, const QString& text, const CScoreFont& font);
    void DrawColoredText(gdi::CDcState* graphics, int x, int y, const QString& text, const CScoreFont* font,
                         std::uint32_t colour);
    static void ScaleFontFrom(CScoreFont& font, const CScoreFont& other, float factor);
    // "C" on middle C and, with the keyboard's numbered-notation option on, the
    // key's numbered-notation digit with its octave dots.
    void DrawPianoKeyLabel(gdi::CDcState& graphics, const QRect& keyRect, int key, int unpitched,
                           bool numberedLabels);

    // Curves. Colours are ARGB values (0xAARRGGBB) unless said otherwise; every
    // shape draws nothing when its two x are equal. A height of 0 takes the
    // slur height of the span, a thickness of 0 the default slur thickness.
    // The curve height for a span in pixels, by the note digit height and the
    // slur height factor.
    float GetSlurHeight(int span) const override;
    // A slur above (or below) its base line between the two x, in either order,
    // whose right end lies the end offset higher (lower below); part 0 whole,
    // 1 only left of the clip x, 3 only right of it; other parts nothing.
    std::optional<ClippedCurve> SlurShape(int x1, int baseY, int x2, int height, float thickness, bool below,
                                          int endOffset, int clipX, int part) const;
    void FillSlur(gdi::CDcState& graphics, int x1, int baseY, int x2, int height, float thickness, bool below,
                  int endOffset, std::uint32_t colour) override;
    void FillSlurPart(gdi::CDcState& graphics, int x1, int baseY, int x2, int height, float thickness, bool below,
                      int endOffset, int clipX, int part, std::uint32_t colour) override;
    // The end of a slur that a row break cuts: a window of the given width at
    // the slur's left end (left flag) or at its right end.
    ClippedCurve OpenTieShape(int x1, int baseY, int x2, int windowWidth, bool leftEnd, int height) const;
    void FillOpenTie(gdi::CDcState& graphics, int x1, int baseY, int x2, int windowWidth, bool leftEnd, int height,
                     std::uint32_t colour);
    // A tie from (x1, baseY) over apexY to (x2, baseY): part 0 whole, 1 up to
    // clip x2, 2 between the clip x, 3 from clip x1 (less 3) on.
    std::optional<ClippedCurve> TieShape(float x1, float apexY, float x2, float baseY, float clipX1, float clipX2,
                                         int part, float thickness) const;
    void FillTie(gdi::CDcState& graphics, float x1, float apexY, float x2, float baseY, float clipX1, float clipX2,
                 int part, float thickness, std::uint32_t colour) override;
    // A flat slur with quarter-ellipse ends of the given radius, standing on y.
    static QPainterPath RoundedSlurPath(float x1, float y, float x2, float radius, float thickness);
    void FillRoundedSlur(gdi::CDcState& graphics, float x1, float y, float x2, float radius, float thickness,
                         std::uint32_t colour) override;
    // The same from its top to its bottom, clipped like a tie.
    static std::optional<ClippedPath> RoundedSlurPartPath(float x1, float topY, float x2, float bottomY, float clipX1,
                                                          float clipX2, int part, float thickness);
    void FillRoundedSlurPart(gdi::CDcState& graphics, float x1, float topY, float x2, float bottomY, float clipX1,
                             float clipX2, int part, float thickness, std::uint32_t colour) override;
    // A tie-shaped arc over the two x with "3" (of the given size) in a gap at
    // its middle.
    TupletArcLayout TupletArcShape(int x1, int y, int x2, int height, QSize textSize) const;
    void DrawTupletArc(gdi::CDcState& graphics, int x1, int y, int x2, int height, std::uint32_t colour);
    // A square bracket open downwards with "3" over it, in the DC's pen and font.
    void DrawTripletBracket(gdi::CDcState* dc, int x1, int x2, int y);
    // A beam bar: the outline of a bar of the given vertical width between the
    // two points.
    static QPolygonF BeamPolygon(float x1, float y1, float x2, float y2, float width);
    // A line up to width 1, else the bar; unlike the curves, upright too (but
    // nothing when the two points are one).
    void FillBeamLine(gdi::CDcState& graphics, float x1, float y1, float x2, float y2, float width,
                      std::uint32_t colour) override;
    // The staff bracket symbol's square bracket and curly brace.
    void DrawBracket(gdi::CDcState& graphics, const platform::Rect& rect, const StaffBracketShape& shape) override;
    void DrawBrace(gdi::CDcState& graphics, const platform::Rect& rect, const StaffBracketShape& shape) override;
    // The bracket or brace of a page system from y1 to y2, in a COLORREF colour.
    void DrawSystemBracket(gdi::CDcState& graphics, int x, int y1, int y2, const SystemBracketStyle& style,
                           std::uint32_t colour);

    // Staff elements (those that depend on a song are CStaffElements'). Colours
    // are COLORREF values. Glyphs are placed by the top of their cells.
    // The lines of a bar line of a kind from y1 to y2 (72 and unknown kinds none).
    void DrawBarLine(gdi::CDcState* dc, int x, int y1, int y2, int kind, std::uint32_t colour);
    // The ":" of a repeat bar line on the side(s) it repeats.
    void DrawRepeatDots(gdi::CDcState* dc, int x, int y, int kind);
    // Five lines around the middle line y, in the DC's pen; one line for the
    // percussion clef (4).
    void DrawStaffLines(gdi::CDcState* dc, int x, int y, int width, int gap, int clef);
    // The numbered-notation key marking "1=" and the key's tonic at (x, y), in
    // the default numbered face of the height given (at scale 0.8) and the
    // colour, inside a drawing bracket.
    void DrawKeyMark(gdi::CDcState& graphics, int x, int y, int key, int fontHeight, std::uint32_t colour);
    // A time signature in the time-signature font of the size given (at scale
    // 0.8): with the fraction line, inside a drawing bracket; or in the staff
    // style, the numbers stacked without a line, on the DC alone.
    void DrawTimeSignature(gdi::CDcState& graphics, int x, int y, int numerator, int denominator, int fontSize,
                           std::uint32_t colour);
    void DrawTimeSignatureOnDC(gdi::CDcState* dc, int x, int y, int numerator, int denominator, int fontSize,
                               std::uint32_t colour);
    // The accidental of a kind (0 double flat, 1 flat, 2 natural, 3 sharp,
    // 4 double sharp) the offset left of x. Display mode 0 hides naturals, 1
    // shows all, 2 none.
    void DrawAccidental(gdi::CDcState* dc, int x, int y, int offset, int kind, const CScoreFont& font, std::uint32_t colour,
                        int mode);
    // The glyph of a rest code of the staff bars (0 quarter to 3
    // thirty-second, 7 half, 8 whole, 9 a whole bar); -1 for none.
    static int GetRestGlyph(int code);
    // The head glyph of a head type (0 by value, 1 cross, 2 diamond).
    static int GetNoteheadGlyph(int headType, int value);
    // How far a head glyph is moved for the stem's side.
    static QPoint GetNoteheadOffset(int glyph, bool stemUp);
    // The y of a rest glyph's cell on a staff kind.
    int GetRestY(int staffKind, int y, int code, int gap) const;
    // The room dots take beside a width.
    static float GetDotsWidth(int count, float width);
    // The flags of a stem end at (x, y): 1 to 5 flags, normal or small (grace
    // notes), the small ones with a slash through them.
    void DrawNoteFlags(gdi::CDcState* dc, int x, int y, int count, bool stemUp, bool small, bool slash);
    // Places where a row may draw more; nothing is drawn there.
    void DrawRowExtras(gdi::CDcState*, const platform::Rect&, bool) {}
    void DrawMeasureMarks(gdi::CDcState*, int, int, int, const CScoreFont&) {}

    // The fonts, made first if they are not yet.
    CScoreFont& Font(int slot) {
        MakeFonts();
        return m_fonts.at(static_cast<std::size_t>(slot));
    }
    const QFont& ChordLaneFont() {
        MakeFonts();
        return m_fixedsysFont;
    }
    // Slot 10: the plain font of the texts of multi-track rows.
    const QFont& MultiTrackFont() {
        MakeFonts();
        return m_multiTrackFont;
    }
    const QString& DefaultNumberedFace() const { return m_defaultFace; }
    std::int32_t GetStaffAscent() const { return m_staffAscent; }
    void SetStaffAscent(std::int32_t ascent) { m_staffAscent = ascent; }
    RowMetrics& Metrics() { return m_metrics; }
    float GetArcLineWidth() const override { return m_metrics.ArcLineWidth; }
    std::uint32_t DefaultTextColor() const { return m_defaultTextColour; }
    void SetDefaultTextColor(std::uint32_t colour) { m_defaultTextColour = colour; }
    float DefaultLineWidth() const { return m_defaultLineWidth; }
    void SetDefaultLineWidth(float width) { m_defaultLineWidth = width; }
    float ControlPageScale() const { return m_controlPageScale; }
    std::int32_t FirstTrackTopGap() const { return m_firstTrackTopGap; }
    void SetFirstTrackTopGap(std::int32_t gap) { m_firstTrackTopGap = gap; }

    // A marker's flag with its text, below the time ruler band at x.
    void DrawMarkerFlag(gdi::CDcState& graphics, int x, const QString& text);
    // The x of a chord's dot beside a note at x.
    int GetChordDotX(int x) const;
    // A 2 x 2 dark grey dot centred on the point: a square, which at this size
    // is what any round dot would show (an ellipse this small leaves no pixel).
    void DrawDot(gdi::CDcState* dc, int x, int y);
    // Anti-alias-free lines in a colour 0xAARRGGBB: right from (x, y), y
    // truncated, and up from (x, y).
    void DrawHorizontalLine(gdi::CDcState& graphics, float x, float y, float length, float width, std::uint32_t argb);
    void DrawVerticalLine(gdi::CDcState& graphics, float x, float y, float length, float width, std::uint32_t argb);
    // A COLORREF fill at an opacity of 0 to 255.
    void FillRectAlpha(gdi::CDcState& graphics, int left, int top, int right, int bottom, std::uint32_t colour,
                       int alpha);

    // A free note's cells from the left of its bounds (laid out by time from
    // its tick's x when it is so set), in its text font's state colour:
    // accidentals just above the bounds, texts at their top, octave dots above
    // the top or below the bottom and its duration lines, augmentation dots
    // beside the texts, and the duration lines from just below the bounds. The
    // widths are measured for the drawing: the symbol is left as it was.
    void DrawFreeNote(gdi::CDcState& graphics, const CSymbolScene& scene, CFreeNoteCtrl& note,
                      const CSymbolRow* row) override;
    // The cells from a point, as note entry shows typed codes: texts 10 below
    // it in the text font's colour, runs of typed triplet notes under a
    // triplet bracket.
    void DrawFreeNoteAt(gdi::CDcState& graphics, CFreeNoteCtrl& note, QPoint p);
    // One cell's text with its top-left at the rectangle's; a vertical font's
    // turned, at the rectangle's right.
    void DrawFreeNoteText(gdi::CDcState& graphics, const QRect& rect, const QString& text, const CScoreFont& font,
                          std::uint32_t colour);

    // Every note of every group of a free staff-note symbol on its track's
    // staff in the row (the scroll view without one), as the layout placed
    // them; grace groups small. Nothing without a track or groups.
    void DrawFreeStaffNote(gdi::CDcState& graphics, const CSymbolScene& scene, CFreeStaffNoteCtrl& symbol,
                           const CSymbolRow* row) override;
    // One note of a group at x against the staff's middle y: its head, stem,
    // accidental and ledger lines (the head's rectangle goes into the note
    // record), or without a record a rest; then its dots.
    struct StaffNoteHead {
        int x = 0;
        int middleY = 0;
        int step = 0;
        midi::CNoteOnMessage* note = nullptr;
        bool stemUp = true;
        std::uint32_t colour = 0;
        bool grace = false;
        int headWidth = 10;
        bool printing = false;
    };
    void DrawFreeStaffNoteHead(gdi::CDcState* dc, const StaffNoteRow& row, const StaffNoteHead& head);
    // A group's beams by levels, with hooks for lone short notes inside it; a
    // group of one note position gets flags instead.
    void DrawBeamGroup(gdi::CDcState& graphics, const CSymbolScene& scene, const std::vector<StaffBeamPoint>& points,
                       const CFreeStaffNoteCtrl& symbol, int middleY, int x0, bool grace) override;
    // Ledger lines above or below the staff for a head at x of the width on
    // the step whose y is y0, in the DC's pen.
    static void DrawLedgerLines(gdi::CDcState* dc, int x, int width, int y0, int step);

private:
    // The face of the accidental, bar-mark and bracket glyphs.
    static const QString kSymbolFace;

    struct FreeNoteCellY;
    struct FreeNoteSpacing;
    // A cell's accidental, text, octave dots and augmentation dots, inside a bracket.
    void DrawFreeNoteCell(gdi::CDcState& graphics, CFreeNoteCtrl& note, const FreeNoteRow& row, int x,
                          const FreeNoteCellY& at, const FreeNoteSpacing& spacing, std::uint32_t colour);
    void DrawFreeNoteLines(gdi::CDcState& dc, const std::vector<FreeNoteRow>& rows, int x, int y, int spacing,
                           std::uint32_t colour);
    void MakeHeightFont(int slot, const QString& face, int height, bool italic = false);
    // The octave-dot font made for the note font when it changed (see DrawOctaveDot).
    CScoreFont& PrepareDotFont(const CScoreFont& noteFont);
    // The ink of a text drawn with its cell's top-left corner at (0, 0).
    static QRectF InkInCell(const QFont& font, const QString& text);
    void MakePointFont(int slot, const QString& face, int tenths);
    // Whether the selected font can show the code; logs a miss once.
    bool CanShow(const gdi::CDcState& dc, int code, QChar& shown);
    // The curve shapes' parts.
    float SlurFlatness() const;
    void FillCurve(gdi::CDcState& graphics, const ClippedCurve& curve, std::uint32_t colour);
    // A glyph of the bracket font (made again as the point font or the
    // description given) in the COLORREF colour, inside a drawing bracket.
    void DrawBracketGlyph(gdi::CDcState& graphics, const LogFont& font, int x, int y, int code, std::uint32_t colour);

    QString m_defaultFace;
    const NotationLayout* m_layout = nullptr;
    std::array<CScoreFont, kFontSlots> m_fonts;
    std::int32_t m_staffAscent = kInitialStaffAscent;
    std::uint32_t m_defaultTextColour = 0;
    QFont m_fixedsysFont;
    QFont m_multiTrackFont;
    QPen m_linePen;
    QPen m_dottedPen;
    RowMetrics m_metrics;
    float m_defaultLineWidth = 1.0f;
    float m_controlPageScale = 1.0f;
    std::int32_t m_firstTrackTopGap = kFirstTrackTopGap;
    gdi::CDcState* m_currentDc = nullptr;
    int m_bracketDepth = 0;

    // The note font the octave-dot font was last made for.
    float m_dotNoteScale = 0.0f;
    std::int32_t m_dotHeight = 0;
    int m_dotFontBuilds = 0;
    QRectF m_dotInk;
    DiagnosticFrames m_frames;
    // The font whose digits were last measured, and their ink.
    std::optional<QFont> m_digitInkFont;
    QRectF m_digitInk;
    // The digit size of the piano-key labels, measured once.
    std::optional<QSize> m_keyDigitSize;
    // A track's four fonts, described and as drawn, and what
    // UpdateTrackFontMetrics measured of them: every layout asks again, and the
    // tracks of a song mostly share fonts.
    struct TrackFonts {
        std::array<LogFont, 4> descriptions;
        std::array<QFont, 4> drawn;
        friend bool operator==(const TrackFonts&, const TrackFonts&) = default;
    };
    struct MeasuredFonts {
        TrackFonts fonts;
        midi::TrackFontMeasures measures;
    };
    const midi::TrackFontMeasures& MeasureTrackFonts(midi::NotationSettings& notation);
    std::vector<MeasuredFonts> m_trackFontMeasures;

    bool m_fontsMade = false;
    QStringList m_failedFontFiles;
    std::set<std::pair<QString, int>> m_loggedMisses;
};


// A pen as the anti-alias-free overlay lines are drawn with: no caps past the ends.
inline QPen OverlayPen(const QColor& colour, qreal width = 1.0) {
    return QPen(colour, width, Qt::SolidLine, Qt::FlatCap);
}

// The one-character string of a symbol-font code inside a text: U+F000 + code
// (the 16-bit value code - 4096).
QString GlyphCodeToString(int code);
