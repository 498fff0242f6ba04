#include "layout/SinglePage.h"

#include "layout/PagesUndo.h"
#include "layout/SongPages.h"
#include "layout/SystemHost.h"
#include "model/MusicScore.h"
#include "model/SymbolScene.h"
#include "platform/gdi/DcState.h"
#include "symbols/LabelCtrl.h"
#include "symbols/ScoreRowHost.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The page's own list in the song's layout record; null without a song or when
// the record holds no such page.
PageSymbolList* RecordPage(CMusicScore* song, int index) {
    if (song == nullptr)
        return nullptr;
    std::vector<PageSymbolList>& pages = SongPages(*song).GetPagesUndo().GetPages();
    return index >= 0 && index < static_cast<int>(pages.size()) ? &pages[static_cast<std::size_t>(index)] : nullptr;
}

// A row's place on the page: the pixel y of a y in layout units.
struct VerticalScale {
    float zoom;
    float origin;
    int operator()(float units) const { return static_cast<int>(units * zoom + origin); }
};

} // namespace

PageLayoutGeometry PageLayoutGeometry::Of(CSystemHost& host) {
    const CScoreRowHost& rows = host.GetRowHost();
    return {rows.GetPageRect(), host.GetPageMargins(), rows.GetPageZoom(), host.GetRowIndent(),
            rows.GetScene().IsPrintPreview()};
}

CSystemHost& CSinglePage::Host() const {
    if (m_host == nullptr)
        throw std::logic_error("the page has no host");
    return *m_host;
}

const CSymbolScene& CSinglePage::Scene() const { return Host().GetRowHost().GetScene(); }

void PlaceNumberLabel(CSystemHost& host, CSongPages& records, CLabelCtrl& label, int page) {
    const CScoreRowHost& rows = host.GetRowHost();
    records.GetPageNumber().UpdatePageLabel(rows.GetScene(), label, page,
                                            PageGeometry{rows.GetPageRect(), host.GetPageMargins()});
}

void CSinglePage::Draw(gdi::CDcState& dc) {
    dc.SetBkMode(gdi::kTransparent);
    const CSymbolScene& scene = Scene();
    if (CMusicScore* song = scene.GetLiveSong())
        SongPages(*song).GetPagesUndo().DrawPageSymbols(scene, dc, m_pageIndex);
    if (CSymbolBase* number = GetNumberLabel())
        number->Draw(scene, dc, nullptr);
    for (CMultiRow& system : m_systems)
        system.DrawSystem(dc);
}

std::unique_ptr<CSymbolBase> CSinglePage::RemoveSymbolAt(int index) {
    PageSymbolList* page = RecordPage(Scene().GetLiveSong(), m_pageIndex);
    if (page == nullptr || index < 0 || index >= static_cast<int>(page->symbols.size()))
        return nullptr;
    const auto at = page->symbols.begin() + index;
    std::unique_ptr<CSymbolBase> symbol = std::move(*at);
    page->symbols.erase(at);
    return symbol;
}

void CSinglePage::RestackFromOffsets(const LayoutParams& params) {
    // Placing may widen the systems' signatures: the record compares the page again.
    m_storedAs.reset();
    const PageLayoutGeometry geometry = PageLayoutGeometry::Of(Host());
    const VerticalScale pixel{geometry.zoom, static_cast<float>(geometry.page.top + geometry.margins.top)};
    const CMusicScore* song = Scene().GetLiveSong();
    const bool staffFirst = song != nullptr && song->GetOptions().scoreType == 3;
    // The adjustment grows the spacings above the systems; between the rows
    // of a system it only narrows them, and a part of a line too tall for a
    // page keeps its own.
    const float systemGap = static_cast<float>(params.nSystemSpacing) + m_gapAdjust;
    const float loneRowGap = static_cast<float>(params.nRowSpacing) + m_gapAdjust;
    const float rowGap = static_cast<float>(params.nRowSpacing) + std::min(0.0f, m_gapAdjust);
    // Names placed for another geometry stand where its rows stood.
    const bool geometryChanged = m_laidOutFor.has_value() && !(*m_laidOutFor == geometry);

    float y = m_pageIndex == 0 ? static_cast<float>(params.nTitleHeight) : 0.0f;
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        CMultiRow& system = m_systems[i];
        system.PlaceSides();
        platform::Rect bounds = system.GetPageRect();
        const int shown = system.CountShownRows();
        const float betweenRows = system.GetPartRowSpacing().value_or(rowGap);
        if (shown > 1 && i > 0)
            y += systemGap;
        float top = y;
        int placed = 0;
        bool staffSeen = false;
        for (int r = 0; r < system.GetTrackRowCount(); ++r) {
            CMonoRow& trackRow = system.GetTrackRow(r);
            if (geometryChanged)
                trackRow.ForgetNamePlace();
            const bool blank = trackRow.HasBlankBars() != 0;
            CRgnSelCtrl* numbered = &trackRow.GetNumberedRow();
            CRgnSelCtrl* staff = &trackRow.GetStaffRow();
            const struct {
                CRgnSelCtrl* row;
                bool shown;
                bool isNumbered;
            } order[] = {
                {numbered, trackRow.GetNumberedRow().IsShown(blank), true},
                {staff, trackRow.GetStaffRow().IsShown(blank), false},
            };
            for (int k = 0; k < 2; ++k) {
                const auto& entry = order[staffFirst ? 1 - k : k];
                entry.row->SetSystem(&system);
                if (!entry.shown)
                    continue;
                ++placed;
                // A line showing one row stands a row spacing below the one before.
                if (placed > 1)
                    y += betweenRows;
                else if (shown == 1)
                    y += loneRowGap;
                if (entry.isNumbered && placed == 1)
                    top = y;
                const int rowTop = pixel(y);
                y += static_cast<float>(entry.row->GetHeight());
                entry.row->SetPageRect({bounds.left, rowTop, bounds.right, pixel(y)});
            }
            // From the first staff shown on, every staff row may need more room
            // for its key at the line start.
            staffSeen = staffSeen || order[1].shown;
            if (staffSeen)
                trackRow.GetStaffRow().UpdateKeySigWidth(system);
        }
        system.SetTopOffset(top);
        bounds.top = pixel(top);
        bounds.bottom = pixel(y);
        system.SetPageRect(bounds);
        system.UpdateWidthUnits();
    }
    m_laidOutFor = geometry;
}

std::vector<CSymbolBase*> CSinglePage::GetSymbols() {
    std::vector<CSymbolBase*> symbols;
    if (PageSymbolList* page = RecordPage(Scene().GetLiveSong(), m_pageIndex)) {
        for (const auto& symbol : page->symbols)
            symbols.push_back(symbol.get());
    }
    return symbols;
}

CSymbolBase* CSinglePage::GetNumberLabel() {
    CMusicScore* song = Scene().GetLiveSong();
    PageSymbolList* page = RecordPage(song, m_pageIndex);
    if (page == nullptr || SongPages(*song).GetPageNumber().GetShowPageNumbers() == 0)
        return nullptr;
    if (page->MadeNumberLabel() == nullptr)
        PlaceNumberLabel(Host(), SongPages(*song), page->NumberLabel(), m_pageIndex);
    return &page->NumberLabel();
}
