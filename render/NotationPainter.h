#pragma once

#include "model/MeasureInfo.h"
#include "model/ScoreFont.h"
#include "model/SymbolPainter.h"
#include "model/TextMeasure.h"
#include "platform/MessageBox.h"
#include "platform/gdi/DcState.h"
#include "render/ScoreHost.h"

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

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

class CChordLanePainter;
class CFontNameCtrl;
class CScoreRowGeometry;
namespace midi {
class CMidiTrack;
class CNoteOnMessage;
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
};

// The glyph painter: the one object through which numbered notation, staff
// notation and score symbols reach the screen and the printer. It owns the music
// fonts (loaded from the program's own font files when it is made) and a few
// pens, holds the scroll view's horizontal zoom and the row metrics, lends
// drawing a device context for the length of a drawing bracket, and draws single
// glyphs of the music fonts and texts.
//
// There is one, g_NotationPainter(), made on first use after the application
// object. Score symbols draw through it as their CSymbolPainter, which the
// window layer's symbol scene hands them. User-interface thread only: it
// assumes one painting at a time.
class CNotationPainter : public CSymbolPainter {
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
    static constexpr float kZoomStep = 1.1f;
    static constexpr float kMaxZoom = 10.0f;
    static constexpr float kMinZoom = 0.05f;

    CNotationPainter();
    ~CNotationPainter() override;
    CNotationPainter(const CNotationPainter&) = delete;
    CNotationPainter& operator=(const CNotationPainter&) = delete;

    // Makes the fonts of the font table and the dotted pen; once, from the
    // constructor.
    void SetupFonts();
    // The main frame tells of its window; nothing to do.
    void OnFrameCreated() {}

    // The application state and the views the refresh, the queries and the
    // marks work on (not owned; null takes them away). Until they are installed
    // the painter sees no song and no views.
    void SetState(CScoreState* state) { m_state = state; }
    void SetViews(CScoreViews* views) { m_views = views; }
    CScoreState& State() const;
    CScoreViews& Views() const;
    // The live song, or null.
    CMusicScore* Song() const { return State().GetSong(); }
    // The x scale of the scroll view: the zoom, and the lead-in of score rows
    // for every score type but numbered notation alone.
    GridXScale XScale() const;

    // The box to show when music font files could not be loaded, once.
    std::optional<platform::MessageBoxRequest> TakeFontLoadFailure() { return std::exchange(m_fontFailure, {}); }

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
    const QPen& DottedPen() const { return m_dottedPen; }
    const QPen& CurrentLinePen() const { return m_linePen; }

    // Selects the font and returns its ascent.
    int GetFontAscent(gdi::CDcState* dc, CScoreFont& font);
    // "." of the octave-dot font, which follows the note font: made again only
    // when the note font's squash, unscaled height or dot scale changed (a dot
    // scale other than 1 always makes it again).
    void DrawOctaveDot(gdi::CDcState* dc, int x, int y, CScoreFont& noteFont);
    int OctaveDotFontBuilds() const { return m_dotFontBuilds; }

    // 1 when the zoom changed, 0 when refused.
    int ZoomIn();
    int ZoomOut();
    float GetZoom() const { return m_zoom; }
    void SetZoom(float zoom) { m_zoom = zoom; }

    // Texts.
    void MeasureTextRect(QRect& rect, gdi::CDcState* dc, CScoreFont& font, const QString& text, int variant);
    void MeasureCharSize(QSize& size, gdi::CDcState* dc, CScoreFont& font, int code);
    void GetTextSize(QSize& size, gdi::CDcState* dc, CScoreFont& font, const QString& text, int exchange);
    void GetTextExtent(QSize& size, gdi::CDcState* dc, const QFont& font, const QString& text);
    // Anti-aliased text whose line alignment (0 top, 1 centre, 2 bottom) places
    // it against y.
    void DrawTextGdiPlus(gdi::CDcState& graphics, int x, int y, const QString& text, CScoreFont& font,
                         std::uint32_t colour, int lineAlignment);
    void DrawVerticalText(gdi::CDcState& graphics, const QRect& rect, const QString& text, CScoreFont& font);
    void DrawVerticalLabel(gdi::CDcState* dc, int x, int y, const QString& text, CScoreFont& font);
    void DrawColoredText(gdi::CDcState* graphics, int x, int y, const QString& text, CScoreFont* font,
                         std::uint32_t colour);
    void ScaleFontFrom(CScoreFont& font, const CScoreFont& other, float factor);
    // Opens the font dialog for the control's font; on OK the control shows
    // "1234567" (sample flag set) or the chosen face, in the chosen colour.
    void ChooseFontForControl(CFontNameCtrl& control, int sample);
    // "C" on middle C and, with the keyboard's numbered-notation option on, the
    // key's numbered-notation digit with its octave dots.
    void DrawPianoKeyLabel(gdi::CDcState& graphics, const QRect& keyRect, int key, int unpitched,
                           bool numberedLabels);

