#pragma once

#include "model/ScoreFont.h"
#include "platform/MessageBox.h"
#include "platform/gdi/DcState.h"
#include "render/ScoreHost.h"

#include <QFont>
#include <QPen>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>

class CChordLanePainter;
class CFontNameCtrl;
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
// object. User-interface thread only: it assumes one painting at a time.
class CNotationPainter {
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
    ~CNotationPainter();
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
    void DrawGlyph(gdi::CDcState* dc, int x, int y, int code);

    // Drawing bracket of one level: the first BeginDraw makes the paint's DC the
    // current one; a nested one does nothing; the first EndDraw closes it (and
    // flushes), a further one does nothing.
    void BeginDraw(gdi::CDcState& graphics);
    void EndDraw(gdi::CDcState& graphics);
    gdi::CDcState* CurrentDc() const { return m_currentDc; }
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

    CScoreFont& Font(int slot) { return m_fonts.at(static_cast<std::size_t>(slot)); }
    const QFont& ChordLaneFont() const { return m_fixedsysFont; }
    // Slot 10: the plain font of the texts of multi-track rows.
    const QFont& MultiTrackFont() const { return m_multiTrackFont; }
    const QString& DefaultNumberedFace() const { return m_defaultFace; }
    std::int32_t GetStaffAscent() const { return m_staffAscent; }
    void SetStaffAscent(std::int32_t ascent) { m_staffAscent = ascent; }
    RowMetrics& Metrics() { return m_metrics; }
    std::uint32_t DefaultTextColor() const { return m_defaultTextColour; }
    void SetDefaultTextColor(std::uint32_t colour) { m_defaultTextColour = colour; }
    float DefaultLineWidth() const { return m_defaultLineWidth; }
    void SetDefaultLineWidth(float width) { m_defaultLineWidth = width; }
    float ControlPageScale() const { return m_controlPageScale; }
    std::int32_t FirstTrackTopGap() const { return m_firstTrackTopGap; }
    void SetFirstTrackTopGap(std::int32_t gap) { m_firstTrackTopGap = gap; }

    struct AnchorLine {
        std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::int32_t pagePlaced = 0;
    };
    const AnchorLine& GetAnchorLine() const { return m_anchor; }

    // Rulers, grids and marks.
    // Tick positions come from the time grid: in a row when one is given, else in
    // the scroll view from an indent, whose standard one is kScrollIndent.
    static constexpr int kScrollIndent = 100;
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
    void MakeHeightFont(int slot, const QString& face, int height, bool italic = false);
    void MakePointFont(int slot, const QString& face, int tenths);
    // Whether the selected font can show the code; logs a miss once.
    bool CanShow(const QFont& font, int code, QChar& shown);

    QString m_defaultFace;
    CScoreState* m_state = nullptr;
    CScoreViews* m_views = nullptr;
    AnchorLine m_anchor;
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
// The one-character string of a 16-bit character code.
QString CharCodeToString(int code);
