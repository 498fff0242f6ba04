// The score refresh: the bar grid, the analysis, the measure widths and positions,
// the page layout and the views brought up to a change of the song, and the
// current position followed.
#include "render/ScoreRefresh.h"

#include "model/MeasureAnalyzer.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SymbolBase.h"
#include "model/TimeGrid.h"
#include "platform/DebugLog.h"
#include "render/PageLayoutAccess.h"
#include "symbols/FreeStaffNoteCtrl.h"

#include <algorithm>
#include <exception>
#include <string>

namespace {

// The grid reaches this many measures past the song, so that the user can
// write on.
constexpr int kMeasuresPastSong = 60;
// The batch mode at which Refresh returns at once, leaving grid, pages and views as they are.
constexpr int kBatchSuppressesRefresh = 3;

} // namespace

// Works in a fixed order: measure count, step widths, analysis, minimum widths, positions. The
// analysis it returns may be wider than the one asked for, and Refresh picks the page relayout,
// the redraw and the observer's track list by that result.
CScoreRefresh::Analysis CScoreRefresh::UpdateMeasureLayout(CMusicScore& song, Analysis analysis, int resetGrid) {
    CMeasureInfo& grid = song.DerivedMeasureInfo();
    const CPageLayoutAccess* pages = m_context.Views().GetPageLayout();
    // Read before the update so that a changed count can be noticed below.
    const int measures = grid.GetMeasureCount();
    const int firstNew =
        grid.UpdateMeasureCount(resetGrid, kMeasuresPastSong, pages != nullptr ? pages->GetMeasureCount() : 0);
    // A negative result means there are no step widths to reset.
    if (firstNew >= 0)
        grid.ResetStepWidths(firstNew);
    if (analysis.kind == Analysis::kListedTracks) {
        // The other tracks' analyses hold for the grid they were made on.
        const bool gridMoved = grid.GetMeasureCount() != measures || resetGrid != 0 ||
                               std::find(analysis.tracks->begin(), analysis.tracks->end(), 0) != analysis.tracks->end();
        // A changed measure count, a grid reset or track 0 in the list widens the request to all
        // tracks. The kind changes with it, so EditedBars then gives no range and the minimum
        // widths and pages are done whole.
        if (gridMoved) {
            analysis = {Analysis::kAllTracks};
        } else {
            // An edit's ticks bound what it changed: the measures around them
            // are analysed again, the rest of each track's analysis stays.
            CMeasureAnalyzer analyzer(song);
            for (const int index : *analysis.tracks) {
                if (analysis.ticks.has_value())
                    analyzer.AnalyzeTrackWithin(index, *analysis.ticks);
                else
                    analyzer.AnalyzeTrack(index);
            }
        }
    }
    // Not an else of the block above, because a list widened to all tracks has to be analysed
    // here. With kNone no analysis runs, yet widths and positions are still brought up to date.
    if (analysis.kind == Analysis::kCurrentTrack || analysis.kind == Analysis::kAllTracks)
        grid.AnalyzeTracks(analysis.kind == Analysis::kCurrentTrack ? 1 : 0, resetGrid);
    if (const std::optional<std::pair<int, int>> bars = EditedBars(song, analysis))
        grid.UpdateMinWidths(bars->first, bars->second);
    else
        grid.UpdateMinWidths();
    grid.UpdatePositions();
    return analysis;
}

// Reports the tracks that were analysed, after any widening. The observer is called with an empty
// list when there is no song or nothing was analysed.
void CScoreRefresh::TellRefreshed(const CMusicScore* song, Analysis analysis) {
    CScoreRefreshObserver* observer = m_context.RefreshObserver();
    if (observer == nullptr)
        return;
    std::vector<int> analysed;
    if (song != nullptr && analysis.kind == Analysis::kCurrentTrack)
        analysed.push_back(song->GetCurrentTrack());
    else if (song != nullptr && analysis.kind == Analysis::kAllTracks)
        analysed = song->GetVisibleTracks();
    else if (song != nullptr && analysis.kind == Analysis::kListedTracks)
        analysed = *analysis.tracks;
    observer->ScoreRefreshed(analysed);
}

void CScoreRefresh::RedrawBothViews() {
    m_context.Views().RedrawScrollView();
    m_context.Views().RedrawPageView();
}

bool CScoreRefresh::RefreshScore(int currentTrackOnly, int resetGrid) {
    return Refresh(AnalysisOf(currentTrackOnly), resetGrid);
}

// For a song whose analysis already holds: the widths, positions, page layout and views are still
// renewed in full.
bool CScoreRefresh::RefreshAnalysedScore() { return Refresh({Analysis::kNone}, 0); }