    // Curves. Colours are ARGB values (0xAARRGGBB) unless said otherwise; every
    // shape draws nothing when its two x are equal. A height of 0 takes the
    // slur height of the span, a thickness of 0 the default slur thickness.
    // The curve height for a span in pixels, by the note digit height and the
    // slur height factor.
    float GetSlurHeight(int span) const;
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
                      std::uint32_t colour);
    // The bracket or brace of a page system from y1 to y2, in a COLORREF colour.
    void DrawSystemBracket(gdi::CDcState& graphics, int x, int y1, int y2, const SystemBracketStyle& style,
                           std::uint32_t colour);

    // Staff elements. Colours are COLORREF values. Glyphs are placed by the top
    // of their cells.
    // The bar line at the end of a measure in the song's bar grid: 190 and no
    // mark where the grid lists none.
    void GetMeasureBarLine(int measure, int& kind, int& mark) const;
    // The lines of a bar line of a kind from y1 to y2 (72 and unknown kinds none).
    void DrawBarLine(gdi::CDcState* dc, int x, int y1, int y2, int kind, std::uint32_t colour);
    // The ":" of a repeat bar line on the side(s) it repeats.
    void DrawRepeatDots(gdi::CDcState* dc, int x, int y, int kind);
    // A bar line across a system from top to bottom, with repeat dots on every
    // staff that shows them and its mark in black: below the staff for marks
    // 198 to 200, above it for the others. While previewing, measures from the
    // last one to draw on are left out.
    void DrawMeasureBarLine(gdi::CDcState& graphics, int top, int bottom, const BarLinePlacement& bar,
                            std::span<const BarLineStaffPair> staves, std::uint32_t colour);
    // The same for one staff, all in its colour, moved up by the y offset.
    void DrawMeasureBarLineColored(gdi::CDcState& graphics, const BarLinePlacement& bar, const ColoredBarStaff& staff,
                                   int yOffset);
    // Five lines around the middle line y, in the DC's pen; one line for the
    // percussion clef (4).
    void DrawStaffLines(gdi::CDcState* dc, int x, int y, int width, int gap, int clef);
    // The staff lines, the clef and the key signature of the measure for the
    // track; returns the width of the start area.
    int DrawStaffStart(gdi::CDcState* dc, int x, int y, int width, int gap, int clef, int measure,
                       const midi::CMidiTrack& track);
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
    void DrawAccidental(gdi::CDcState* dc, int x, int y, int offset, int kind, CScoreFont& font, std::uint32_t colour,
                        int mode);
    // A note head with its accidental, ledger lines and dots, or a rest.
    void DrawStaffNoteHead(gdi::CDcState* dc, const StaffNoteDraw& draw);
    // The head glyph of a head type (0 by value, 1 cross, 2 diamond).
    static int GetNoteheadGlyph(int headType, int value);
    // How far a head glyph is moved for the stem's side.
    static QPoint GetNoteheadOffset(int glyph, bool stemUp);
    // The y of a rest glyph's cell on a staff kind.
    int GetRestY(int staffKind, int y, int code, int gap) const;
    // How far right of a head at x its dot stands, for a duration level (0, 1
    // or 2), by the room the grid gives the dotted value; kept as the dot
    // distance of the row metrics.
    int GetDotOffset(int x, int level, const CScoreRowGeometry* row);
    // The first of two dots: 2 pixels nearer, at least 3.
    int GetSecondDotOffset(int x, int level, const CScoreRowGeometry* row);
    // The room dots take beside a width.
    static float GetDotsWidth(int count, float width);
    // The flags of a stem end at (x, y): 1 to 5 flags, normal or small (grace
    // notes), the small ones with a slash through them.
    void DrawNoteFlags(gdi::CDcState* dc, int x, int y, int count, bool stemUp, bool small, bool slash);
    // Places where a row may draw more; nothing is drawn there.
    void DrawRowExtras(gdi::CDcState*, const platform::Rect&, bool) {}
    void DrawMeasureMarks(gdi::CDcState*, int, int, int, CScoreFont&) {}

    CScoreFont& Font(int slot) { return m_fonts.at(static_cast<std::size_t>(slot)); }
    const QFont& ChordLaneFont() const { return m_fixedsysFont; }
    // Slot 10: the plain font of the texts of multi-track rows.
    const QFont& MultiTrackFont() const { return m_multiTrackFont; }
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

    // Score refresh: after a change to the song, the bar grid, the beat
    // analysis, the measure widths and positions, the page layout and the views
    // are brought up to it. Every variant runs on the installed state and views.
    //
    // The full refresh; nothing while a batch operation runs. currentTrackOnly
    // analyses the current track alone; resetGrid builds the grid anew and places
    // the verses again. False when it failed: the reason is in the debug log and
    // the caller shows the crash message.
    bool RefreshScore(int currentTrackOnly, int resetGrid);
    // The grid, analysis of the current track, widths and positions, without
    // page layout or redraw.
    void RebuildMeasureLayout(int resetGrid);
    void RefreshMeasureWidths(int currentTrackOnly);
    void RefreshMeasurePositions();
    void RefreshCurrentPageRow();
    void RelayoutPageSymbols(int storeAndRedraw);
    void RelayoutPageNumbers(int storeAndRedraw);
    // The number of free staff-note groups of the visible tracks laid out.
    int RelayoutStaffNoteGroups();
    // Moves the cursor and the page view to the tick; the current page index,
    // or 0 when the tick's measure lies in no page row.
    int SetCurrentPosition(int tick);
    // Scrolls the scroll view and its ruler to the tick when it lies outside.
    void ScrollToTick(int tick);
    void ShowAllTracks();
    // The song was replaced: the current position forgets the old one's rows.
    void ForgetCurrentPosition();

    struct AnchorLine {
        std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::int32_t pagePlaced = 0;
    };
    const AnchorLine& GetAnchorLine() const { return m_anchor; }

    // Time-grid queries.
    // They need a song: without one they raise
    // std::logic_error, and positions outside the bar grid raise the grid's
    // std::out_of_range. A system (the line a page row belongs to) gives
    // positions in that row; none gives them in the scroll view, whose x origin
    // is the indent (kScrollViewOriginX where none is passed).
    // The tick under a scroll-view x: its grid point's tick and the ticks of the
    // part of the split from that point to x.
    int XToTick(int x) const;
    // The x of a tick, between grid points in proportion.
    int TickToXExact(int tick, const CScoreRowGeometry* system, int indent) const;
    // The tick moved to the note-input grid: while the snap toggle is on and
    // triplet input off, for input durations 1 to 6 odd splits 1, 3 and 5 fall
    // back to the even split before them and split 7 goes on to split 8.
    int SnapTickToInputGrid(int tick) const;
    // The x of the measure's key-signature (time-signature) area; -1 when the
    // measure shows none.
    int GetKeyAreaX(int measure, const CScoreRowGeometry* system, int indent) const;
    int GetMeterAreaX(int measure, const CScoreRowGeometry* system, int indent) const;
    // Pixel widths of one beat, of all beats of a measure and of one split.
    int GetStepWidth(int measure, int beat, const CScoreRowGeometry* system) const;
    int GetBeatsWidth(int measure, const CScoreRowGeometry* system) const;
    int GetSplitWidth(int measure, int beat, int split, const CScoreRowGeometry* system) const;
    // Where in a measure an x lies (the measure and its grid point at or left
    // of x come out too).
    enum MeasureArea : int { kAreaBeats = 0, kAreaHead = 1, kAreaKey = 2, kAreaMeter = 3, kAreaTail = 4 };
    int GetMeasureHitArea(int x, int& measure, int& beat, int& split, const CScoreRowGeometry* system,
                          int indent) const;
    // The x of an analysed note entry of the measure's beat.
    int GetNoteX(int measure, int beat, const midi::AnalysisNote& entry, const CScoreRowGeometry* system) const;
    // The x of the three notes of a triplet group.
    void GetTupletNoteXs(const TripletGroup& group, int& x0, int& x1, int& x2, const CScoreRowGeometry* system) const;
    // The key signature of the measure under a scroll-view x.
    int GetKeyAtX(int x) const;
    // The scroll view's header indent: wider when the rows show track names.
    int GetRowIndent() const;
    int GetChordDotX(int x) const;
    bool IsInLastBeat(int tick) const;
    bool IsInFirstBeat(int tick) const;
    // Measures every visible track's note, lyric and symbol fonts into its row
    // metrics; the two symbol fonts first follow the note font's size.
    void UpdateTrackFontMetrics();

    // Hit tests.
    // Points of the scroll view are in its window (its row layout
    // takes the vertical scroll off), points of the page view on the page. A
    // symbol found comes with its track and its index in the track's list, both
    // -1 for symbols that belong to no track; null when none is found.
    // The shown numbered-notation or staff row of the current page under the point.
    CPageRowAccess* HitTestPageRow(int x, int y);
    // The note of the current page's row under the point; event -1 without a page.
    bool HitTestPageNote(int x, int y, int& track, int& event);
    // The note of the scroll view under the point, looked for among the notes
    // within 50 pixels of x on the track row under it.
    bool HitTestScrollNote(int x, int y, int& track, int& event);
    // The visible track whose scroll-view rows hold the point, or -1.
    int HitTestTrackRow(int x, int y) const;
    // A click in the scroll view: the track whose row is under the point becomes
    // current with that row kind; returns it, or the current track when no row is
    // hit, or -1 without visible tracks.
    int SelectTrackRowAt(QPoint point);
    // The scroll view lays out its track rows where it shows them now, so that
    // every track's row metrics hold its rows' window positions.
    void LayoutScrollRows();
    // The symbol under a point of the page view.
    CSymbolBase* HitTestPageSymbol(int x, int y, int& track, int& index);
    // The symbol under a point of the scroll view, on the track row under it.
    CSymbolBase* HitTestTrackSymbol(int x, int y, int& track, int& index);
    // A press in the page view: the title item under the point, else (with the
    // system under the point selected) the first selected symbol of the page.
    CSymbolBase* HitTestSymbol(int x, int y, int& track, int& index);
    // The first selected symbol of the current page, its rows or the current track.
    CSymbolBase* FindSelectedSymbol(int& track, int& index);
    // The first selected symbol of the visible tracks, in their order.
    CSymbolBase* FindSelectedTrackSymbol(int& track, int& index);
    // The symbols of the track row under the point that lie near x: all of them
    // when the track has fewer than 12; first and last -1 when there are none.
    bool GetTrackSymbolRange(int x, int y, int& track, int& first, int& last);
    // The indices of the track's symbols bound to the row kind that show in the
    // scroll view's window.
    void CollectVisibleTrackSymbols(std::vector<int>& indices, const midi::CMidiTrack& track, int rowBinding);
    // Which part of the ruler band above a page row (or, without one, above the
    // scroll view's rows) holds the point.
    enum RulerBand : int { kOffRuler = 0, kLowerBand = 1, kUpperBand = 2 };
    int HitTestRulerBand(int x, int y, const CPageRowAccess* row, int indent) const;
    // The status text of the edit selection.
    QString GetSelectionInfoText() const;
    // Rulers, grids and marks.
    // Tick positions come from the time grid: in a row when one is given, else in
    // the scroll view from an indent, whose standard one is kScrollViewOriginX.
    // The 28-pixel ruler strip over a score row from the top y: the edit
    // selection in black, bar, beat and split ticks, the measure numbers and the
    // play head. Closes an open drawing bracket. Nothing without a row.
    void DrawRowRuler(gdi::CDcState& graphics, int top, const CPageRowAccess* row);
    // The 32-pixel time ruler band: the selection, the loop range, the visible
    // measures, the play head and, unless noLane, the chord lane and the markers.
    // Leaves a 1-pixel light grey current line pen.
    void DrawTimeRuler(gdi::CDcState& graphics, int left, int top, int right, int indent, bool noLane);
    // One measure of the time ruler, its edge lines in the current line pen;
    // returns the x after it (its first beat plus its width).
    int DrawRulerMeasure(gdi::CDcState& graphics, int measure, int indent);
    // The piano roll's bar, beat and split lines of a measure from y1 to y2;
    // returns the x after it. The DC's pen is restored.
    int DrawMeasureGrid(gdi::CDcState* dc, int measure, int y1, int y2, int indent);
    // The loop band and its red end flags, only while loop play and its second
    // flag are both on.
    void DrawLoopRange(gdi::CDcState& graphics, int indent);
    // The play-head triangle and line at the play position: inside the row's left
    // and right, or without a row at y 18 from the standard indent on.
    void DrawPlayHeadMark(gdi::CDcState& graphics, int y, const CScoreRowGeometry* row);
    // Every marker of the song, while the marker option is on.
    void DrawMarkers(gdi::CDcState& graphics);
    void DrawMarkerFlag(gdi::CDcState& graphics, int x, const QString& text);
    // The blue frame around the measure at the input cursor while the symbol
    // palette shows the clefs: over the whole measure in the scroll view, or
    // from the first beat in its page row. 0 when nothing is drawn.
    int DrawInputPositionFrame(gdi::CDcState& graphics, bool wholeMeasure);
    // Records the dotted line from a symbol to its anchor, while anchors are shown.
    void SetAnchorLine(const CSymbolBase* symbol, const CSymbolRow* row);
    // Draws the recorded anchor line, while anchors are shown: a page symbol's
    // two guide lines across the page, else the line to the symbol.
    void DrawAnchorLine(gdi::CDcState* dc);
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
    // The chord lane the time ruler draws (not owned; null for none).
    void SetChordLane(CChordLanePainter* lane) { m_chordLane = lane; }

    // Visible measures.
    // The scroll view's first visible measure and the last that starts within its
    // client width: 1, or 0 when the bar grid ends first (last is then the grid's
    // last measure).
    int GetVisibleMeasureRange(int& first, int& last) const;
    // The measures the song uses, at most the measure limit; 0 without a song.
    int GetSongMeasureCount() const;
    // The x of the first visible measure's first beat in the scroll view (the
    // standard indent without a song).
    int GetFirstVisibleMeasureX() const;

