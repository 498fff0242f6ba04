#pragma once

#include "layout/PageSize.h"
#include "layout/PagesManager.h"
#include "platform/Rect.h"

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <cstdint>
#include <memory>

class CMonoRow;
class CMultiRow;
class CRgnSelCtrl;
class CScoreViews;
class CSinglePage;
class CSongAccess;
class CSymbolBase;
class CWorkState;

// The page layout of the open song as the views and services reach it: the
// pages, the current page with its selected and current rows, the page view's
// zoom, geometry and scroll, and symbols placed on a page.
// User-interface thread only.
class CPageLayout {
public:
    CPageLayout(const CSongAccess& song, const CWorkState& work) : m_song(song), m_work(work) {}

    // The page layout of the open song.
    CPagesManager& GetPagesManager() { return m_pagesManager; }
    // The current page; null without pages or with a negative index.
    CSinglePage* GetCurrentPage();
    // The first selected row of the current page (numbered before staff, in
    // system and track-row order), the system and the track row holding it;
    // null when none is selected.
    CRgnSelCtrl* GetSelectedRow();
    CMultiRow* GetSelectedMultiRow();
    CMonoRow* GetSelectedMonoRow();
    // The first track row of the current page with the current numbered or
    // staff row, which both its rows are then linked to (their track row);
    // null for none.
    CMonoRow* FindCurrentTrackRow();
    // The track row of the current page that holds the row, linked so; null
    // when the current page does not hold it.
    CMonoRow* LinkTrackRow(CRgnSelCtrl& row);
    // Places the symbol on the current page (inside the page) as one edit of
    // the open document; nothing without a document.
    void AddPageSymbol(std::unique_ptr<CSymbolBase> symbol);

    // The zoom the pages are laid out at (1.0 at start: the printed page) and
    // the page rectangle and margins, in pixels, that the paper settings give
    // at that zoom. Every position the page model holds (rows, notes' hit
    // areas, symbols, the title block) is in these units.
    float PageZoom() const { return m_values.pageZoom; }
    void SetPageZoom(float zoom) { m_values.pageZoom = zoom; }
    const platform::Rect& PageRect() const { return m_values.pageRect; }
    // Left, top, right and bottom margins.
    const platform::Rect& PageMargins() const { return m_values.pageMargins; }
    void SetPageGeometry(const platform::Rect& page, const platform::Rect& margins) {
        m_values.pageRect = page;
        m_values.pageMargins = margins;
    }
    // The page rectangle and margins of the paper at the page zoom become the
    // layout's; the geometry is given back.
    PageGeometry ApplyPaper(const CPageSize& paper);
    // The page rectangle less the margins.
    platform::Rect GetPageContentRect() const;
    // The page view's zoom (1.0 at start): how much larger than laid out the
    // view shows the page. It changes no position of the page model; the view
    // draws through it and maps its points back.
    float ViewZoom() const { return m_values.viewZoom; }
    void SetViewZoom(float zoom) { m_values.viewZoom = zoom; }
    // The page rectangle as the page view shows it, in the view's pixels.
    platform::Rect ViewPageRect() const;
    // A point of the page view in page units, and a point or rectangle of page
    // units in the page view's pixels.
    QPoint ViewToPage(QPointF point) const;
    QPoint PageToView(QPoint point) const;
    QRect PageToView(const QRect& rect) const;
    platform::Rect PageToView(const platform::Rect& rect) const;
    // The current page as laid out, scaled by the view zoom, so that every
    // element scales together. The rows place the hit areas of their symbols
    // as they draw, and those of their notes in the store of the view that
    // draws them (CDrawContext::CRecordDrawnNotes), in page units.
    void DrawCurrentPageInView(gdi::CDcState& dc);
    // How far the page container has scrolled the page, in pixels.
    int PageScrollX() const { return m_values.pageScrollX; }
    int PageScrollY() const { return m_values.pageScrollY; }
    void SetPageScroll(int x, int y) {
        m_values.pageScrollX = x;
        m_values.pageScrollY = y;
    }
    // The vertical scroll offset of the editing view: the page container's, or
    // the scroll view's as the glyph painter reaches it.
    int GetActiveViewScrollY(const CScoreViews& views) const;
    // Not 0 while new symbols go freely on the page (their page role); it also
    // keeps the rows from marking the current one.
    std::int32_t FreePagePlacement() const { return m_values.freePagePlacement; }
    void SetFreePagePlacement(std::int32_t placement) { m_values.freePagePlacement = placement; }

    // The values above as one value, saved and restored as a whole (the pages
    // are not among them).
    struct Values {
        std::int32_t freePagePlacement = 0;
        float pageZoom = 1.0f;
        float viewZoom = 1.0f;
        platform::Rect pageRect;
        platform::Rect pageMargins;
        std::int32_t pageScrollX = 0;
        std::int32_t pageScrollY = 0;
    };
    const Values& GetValues() const { return m_values; }
    void SetValues(const Values& values) { m_values = values; }

private:
    // The current page while its index names one; else null.
    CSinglePage* CurrentPageInRange();

    const CSongAccess& m_song;
    const CWorkState& m_work;
    Values m_values;
    CPagesManager m_pagesManager;
};
