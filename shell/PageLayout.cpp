// The page layout as the services reach it: the current page and its selected
// and current rows, and symbols placed on a page.

#include "layout/SongPages.h"
#include "model/MusicScore.h"
#include "platform/gdi/DcState.h"
#include "render/ScoreHost.h"
#include "shell/PageLayout.h"
#include "shell/SongAccess.h"
#include "shell/SongDocument.h"
#include "shell/WorkState.h"

namespace {

// The first numbered or staff row of the page's systems that the test
// accepts, with its system and track row.
struct PageRowHit {
    CRgnSelCtrl* row = nullptr;
    CMultiRow* system = nullptr;
    CMonoRow* trackRow = nullptr;
};

template <class Test> PageRowHit FindPageRow(CSinglePage* page, Test test) {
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

PageRowHit FindSelectedRow(CPageLayout& pages) {
    return FindPageRow(pages.GetCurrentPage(), [](const CRgnSelCtrl& row) { return row.GetSelected() != 0; });
}

} // namespace

CSinglePage* CPageLayout::GetCurrentPage() { return m_pagesManager.GetCurrentPageRecord(); }

CRgnSelCtrl* CPageLayout::GetSelectedRow() { return FindSelectedRow(*this).row; }

CMultiRow* CPageLayout::GetSelectedMultiRow() { return FindSelectedRow(*this).system; }

CMonoRow* CPageLayout::GetSelectedMonoRow() { return FindSelectedRow(*this).trackRow; }

CMonoRow* CPageLayout::FindCurrentTrackRow() {
    const int page = m_pagesManager.GetCurrentPage();
    if (page < 0 || page >= m_pagesManager.GetPageCount())
        return nullptr;
    return FindPageRow(GetCurrentPage(), [](const CRgnSelCtrl& row) { return row.IsCurrentRow() != 0; }).trackRow;
}

void CPageLayout::AddPageSymbol(std::unique_ptr<CSymbolBase> symbol) {
    CSongDocument* document = m_song.Document();
    if (document == nullptr || symbol == nullptr)
        return;
    CSongEdit edit = document->Edit();
    SongPages(edit.Song()).GetPagesUndo().AddPageSymbol(std::move(symbol), m_pagesManager, PageRect());
    edit.Commit();
}

int CPageLayout::GetActiveViewScrollY(const CScoreViews& views) const {
    return m_work.IsPageViewActive() ? PageScrollY() : views.GetScrollTop();
}

platform::Rect CPageLayout::GetPageContentRect() const {
    const platform::Rect& page = m_values.pageRect;
    const platform::Rect& margins = m_values.pageMargins;
    return {page.left + margins.left, page.top + margins.top, page.right - margins.right, page.bottom - margins.bottom};
}

void CPageLayout::DrawCurrentPageAsPrinted(gdi::CDcState& dc, const PageGeometry& printed) {
    const Values view = m_values;
    if (view.pageZoom == 1.0f && view.pageRect == printed.page && view.pageMargins == printed.margins) {
        m_pagesManager.DrawCurrentPage(dc);
        return;
    }
    // The view's geometry comes back however the drawing ends.
    struct Restore {
        CPageLayout& layout;
        Values values;
        ~Restore() { layout.m_values = values; }
    };
    {
        const Restore restore{*this, view};
        m_values.pageZoom = 1.0f;
        SetPageGeometry(printed.page, printed.margins);
        const double scale = dc.ViewScale();
        dc.SetViewScale(scale * view.pageZoom);
        m_pagesManager.DrawCurrentPage(dc);
        dc.SetViewScale(scale);
    }
    gdi::CDcState unseen;
    m_pagesManager.DrawCurrentPage(unseen);
}
