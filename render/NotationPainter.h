#pragma once

#include "model/ScoreFont.h"
#include "platform/MessageBox.h"
#include "platform/gdi/DcState.h"
#include "render/ScoreHost.h"

#include <QFont>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class CFontNameCtrl;
class CSymbolBase;
struct TripletGroup;
namespace midi {
class CMidiTrack;
struct AnalysisNote;
}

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

    // Time-grid queries.
    // They need a song: without one they raise
    // std::logic_error, and positions outside the bar grid raise the grid's
    // std::out_of_range. A system (the line a page row belongs to) gives
    // positions in that row; none gives them in the scroll view, whose x origin
    // is the indent (kScrollXOrigin where none is passed).
    static constexpr int kScrollXOrigin = 100;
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

private:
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

    QString m_defaultFace;
    CScoreState* m_state = nullptr;
    CScoreViews* m_views = nullptr;
    AnchorLine m_anchor;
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

// The one-character string of a symbol-font code inside a text: U+F000 + code
// (the 16-bit value code - 4096).
QString GlyphCodeToString(int code);
// The one-character string of a 16-bit character code.
QString CharCodeToString(int code);
