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

class CFontNameCtrl;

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

private:
    void UpdateMeasureLayout(CMusicScore& song, int currentTrackOnly, int resetGrid);
    void RedrawBothViews();

    void MakeHeightFont(int slot, const QString& face, int height, bool italic = false);
    void MakePointFont(int slot, const QString& face, int tenths);
    // Whether the selected font can show the code; logs a miss once.
    bool CanShow(const QFont& font, int code, QChar& shown);

    QString m_defaultFace;
    CScoreState* m_state = nullptr;
    CScoreViews* m_views = nullptr;
    AnchorLine m_anchor;
    // The page row and page of the last current position.
    const CPageRowAccess* m_positionRow = nullptr;
    std::optional<int> m_positionPage;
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
