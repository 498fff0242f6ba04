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

#include <QTransform>

#include <cmath>

namespace {

// The first numbered or staff row of the page's systems that the test
// accepts, with its system and track row.
struct PageRowHit {
    // All three pointers are set together, or all stay null when no row was accepted. They point
    // into the page's own systems and own nothing.
    CRgnSelCtrl* row = nullptr;
    CMultiRow* system = nullptr;
    CMonoRow* trackRow = nullptr;
};

// Searches system by system and track row by track row, the numbered row before the staff row, and
// stops at the first match. A null page gives an empty hit, so callers need no test of their own.
template <class Test> PageRowHit FindPageRow(CSinglePage* page, Test test) {
    if (page == nullptr)
        return {};
    for (CMultiRow& system : page->GetSystems()) {
        for (int r = 0; r < system.GetTrackRowCount(); ++r) {
            CMonoRow& trackRow = system.GetTrackRow(r);
            // The casts give both rows their common base type, which the braced list needs to have
            // a single element type.
            for (CRgnSelCtrl* row : {static_cast<CRgnSelCtrl*>(&trackRow.GetNumberedRow()),
                                     static_cast<CRgnSelCtrl*>(&trackRow.GetStaffRow())}) {
                if (test(*row))
                    return {row, &system, &trackRow};
            }
        }
    }
    return {};
}

// Both rows of the hit's track row point at it; the hit's track row.
CMonoRow* LinkRows(const PageRowHit& hit) {
    // An empty hit changes nothing and gives null.
    if (hit.trackRow != nullptr) {
        hit.trackRow->GetNumberedRow().SetTrackRow(hit.trackRow);
        hit.trackRow->GetStaffRow().SetTrackRow(hit.trackRow);
    }
    return hit.trackRow;
}

PageRowHit FindSelectedRow(CPageLayout& pages) {
    return FindPageRow(pages.GetCurrentPage(), [](const CRgnSelCtrl& row) { return row.GetSelected() != 0; });
}

} // namespace

CSinglePage* CPageLayout::GetCurrentPage() { return m_pagesManager.GetCurrentPageRecord(); }

// This and the next two getters each search afresh and return one part of the same hit, so their
// results belong together only while the selection stays unchanged between the calls.
CRgnSelCtrl* CPageLayout::GetSelectedRow() { return FindSelectedRow(*this).row; }

CMultiRow* CPageLayout::GetSelectedMultiRow() { return FindSelectedRow(*this).system; }

CMonoRow* CPageLayout::GetSelectedMonoRow() { return FindSelectedRow(*this).trackRow; }

// Checks the page number against the page count before asking for the record; out of range gives
// null, which FindPageRow accepts.
CSinglePage* CPageLayout::CurrentPageInRange() {
    const int page = m_pagesManager.GetCurrentPage();
    return page < 0 || page >= m_pagesManager.GetPageCount() ? nullptr : GetCurrentPage();
}

// More than a lookup: the row found also has its links to the track row set.
CMonoRow* CPageLayout::FindCurrentTrackRow() {
    return LinkRows(FindPageRow(CurrentPageInRange(), [](const CRgnSelCtrl& row) { return row.IsCurrentRow() != 0; }));
}

// Compares addresses, so a row that is not on the current page, even one with equal content, gives
// null and is not linked.
CMonoRow* CPageLayout::LinkTrackRow(CRgnSelCtrl& row) {
    return LinkRows(
        FindPageRow(CurrentPageInRange(), [&row](const CRgnSelCtrl& candidate) { return &candidate == &row; }));
}

void CPageLayout::AddPageSymbol(std::unique_ptr<CSymbolBase> symbol) {
    CSongDocument* document = m_song.Document();
    // Tested before the edit is opened, so a call with nothing to add starts none. The symbol is
    // owned here and is destroyed on this return.
    if (document == nullptr || symbol == nullptr)
        return;
    CSongEdit edit = document->Edit();
    SongPages(edit.Song()).GetPagesUndo().AddPageSymbol(std::move(symbol), m_pagesManager, PageRect());
    edit.Commit();
}

int CPageLayout::GetActiveViewScrollY(const CScoreViews& views) const {
    return m_work.IsPageViewActive() ? PageScrollY() : views.GetScrollTop();
}

PageGeometry CPageLayout::ApplyPaper(const CPageSize& paper) {
    const PageGeometry geometry = paper.ApplyToPage(PageZoom());
    SetPageGeometry(geometry.page, geometry.margins);
    return geometry;
}

// Margins are distances inward from the page's edges, not coordinates: a page from 0 to 800 with
// side margins of 50 gives 50 to 750.
platform::Rect CPageLayout::GetPageContentRect() const {
    const platform::Rect& page = m_values.pageRect;
    const platform::Rect& margins = m_values.pageMargins;
    return {page.left + margins.left, page.top + margins.top, page.right - margins.right, page.bottom - margins.bottom};
}

platform::Rect CPageLayout::ViewPageRect() const { return PageToView(m_values.pageRect); }

// Rounds to whole page units, so going back with PageToView need not return the same point: at
// zoom 2, a view x of 101 becomes 51 and then 102. The zoom must not be 0.
QPoint CPageLayout::ViewToPage(QPointF point) const {
    const double zoom = m_values.viewZoom;
    return {static_cast<int>(std::lround(point.x() / zoom)), static_cast<int>(std::lround(point.y() / zoom))};
}

QPoint CPageLayout::PageToView(QPoint point) const {
    return QTransform::fromScale(m_values.viewZoom, m_values.viewZoom).map(point);
}

QRect CPageLayout::PageToView(const QRect& rect) const {
    return QTransform::fromScale(m_values.viewZoom, m_values.viewZoom).mapRect(rect);
}

// Rounds each edge on its own instead of the width, so rectangles that share an edge still share
// it when zoomed.
platform::Rect CPageLayout::PageToView(const platform::Rect& rect) const {
    const double zoom = m_values.viewZoom;
    const auto shown = [zoom](int value) { return static_cast<int>(std::lround(value * zoom)); };
    return {shown(rect.left), shown(rect.top), shown(rect.right), shown(rect.bottom)};
}

void CPageLayout::DrawCurrentPageInView(gdi::CDcState& dc) {
    const double scale = dc.ViewScale();
    // The view zoom multiplies the scale already set, so 2 with a zoom of 1.5 draws at 3. The old
    // scale is put back afterwards for whatever is drawn next through the same context.
    dc.SetViewScale(scale * m_values.viewZoom);
    m_pagesManager.DrawCurrentPage(dc);
    dc.SetViewScale(scale);
}
