#pragma once

#include "model/NotationLayout.h"
#include "model/PageRowAccess.h"
#include "model/TimeGrid.h"
#include "platform/Rect.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

class CMeasureInfo;
class CMusicScore;
namespace midi {
class CMidiTrack;
}
class CPageAccess;
class CSymbolBase;
struct TripletGroup;

// What the views show of the edit selection, the loop and the playing song,
// and two display options. The application state owns one; the painter reads
// it while drawing and hit-testing.
struct ScoreViewState {
    // The edit selection: a tick range of one track (start = end: nothing selected).
    std::int32_t selectionStart = 0;
    std::int32_t selectionEnd = 0;
    std::int32_t selectionTrack = -1;
    // Loop play and its second flag, with the loop's ticks.
    bool loopPlay = false;
    bool loopSecond = false;
    std::int32_t loopStart = 0;
    std::int32_t loopEnd = 0;
    // The tick the views follow while the song plays.
    std::int32_t playPositionTick = 0;
    bool showMarkers = true;
    // The dotted line from a dragged symbol to its note.
    bool showAnchor = false;
    // The x of the current position in its page row.
    std::int32_t currentPositionX = 0;
    // The scroll view's horizontal zoom.
    float scrollZoom = 1.0f;
};

// The application state that drawing reads and moves: the live song and the
// editing and input state of the program. The application hands its state to
// the drawing context of the score views (CDrawContext). User-interface thread
// only.
class CScoreState {
public:
    virtual ~CScoreState() = default;
    // Null while there is no song.
    virtual CMusicScore* GetSong() const = 0;
    // 3 while a batch operation runs: the refresh waits for its end.
    virtual int GetBatchMode() const = 0;
    virtual int GetMeasureLimit() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsPrintPreview() const = 0;
    virtual int GetCursorTick() const = 0;
    virtual void SetCursorTick(int tick) = 0;
    // The input duration index 0..6, the snap toggle and triplet input.
    virtual int GetInputDuration() const = 0;
    virtual bool IsInputSnapOn() const = 0;
    virtual bool IsTripletInput() const = 0;
    // The current row kind: 1 numbered notation, 2 staff.
    virtual int GetRowKind() const = 0;
    virtual void SetRowKind(int kind) = 0;
    virtual ScoreViewState& ViewState() = 0;
    // The page's drawing rectangle.
    virtual platform::Rect GetPageRect() const = 0;
    // The symbol group the symbol palette shows ("谱号" while clefs are placed).
    virtual QString GetSymbolPaletteGroup() const = 0;

    // What staff and curve drawing reads.
    // While printing or previewing, bar lines of this measure and later ones are
    // left out; the rows set it to the song's measure count before they draw.
    virtual int GetLastMeasureToDraw() const = 0;
    virtual void SetLastMeasureToDraw(int measure) = 0;
    // The proportions of slurs and dots, among the other notation ratios.
    virtual const NotationLayout& GetNotationLayout() const = 0;
    // The width of a staff note head in pixels.
    virtual int GetNoteHeadWidth() const = 0;
    // The key signature a track shows at a measure of a bar grid (transposed
    // with the track when transposed display is on).
    virtual int GetTrackMeasureKey(const CMeasureInfo& grid, int measure, const midi::CMidiTrack* track) const = 0;
    // Where the head glyph of an analysed note of the track stands against its
    // x and staff line, for a stem up (first: at the lowest note) or down (at
    // the top chord member); the same for a slot of a triplet group.
    virtual QPoint GetNoteGlyphPos(const midi::CMidiTrack& track, int measure, int beat, int entry,
                                   bool first) const = 0;
    virtual QPoint GetBeamGroupEndPos(const TripletGroup& group, int voice, bool first) const = 0;
    // Hit tests and grid queries.
    // Whether a song's score rows show their tracks' names.
    virtual bool IsTrackNamesShown(CMusicScore& song) const = 0;
    // Whether notes are being put in (the note-input work mode).
    virtual bool IsNoteInput() const = 0;
};

// What the painter asks of the page layout. The page layout implements it; the
// views hand it out.
class CPageLayoutAccess {
public:
    virtual ~CPageLayoutAccess() = default;
    // Breaks the song into rows, systems and pages again.
    virtual void Relayout() = 0;
    // The same after a change of the bars from firstBar to lastBar alone.
    virtual void RelayoutBars(int firstBar, int lastBar) = 0;
    virtual int GetMeasureCount() const = 0;
    virtual int GetPageCount() const = 0;
    virtual int GetCurrentPage() const = 0;
    // The row of the measure's line, or null.
    virtual CPageRowAccess* FindRowOfMeasure(int measure) = 0;
    // Lays out the current page row again.
    virtual void RelayoutCurrentRow() = 0;
    // Every track row of every system of every page lays out its symbols again.
    virtual void RelayoutRowSymbols() = 0;
    // The page-number object lays out its text for the page (one not made yet
    // is laid out when it is first asked for).
    virtual void LayoutPageNumber(int page) = 0;
    // Stores the current layout in the song's page-layout history.
    virtual void StoreLayout() = 0;

    // Hit tests.
    // The page at the index, or null.
    virtual CPageAccess* GetPage(int index) = 0;
    // The items of the title block the first page shows.
    virtual std::vector<CSymbolBase*> GetTitleItems() = 0;
};

// The score views and their neighbours as drawing reaches them: redraws,
// scroll positions and the page layout. The main frame makes one and hands it
// to the drawing context of the views; the views fill it in as they come.
// User-interface thread only.
class CScoreViews {
public:
    virtual ~CScoreViews() = default;
    virtual void RedrawScrollView() = 0;
    // An edit changed the notes of these tracks alone, so the scroll view may
    // draw their rows alone again; by default it is drawn whole.
    virtual void RedrawScrollViewTracks(const std::vector<int>&) { RedrawScrollView(); }
    virtual void RedrawPageView() = 0;
    // Rebuild and redraw the controller lane and the piano roll when shown.
    virtual void UpdateLineEventsView() = 0;
    virtual void UpdatePianoRollView() = 0;

    // The scroll view's client width and height, and its vertical scroll.
    virtual int GetScrollClientWidth() const = 0;
    virtual int GetScrollClientHeight() const = 0;
    virtual int GetScrollTop() const = 0;
    // Marks the scroll view and the time ruler for a full repaint (or clears
    // the mark of the scroll view).
    virtual void SetScrollFullRepaint(bool full) = 0;
    // Both take the measure as their scroll position and redraw.
    virtual void ScrollToMeasure(int measure) = 0;
    // The scroll view and the ruler set their horizontal scroll bars and redraw.
    virtual void UpdateHorizontalScroll() = 0;

    // The page view: whether the current page changed, an immediate repaint,
    // scrolling the page container so that a rectangle stays in view.
    virtual void SetPageChanged(bool changed) = 0;
    virtual void RepaintPageViewNow() = 0;
    virtual void ScrollPageIntoView(const platform::Rect& rect) = 0;
    virtual float GetPageZoom() const = 0;
    virtual int GetPageScrollTop() const = 0;

    // Null until the song has a page layout.
    virtual CPageLayoutAccess* GetPageLayout() = 0;

    // Hit tests.
    // Lays out the scroll view's track rows from the top, less the scroll
    // position, and writes each visible track's row metrics (its rows' baselines
    // and extents), so that its row rectangles are in the view's window.
    virtual void LayoutTrackRows(int scrollPosition, int top) = 0;
};
