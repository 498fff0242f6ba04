#pragma once

#include "layout/MultiRow.h"
#include "render/PageLayoutAccess.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CLabelCtrl;
class CPagesUndo;
class CSongPages;
class CSymbolScene;
class CSystemHost;
struct LayoutParams;
struct SystemLayoutEntry;
namespace gdi {
class CDcState;
}

// What a page's placing depends on besides the layout: the page rectangle and
// margins in page-view pixels, the zoom, the indent of the rows and whether
// the page is previewed for print.
struct PageLayoutGeometry {
    platform::Rect page;
    platform::Rect margins;
    float zoom = 1.0f;
    int rowIndent = 0;
    bool printPreview = false;

    // The geometry the host gives now.
    static PageLayoutGeometry Of(CSystemHost& host);
    friend bool operator==(const PageLayoutGeometry&, const PageLayoutGeometry&) = default;
};

// Lays the page's number label out for the host's page geometry.
void PlaceNumberLabel(CSystemHost& host, CSongPages& records, CLabelCtrl& label, int page);

// One laid-out page: its systems top to bottom, each one line of the layout
// (or the part of a line too tall for a page that the page holds),
// and how much the spacings on it grow (or shrink) so that the page is
// filled: a shrinking narrows every spacing, a growth widens only those above
// its systems. The symbols placed on the page and its number label live in the
// song's layout record under the page's index. Copying a page copies its
// systems, which then point their rows at the copies.
// User-interface thread only.
class CSinglePage final : public CPageAccess {
public:
    CSinglePage() = default;
    CSinglePage(const CSinglePage& other) = default;
    CSinglePage& operator=(const CSinglePage& other) = default;

    // The layout hands the page the host of its program (not owned), through
    // which it finds its song and places and draws its systems.
    void SetHost(CSystemHost* host) { m_host = host; }

    // The page's symbols, then its systems.
    void Draw(gdi::CDcState& dc);
    // Takes the symbol at the index out of the page's list and hands it to
    // the caller; null for an index outside it.
    std::unique_ptr<CSymbolBase> RemoveSymbolAt(int index);
    // Places the systems one under another from the page top (below the title
    // block on the first page), each shown row after a row spacing and each
    // system of several rows after a system spacing, every spacing above a
    // system grown by the gap adjustment and every one between the rows of a
    // system narrowed by it when it is negative (a part of a line too tall
    // for a page keeps the spacing it was given); y runs in layout units from
    // the zoomed content origin. Records the geometry it placed for.
    void RestackFromOffsets(const LayoutParams& params);
    // Whether the page was last placed for this geometry.
    bool IsLaidOutFor(const PageLayoutGeometry& geometry) const { return m_laidOutFor == geometry; }

    std::vector<CMultiRow>& GetSystems() { return m_systems; }
    const std::vector<CMultiRow>& GetSystems() const { return m_systems; }
    float GetGapAdjust() const { return m_gapAdjust; }
    void SetGapAdjust(float adjust) { m_gapAdjust = adjust; }
    void SetPageIndex(int index) { m_pageIndex = index; }
    // The song's layout record of the page as it was last stored (null for a
    // page made or placed since): a record holding that same list needs no
    // comparing.
    const std::shared_ptr<const std::vector<SystemLayoutEntry>>& GetStoredAs() const { return m_storedAs; }
    void SetStoredAs(std::shared_ptr<const std::vector<SystemLayoutEntry>> stored) { m_storedAs = std::move(stored); }

    // The page as the painter's hit tests walk it.
    int GetSystemCount() const override { return static_cast<int>(m_systems.size()); }
    CMultiRow& GetSystem(int index) override { return m_systems.at(static_cast<std::size_t>(index)); }
    std::vector<CSymbolBase*> GetSymbols() override;
    // Null while page numbers are not shown; made and laid out for the page
    // when first asked for.
    CSymbolBase* GetNumberLabel() override;

private:
    // The host handed to the page; raises std::logic_error before.
    CSystemHost& Host() const;
    // The scene of the host's rows.
    const CSymbolScene& Scene() const;

    CSystemHost* m_host = nullptr;
    std::vector<CMultiRow> m_systems;
    float m_gapAdjust = 0.0f;
    int m_pageIndex = 0;
    std::optional<PageLayoutGeometry> m_laidOutFor;
    std::shared_ptr<const std::vector<SystemLayoutEntry>> m_storedAs;
};
