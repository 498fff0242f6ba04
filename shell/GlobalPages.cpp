// The application state's view of the page layout: the current page and its
// selected and current rows, and symbols placed on a page.

#include "layout/SongPages.h"
#include "model/MusicScore.h"
#include "render/ScoreHost.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

namespace {

// The first numbered or staff row of the page's systems that the test
// accepts, with its system and track row.
struct PageRowHit {
    CRgnSelCtrl* row = nullptr;
    CMultiRow* system = nullptr;
    CMonoRow* trackRow = nullptr;
};

template <class Test>
PageRowHit FindPageRow(CSinglePage* page, Test test) {
    if (page == nullptr)
        return {};
    for (CMultiRow& system : page->GetSystems()) {
        for (int r = 0; r < system.GetTrackRowCount(); ++r) {
            CMonoRow& trackRow = system.GetTrackRow(r);
            for (CRgnSelCtrl* row : {static_cast<CRgnSelCtrl*>(&trackRow.GetNumberedRow()),
                                     static_cast<CRgnSelCtrl*>(&trackRow.GetStaffRow())}) {
                if (test(*row))
                    return {row, &system, &trackRow};
            }
        }
    }
    return {};
}

PageRowHit FindSelectedRow(Global& global) {
    return FindPageRow(global.GetCurrentPage(), [](const CRgnSelCtrl& row) { return row.GetSelected() != 0; });
}

} // namespace

CSinglePage* Global::GetCurrentPage() { return m_pagesManager.GetCurrentPageRecord(); }

CRgnSelCtrl* Global::GetSelectedRow() { return FindSelectedRow(*this).row; }

CMultiRow* Global::GetSelectedMultiRow() { return FindSelectedRow(*this).system; }

CMonoRow* Global::GetSelectedMonoRow() { return FindSelectedRow(*this).trackRow; }

CMonoRow* Global::FindCurrentTrackRow() {
    const int page = m_pagesManager.GetCurrentPage();
    if (page < 0 || page >= m_pagesManager.GetPageCount())
        return nullptr;
    return FindPageRow(GetCurrentPage(), [](const CRgnSelCtrl& row) { return row.IsCurrentRow() != 0; }).trackRow;
}

void Global::AddPageSymbol(std::unique_ptr<CSymbolBase> symbol) {
    CSongDocument* document = Document();
    if (document == nullptr || symbol == nullptr)
        return;
    CSongEdit edit = document->Edit();
    SongPages(edit.Song()).GetPagesUndo().AddPageSymbol(std::move(symbol), m_pagesManager, PageRect());
    edit.Commit();
}

int Global::GetActiveViewScrollY(const CScoreViews& views) const {
    return IsPageViewActive() ? PageScrollY() : views.GetScrollTop();
}
