#pragma once

#include "model/SongEdit.h"
#include "render/DrawContext.h"

#include <optional>
#include <utility>
#include <vector>

class CMusicScore;
class CPageLayoutAccess;

// Told after each score refresh of a drawing context (CDrawContext::
// SetRefreshObserver), with the tracks it analysed again.
class CScoreRefreshObserver {
public:
    virtual void ScoreRefreshed(const std::vector<int>& analysed) = 0;

protected:
    ~CScoreRefreshObserver() = default;
};

// The score refresh of a drawing context's song: after a change to the song,
// the bar grid, the beat analysis, the measure widths and positions, the page
// layout and the context's views are brought up to it; and the current
// position the views follow. User-interface thread only.
class CScoreRefresh {
public:
    explicit CScoreRefresh(CDrawContext& context) : m_context(context) {}

    // The full refresh; nothing while a batch operation runs. currentTrackOnly
    // analyses the current track alone; resetGrid builds the grid anew and places
    // the verses again. False when it failed: the reason is in the debug log and
    // the caller shows the crash message.
    bool RefreshScore(int currentTrackOnly, int resetGrid);
    // The full refresh of a song whose tracks are analysed as they stand: the
    // analysis is not made again.
    bool RefreshAnalysedScore();
    // The full refresh after an edit of the scope's tracks: they alone are
    // analysed again while the bar grid stands as it was; every visible track
    // is when the edit moved it (the conductor track edited, measures added).
    // The page layout is made anew only for the bars of the scope's ticks
    // when it has them and the grid stood.
    bool RefreshEditedTracks(const SongEditScope& scope);
    // The grid, analysis, widths and positions as the full refresh makes them,
    // without page layout or redraw.
    void RebuildMeasureLayout(int currentTrackOnly, int resetGrid);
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
    // The scroll view and the page view drawn again.
    void RedrawBothViews();

private:
    // What a refresh analyses again: the tracks listed only when the grid
    // stays as it was.
    struct Analysis {
        enum Kind { kNone, kCurrentTrack, kListedTracks, kAllTracks } kind;
        const std::vector<int>* tracks = nullptr;
        // The ticks the listed tracks changed within, when known.
        std::optional<TickSpan> ticks;
    };
    static Analysis AnalysisOf(int currentTrackOnly) {
        return {currentTrackOnly != 0 ? Analysis::kCurrentTrack : Analysis::kAllTracks};
    }

    bool Refresh(Analysis analysis, int resetGrid);
    // What it analysed: the listed tracks become every track when the grid moved.
    Analysis UpdateMeasureLayout(CMusicScore& song, Analysis analysis, int resetGrid);
    void TellRefreshed(const CMusicScore* song, Analysis analysis);
    // The bars from the first up to the end that the listed tracks' analysis
    // changed in, when it changed within its ticks alone.
    static std::optional<std::pair<int, int>> EditedBars(const CMusicScore& song, const Analysis& analysis);
    // The page layout made anew: for the bars of the ticks alone when the
    // listed tracks' analysis changed only within them.
    void Relayout(CPageLayoutAccess& pages, const CMusicScore* song, const Analysis& analysis);

    CDrawContext& m_context;
};
