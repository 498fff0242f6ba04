#pragma once

#include "layout/PageSize.h"
#include "layout/PagesManager.h"
#include "platform/Rect.h"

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
    // staff row; null for none.
    CMonoRow* FindCurrentTrackRow();
    // Places the symbol on the current page (inside the page) as one edit of
    // the open document; nothing without a document.
    void AddPageSymbol(std::unique_ptr<CSymbolBase> symbol);

    // The page view's zoom (1.0 at start) and the page rectangle and margins, in
    // pixels, that the paper settings give at that zoom.
    float PageZoom() const { return m_values.pageZoom; }
    void SetPageZoom(float zoom) { m_values.pageZoom = zoom; }
    const platform::Rect& PageRect() const { return m_values.pageRect; }
    // Left, top, right and bottom margins.
    const platform::Rect& PageMargins() const { return m_values.pageMargins; }
    void SetPageGeometry(const platform::Rect& page, const platform::Rect& margins) {
        m_values.pageRect = page;
        m_values.pageMargins = margins;
    }
    // The page rectangle less the margins.
    platform::Rect GetPageContentRect() const;
    // The current page as it prints, scaled by the page zoom: placed for the
    // printed page (the paper at zoom 1) and drawn through the zoom, so that
    // every element scales together. The rows place the hit areas of their
    // notes and symbols as they draw; away from zoom 1 an unseen drawing at the
    // page view's own geometry places them where the mouse finds them.
    void DrawCurrentPageAsPrinted(gdi::CDcState& dc, const PageGeometry& printed);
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
        platform::Rect pageRect;
        platform::Rect pageMargins;
        std::int32_t pageScrollX = 0;
        std::int32_t pageScrollY = 0;
    };
    const Values& GetValues() const { return m_values; }
    void SetValues(const Values& values) { m_values = values; }

private:
    const CSongAccess& m_song;
    const CWorkState& m_work;
    Values m_values;
    CPagesManager m_pagesManager;
};
