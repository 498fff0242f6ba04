#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SymbolBase.h"
#include "platform/DebugLog.h"
#include "render/NotationPainter.h"
#include "symbols/FreeStaffNoteCtrl.h"

#include <exception>
#include <string>

namespace {

// The grid reaches this many measures past the song, so that the user can
// write on.
constexpr int kMeasuresPastSong = 60;
constexpr int kBatchSuppressesRefresh = 3;

} // namespace

void CNotationPainter::UpdateMeasureLayout(CMusicScore& song, int currentTrackOnly, int resetGrid) {
    CMeasureInfo& grid = song.GetMeasureInfo();
    const CPageLayoutAccess* pages = Views().GetPageLayout();
    const int firstNew =
        grid.UpdateMeasureCount(resetGrid, kMeasuresPastSong, pages != nullptr ? pages->GetMeasureCount() : 0);
    if (firstNew >= 0)
        grid.ResetStepWidths(firstNew);
    grid.AnalyzeTracks(currentTrackOnly, resetGrid);
    grid.UpdateMinWidths();
    grid.UpdatePositions();
}

void CNotationPainter::RedrawBothViews() {
    Views().RedrawScrollView();
    Views().RedrawPageView();
}

bool CNotationPainter::RefreshScore(int currentTrackOnly, int resetGrid) {
    if (State().GetBatchMode() == kBatchSuppressesRefresh)
        return true;
    try {
        if (CMusicScore* song = Song())
            UpdateMeasureLayout(*song, currentTrackOnly, resetGrid);
        if (CPageLayoutAccess* pages = Views().GetPageLayout())
            pages->Relayout();
        RelayoutPageSymbols(0);
        RelayoutPageNumbers(0);
        RelayoutStaffNoteGroups();
        Views().RedrawScrollView();
        Views().UpdateLineEventsView();
        Views().UpdatePianoRollView();
        Views().RedrawPageView();
        return true;
    } catch (const std::exception& error) {
        WriteDebugLog(std::string("score refresh failed: ") + error.what());
    } catch (...) {
        WriteDebugLog("score refresh failed");
    }
    return false;
}

void CNotationPainter::RebuildMeasureLayout(int resetGrid) {
    if (CMusicScore* song = Song())
        UpdateMeasureLayout(*song, 1, resetGrid);
}

void CNotationPainter::RefreshMeasureWidths(int currentTrackOnly) {
    if (CMusicScore* song = Song()) {
        CMeasureInfo& grid = song->GetMeasureInfo();
        grid.AnalyzeTracks(currentTrackOnly, 0);
        grid.UpdateMinWidths();
        grid.UpdatePositions();
    }
    RedrawBothViews();
}

void CNotationPainter::RefreshMeasurePositions() {
    if (CMusicScore* song = Song())
        song->GetMeasureInfo().UpdatePositions();
    RedrawBothViews();
}

void CNotationPainter::RefreshCurrentPageRow() {
    if (CMusicScore* song = Song())
        song->GetMeasureInfo().UpdatePositions();
    if (CPageLayoutAccess* pages = Views().GetPageLayout())
        pages->RelayoutCurrentRow();
    Views().RedrawPageView();
}

void CNotationPainter::RelayoutPageSymbols(int storeAndRedraw) {
    CPageLayoutAccess* pages = Views().GetPageLayout();
    if (pages != nullptr)
        pages->RelayoutRowSymbols();
    if (storeAndRedraw == 0)
        return;
    if (pages != nullptr)
        pages->StoreLayout();
    RedrawBothViews();
}

void CNotationPainter::RelayoutPageNumbers(int storeAndRedraw) {
    CPageLayoutAccess* pages = Views().GetPageLayout();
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

int CNotationPainter::RelayoutStaffNoteGroups() {
    CMusicScore* song = Song();
    if (song == nullptr)
        return 0;
    int groups = 0;
    for (int index : song->GetVisibleTracks()) {
        midi::CMidiTrack* track = song->GetTrack(index);
        if (track == nullptr)
            continue;
        for (const std::unique_ptr<CSymbolBase>& symbol : track->GetSymbols()) {
            if (symbol->GetKind() != kSymbolFreeStaffNote)
                continue;
            static_cast<CFreeStaffNoteCtrl&>(*symbol).Layout(0);
            ++groups;
        }
    }
    return groups;
}

int CNotationPainter::SetCurrentPosition(int tick) {
    CPageLayoutAccess* pages = Views().GetPageLayout();
    if (!m_positionPage && pages != nullptr)
        m_positionPage = pages->GetCurrentPage();
    State().SetCursorTick(tick);
    CMusicScore* song = Song();
    if (song == nullptr || pages == nullptr)
        return 0;
    try {
        CMeasureInfo& grid = song->GetMeasureInfo();
        MeasurePos pos;
        TickToMeasurePos(grid, pos, tick, GridRounding::kNearest);
        CPageRowAccess* row = pages->FindRowOfMeasure(pos.measure);
        if (row == nullptr)
            return 0;
        grid.SetOriginMeasure(row->GetFirstBar());
        Views().RedrawScrollView();
        State().ViewState().currentPositionX = TickToX(grid, tick, GridRounding::kNearest, row, kScrollViewOriginX, XScale());
        const int page = pages->GetCurrentPage();
        Views().SetPageChanged(page != m_positionPage.value_or(page));
        if (row == m_positionRow || !State().IsPlaying()) {
            Views().RepaintPageViewNow();
        } else {
            Views().ScrollPageIntoView(row->GetBounds());
            Views().RedrawPageView();
        }
        m_positionRow = row;
        m_positionPage = page;
        return page;
    } catch (const std::exception& error) {
        WriteDebugLog(std::string("current position: ") + error.what());
        return 0;
    }
}

void CNotationPainter::ForgetCurrentPosition() {
    m_positionRow = nullptr;
    m_positionPage.reset();
}

void CNotationPainter::ScrollToTick(int tick) {
    State().SetCursorTick(tick);
    CMusicScore* song = Song();
    if (song == nullptr)
        return;
    CMeasureInfo& grid = song->GetMeasureInfo();
    const int x = TickToX(grid, tick, GridRounding::kNearest, nullptr, kScrollViewOriginX, XScale());
    if (x > Views().GetScrollClientWidth() || x < kScrollViewOriginX) {
        grid.SetFirstMeasureByTick(tick);
        Views().SetScrollFullRepaint(true);
        Views().ScrollToMeasure(grid.GetOriginMeasure());
    } else {
        Views().SetScrollFullRepaint(false);
    }
    Views().UpdateHorizontalScroll();
}

void CNotationPainter::ShowAllTracks() {
    if (CMusicScore* song = Song())
        song->ShowAllTracks();
}