private:
    void UpdateMeasureLayout(CMusicScore& song, int currentTrackOnly, int resetGrid);
    void RedrawBothViews();
    // The live song's bar grid; raises std::logic_error without a song.
    const CMeasureInfo& Grid() const;
    // The grid position of a tick as the views see it: the nearest grid point,
    // or while the song plays the one at or before it.
    MeasurePos TickToGridPos(int tick) const;
    // The track symbols near x: all of a track with fewer than 12, else those
    // of the measures around x.
    void NearbySymbolRange(const midi::CMidiTrack& track, int x, int& first, int& last) const;

    void MakeHeightFont(int slot, const QString& face, int height, bool italic = false);
    void MakePointFont(int slot, const QString& face, int tenths);
    // Whether the selected font can show the code; logs a miss once.
    bool CanShow(const QFont& font, int code, QChar& shown);
    // A bar line with its dots and mark; the mark in its own colour.
    void DrawPlacedBarLine(gdi::CDcState& graphics, const BarLinePlacement& bar, int top, int bottom,
                           std::span<const int> dotsY, std::uint32_t colour, std::uint32_t markColour);
    // The pixel width of a measure's beats in the row, or in the scroll view.
    int BeatsWidthInRow(int measure, const CScoreRowGeometry* row) const;
    // The curve shapes' parts.
    float SlurFlatness() const;
    void FillCurve(gdi::CDcState& graphics, const ClippedCurve& curve, std::uint32_t colour);
    // A glyph of the bracket font (made again as the point font or the
    // description given) in the COLORREF colour, inside a drawing bracket.
    void DrawBracketGlyph(gdi::CDcState& graphics, const LogFont& font, int x, int y, int code, std::uint32_t colour);

    QString m_defaultFace;
    CScoreState* m_state = nullptr;
    CScoreViews* m_views = nullptr;
    AnchorLine m_anchor;
    // The page row and page of the last current position.
    const CPageRowAccess* m_positionRow = nullptr;
    std::optional<int> m_positionPage;
    CChordLanePainter* m_chordLane = nullptr;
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
    float m_zoom = 1.0f;
    std::int32_t m_firstTrackTopGap = kFirstTrackTopGap;
    gdi::CDcState* m_currentDc = nullptr;
    int m_bracketDepth = 0;

    // The note font the octave-dot font was last made for.
    float m_dotNoteScale = 0.0f;
    std::int32_t m_dotHeight = 0;
    int m_dotFontBuilds = 0;
    // The digit size of the piano-key labels, measured once.
    std::optional<QSize> m_keyDigitSize;

    std::optional<platform::MessageBoxRequest> m_fontFailure;
    std::set<std::pair<QString, int>> m_loggedMisses;
};

// The program's one glyph painter.
CNotationPainter& g_NotationPainter();

// The measures the live song uses: the painter's GetSongMeasureCount.
int GetSongMeasureCount();

// The one-character string of a symbol-font code inside a text: U+F000 + code
// (the 16-bit value code - 4096).
QString GlyphCodeToString(int code);