bool CScoreRefresh::RefreshEditedTracks(const SongEditScope& scope) {
    // The request points at the scope's track list instead of copying it, which holds because
    // Refresh is done with it before this returns.
    return Refresh({Analysis::kListedTracks, &scope.tracks, scope.ticks}, 0);
}

// Gives the measures a tick-bounded edit can have touched, or nothing when the whole song has to
// be done. The start is truncated so that it stays in its own bar, and one measure is added after
// the end. An edit that starts in measure 4 and whose last tick rounds to the start of measure 5
// gives 4 and 6.
std::optional<std::pair<int, int>> CScoreRefresh::EditedBars(const CMusicScore& song, const Analysis& analysis) {
    if (analysis.kind != Analysis::kListedTracks || !analysis.ticks.has_value())
        return std::nullopt;
    // Notes are placed on the nearest step, which may lie in the next bar.
    const CMeasureInfo& grid = song.GetMeasureInfo();
    MeasurePos first;
    MeasurePos last;
    TickToMeasurePos(grid, first, analysis.ticks->first, GridRounding::kTruncate);
    TickToMeasurePos(grid, last, analysis.ticks->last, GridRounding::kNearest);
    return std::pair(first.measure, last.measure + 1);
}

void CScoreRefresh::Relayout(CPageLayoutAccess& pages, const CMusicScore* song, const Analysis& analysis) {
    const std::optional<std::pair<int, int>> bars = song != nullptr ? EditedBars(*song, analysis) : std::nullopt;
    if (bars.has_value())
        pages.RelayoutBars(bars->first, bars->second);
    else
        pages.Relayout();
}

// Returns true also when batch mode skips the work, and false only after an exception. Steps
// finished before an exception are not undone. The observer is told last, when the grid, pages and
// views have been handled.
bool CScoreRefresh::Refresh(Analysis analysis, int resetGrid) {
    if (m_context.State().GetBatchMode() == kBatchSuppressesRefresh)
        return true;
    try {
        CMusicScore* song = m_context.Song();
        if (song != nullptr)
            analysis = UpdateMeasureLayout(*song, analysis, resetGrid);
        if (CPageLayoutAccess* pages = m_context.Views().GetPageLayout())
            Relayout(*pages, song, analysis);
        // The 0 keeps these two from storing the layout and redrawing, since the views are redrawn
        // once below.
        RelayoutPageSymbols(0);
        RelayoutPageNumbers(0);
        RelayoutStaffNoteGroups();
        // Listed tracks analysed on a grid that stood changed nothing else the
        // scroll view shows.
        if (analysis.kind == Analysis::kListedTracks)
            m_context.Views().RedrawScrollViewTracks(*analysis.tracks);
        else
            m_context.Views().RedrawScrollView();
        m_context.Views().UpdateLineEventsView();
        m_context.Views().UpdatePianoRollView();
        m_context.Views().RedrawPageView();
        TellRefreshed(song, analysis);
        return true;
    } catch (const std::exception& error) {
        WriteDebugLog(std::string("score refresh failed: ") + error.what());
    } catch (...) {
        WriteDebugLog("score refresh failed");
    }
    return false;
}

// Updates the grid alone: pages, views and observer are left out, batch mode is not checked, and
// exceptions reach the caller.
void CScoreRefresh::RebuildMeasureLayout(int currentTrackOnly, int resetGrid) {
    if (CMusicScore* song = m_context.Song())
        UpdateMeasureLayout(*song, AnalysisOf(currentTrackOnly), resetGrid);
}

// Keeps the measure count and the page layout as they are; the widths must come before the
// positions.
void CScoreRefresh::RefreshMeasureWidths(int currentTrackOnly) {
    if (CMusicScore* song = m_context.Song()) {
        CMeasureInfo& grid = song->DerivedMeasureInfo();
        grid.AnalyzeTracks(currentTrackOnly, 0);
        grid.UpdateMinWidths();
        grid.UpdatePositions();
    }
    RedrawBothViews();
}

void CScoreRefresh::RefreshMeasurePositions() {
    if (CMusicScore* song = m_context.Song())
        song->DerivedMeasureInfo().UpdatePositions();
    RedrawBothViews();
}

void CScoreRefresh::RefreshCurrentPageRow() {
    if (CMusicScore* song = m_context.Song())
        song->DerivedMeasureInfo().UpdatePositions();
    if (CPageLayoutAccess* pages = m_context.Views().GetPageLayout())
        pages->RelayoutCurrentRow();
    m_context.Views().RedrawPageView();
}

// With 0 it only lays out; otherwise it also stores the layout, if there is one, and redraws both
// views.
void CScoreRefresh::RelayoutPageSymbols(int storeAndRedraw) {
    CPageLayoutAccess* pages = m_context.Views().GetPageLayout();
    if (pages != nullptr)
        pages->RelayoutRowSymbols();
    if (storeAndRedraw == 0)
        return;
    if (pages != nullptr)
        pages->StoreLayout();
    RedrawBothViews();
}

void CScoreRefresh::RelayoutPageNumbers(int storeAndRedraw) {
    CPageLayoutAccess* pages = m_context.Views().GetPageLayout();
    if (pages != nullptr) {
        for (int page = 0; page < pages->GetPageCount(); ++page)
            pages->LayoutPageNumber(page);
    }
    if (storeAndRedraw == 0)
        return;
    if (pages != nullptr)
        pages->StoreLayout();
    RedrawBothViews();
}

// Returns how many free staff notes of the visible tracks were laid out, so tracks with 3 and 2 of
// them give 5.
int CScoreRefresh::RelayoutStaffNoteGroups() {
    CMusicScore* song = m_context.Song();
    if (song == nullptr)
        return 0;
    int groups = 0;
    for (int index : song->GetVisibleTracks()) {
        midi::CMidiTrack* track = song->DerivedTrack(index);
        if (track == nullptr)
            continue;
        for (const std::unique_ptr<CSymbolBase>& symbol : track->GetSymbols()) {
            if (symbol->GetKind() != kSymbolFreeStaffNote)
                continue;
            // The kind check above is what makes this cast valid.
            static_cast<CFreeStaffNoteCtrl&>(*symbol).Layout(&m_context.Scene());
            ++groups;
        }
    }
    return groups;
}

// Returns the current page, or 0 without a song, page layout or row for the tick and after an
// exception. The cursor tick is moved in all these cases.
int CScoreRefresh::SetCurrentPosition(int tick) {
    CPageLayoutAccess* pages = m_context.Views().GetPageLayout();
    CDrawContext::Position& position = m_context.CurrentPosition();
    // Gives the first call a page to compare with below.
    if (!position.page && pages != nullptr)
        position.page = pages->GetCurrentPage();
    m_context.State().SetCursorTick(tick);
    CMusicScore* song = m_context.Song();
    if (song == nullptr || pages == nullptr)
        return 0;
    try {
        CMeasureInfo& grid = song->DerivedMeasureInfo();
        MeasurePos pos;
        TickToMeasurePos(grid, pos, tick, GridRounding::kNearest);
        CPageRowAccess* row = pages->FindRowOfMeasure(pos.measure);
        if (row == nullptr)
            return 0;
        const int origin = grid.GetOriginMeasure();
        grid.SetOriginMeasure(row->GetFirstBar());
        // The scroll view's rows only move with the origin.
        if (grid.GetOriginMeasure() != origin)
            m_context.Views().RedrawScrollView();
        else
            m_context.Views().RedrawScrollViewTracks({});
        m_context.State().ViewState().currentPositionX =
            TickToX(grid, tick, GridRounding::kNearest, row, kScrollViewOriginX, m_context.XScale());
        const int page = pages->GetCurrentPage();
        m_context.Views().SetPageChanged(page != position.page.value_or(page));
        // Only entering another row during playback scrolls the page; otherwise an immediate
        // repaint is enough.
        if (row == position.row || !m_context.State().IsPlaying()) {
            m_context.Views().RepaintPageViewNow();
        } else {
            m_context.Views().ScrollPageIntoView(row->GetBounds());
            m_context.Views().RedrawPageView();
        }
        // Stored last, because the checks above need the previous row and page. An early return
        // leaves the old row in place.
        position.row = row;
        position.page = page;
        return page;
    } catch (const std::exception& error) {
        WriteDebugLog(std::string("current position: ") + error.what());
        return 0;
    }
}

// Moves the cursor even without a song, then scrolls only if the tick lies outside the visible
// width.
void CScoreRefresh::ScrollToTick(int tick) {
    m_context.State().SetCursorTick(tick);
    CMusicScore* song = m_context.Song();
    if (song == nullptr)
        return;
    CMeasureInfo& grid = song->DerivedMeasureInfo();
    const int x = TickToX(grid, tick, GridRounding::kNearest, nullptr, kScrollViewOriginX, m_context.XScale());
    // Both edges count as visible: with a client width of 800, an x of 800 stays and 801 scrolls.
    if (x > m_context.Views().GetScrollClientWidth() || x < kScrollViewOriginX) {
        // Has to come before ScrollToMeasure, which is given the origin set here.
        grid.SetFirstMeasureByTick(tick);
        m_context.Views().SetScrollFullRepaint(true);
        m_context.Views().ScrollToMeasure(grid.GetOriginMeasure());
    } else {
        m_context.Views().SetScrollFullRepaint(false);
    }
    m_context.Views().UpdateHorizontalScroll();
}

