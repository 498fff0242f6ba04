// The layout record kept in step with the layout engine: what a layout stores
// into it, and what the next layout takes back from it.

#include "layout/PagesManager.h"
#include "layout/PagesUndo.h"
#include "model/SymbolPainter.h"
#include "model/SymbolScene.h"
#include "platform/gdi/DcState.h"
#include "symbols/LabelCtrl.h"

#include <algorithm>

namespace {

// The track row of a line's rows with the visible index; null for none.
CMonoRow* RowOfVisibleIndex(LineRows& line, int visibleIndex) {
    const auto found = std::find_if(line.rows.begin(), line.rows.end(), [visibleIndex](const CMonoRow& row) {
        return row.GetVisibleIndex() == visibleIndex;
    });
    return found != line.rows.end() ? &*found : nullptr;
}

} // namespace

void CPagesUndo::BoundLineTable(int measureLimit) {
    std::vector<LineEntry> bounded;
    int firstBar = 0;
    for (const LineEntry& line : m_lines) {
        if (firstBar >= measureLimit)
            break;
        if (line.nBarCount < 1)
            continue;
        const int count = std::min(line.nBarCount, measureLimit - firstBar);
        bounded.push_back({firstBar, count, line.bFixed});
        firstBar += count;
    }
    m_lines = std::move(bounded);
}

void CPagesUndo::StoreLayout(const CPagesManager& engine) {
    EnsurePageCount(engine.GetPageCount());
    m_storedSystems.clear();
    m_lines = engine.GetLines();
    for (const CSinglePage& page : engine.GetPages()) {
        std::vector<SystemLayoutEntry>& stored = m_storedSystems.emplace_back();
        for (const CMultiRow& system : page.GetSystems()) {
            SystemLayoutEntry& entry = stored.emplace_back();
            entry.nFirstBar = system.CRgnSelCtrl::GetFirstBar();
            entry.nBarCount = system.CRgnSelCtrl::GetBarCount();
            entry.fLeftIndent = static_cast<std::int32_t>(system.GetLeftIndent());
            entry.fRightIndent = static_cast<std::int32_t>(system.GetRightIndent());
            entry.bHideStaffSymbols = system.HidesStaffSymbols();
            entry.nKeySigWidth = system.GetKeyWidth();
            entry.nTimeSigWidth = system.GetMeterWidth();
            for (int r = 0; r < system.GetTrackRowCount(); ++r) {
                CMonoRow& row = system.GetTrackRow(r);
                entry.rows.push_back({row.GetVisibleIndex(), row.GetNumberedRow().GetDisplayMode(),
                                      row.GetNumberedRow().GetExtraHeight(), row.GetStaffRow().GetDisplayMode(),
                                      row.GetStaffRow().GetExtraHeight(), row.ShowsName(), row.NamePlace()});
            }
        }
    }
}

int CPagesUndo::ApplyStoredRows(CPagesManager& engine) {
    if (m_storedSystems.empty())
        return 0;
    std::vector<LineRows>& lineRows = engine.GetLineRows();
    for (std::vector<SystemLayoutEntry>& page : m_storedSystems) {
        for (SystemLayoutEntry& stored : page) {
            LineRows* line = nullptr;
            for (LineRows& candidate : lineRows) {
                const int first = engine.GetLineFirstBar(candidate.lineIndex);
                if (first > stored.nFirstBar)
                    break;
                if (first == stored.nFirstBar && engine.GetLineBarCount(candidate.lineIndex) == stored.nBarCount) {
                    line = &candidate;
                    break;
                }
            }
            if (line == nullptr)
                continue;
            for (const RowLayoutEntry& rowEntry : stored.rows) {
                CMonoRow* row = RowOfVisibleIndex(*line, rowEntry.nVisibleIndex);
                if (row == nullptr)
                    continue;
                row->GetNumberedRow().SetDisplayMode(rowEntry.nNumberedDisplayMode);
                row->GetNumberedRow().SetExtraHeight(rowEntry.nNumberedExtraHeight);
                row->GetStaffRow().SetDisplayMode(rowEntry.nStaffDisplayMode);
                row->GetStaffRow().SetExtraHeight(rowEntry.nStaffExtraHeight);
                row->SetShowName(rowEntry.bShowName);
            }
            // A line always keeps one row on the page.
            const bool anyShown =
                std::any_of(line->rows.begin(), line->rows.end(), [](CMonoRow& row) { return row.ShowsARow(); });
            if (!line->rows.empty() && !anyShown) {
                line->rows.front().GetNumberedRow().SetDisplayMode(CRgnSelCtrl::kAlwaysShown);
                if (!stored.rows.empty())
                    stored.rows.front().nNumberedDisplayMode = CRgnSelCtrl::kAlwaysShown;
            }
        }
    }
    return 1;
}

int CPagesUndo::ApplyStoredSystems(CPagesManager& engine) {
    if (m_storedSystems.empty())
        return 0;
    // The parts of a line split across pages share its bars: the n-th stored
    // system of some bars goes to the n-th laid-out system of them.
    std::vector<const CMultiRow*> taken;
    for (const std::vector<SystemLayoutEntry>& page : m_storedSystems) {
        for (const SystemLayoutEntry& stored : page) {
            CMultiRow* match = nullptr;
            for (CSinglePage& laidOut : engine.GetPages()) {
                for (CMultiRow& system : laidOut.GetSystems()) {
                    const int first = system.CRgnSelCtrl::GetFirstBar();
                    if (first > stored.nFirstBar)
                        break;
                    if (first == stored.nFirstBar && system.CRgnSelCtrl::GetBarCount() == stored.nBarCount &&
                        std::find(taken.begin(), taken.end(), &system) == taken.end()) {
                        match = &system;
                        break;
                    }
                }
                if (match != nullptr)
                    break;
            }
            if (match == nullptr)
                continue;
            taken.push_back(match);
            match->SetIndents(static_cast<float>(stored.fLeftIndent), static_cast<float>(stored.fRightIndent));
            match->SetHideStaffSymbols(stored.bHideStaffSymbols);
            match->SetKeyWidth(stored.nKeySigWidth);
            match->SetTimeSigWidth(stored.nTimeSigWidth);
        }
    }
    return 1;
}

int CPagesUndo::AddPageSymbol(std::unique_ptr<CSymbolBase> symbol, const CPagesManager& engine,
                              const platform::Rect& page) {
    EnsurePageCount(engine.GetPageCount());
    const int current = std::max(0, engine.GetCurrentPage());
    EnsurePageCount(current + 1);
    KeepSymbolOnPage(*symbol, page);
    m_pages[static_cast<std::size_t>(current)].symbols.push_back(std::move(symbol));
    return 1;
}

void CPagesUndo::DeselectPageSymbols(const CPagesManager& engine) {
    const int current = engine.GetCurrentPage();
    if (current < 0 || current >= static_cast<int>(m_pages.size()))
        return;
    PageSymbolList& page = m_pages[static_cast<std::size_t>(current)];
    for (const auto& symbol : page.symbols)
        symbol->SetSelected(0);
    if (page.MadeNumberLabel() != nullptr)
        page.NumberLabel().SetSelected(0);
}

void CPagesUndo::DrawPageSymbols(const CSymbolScene& scene, gdi::CDcState& dc, int pageIndex) {
    if (pageIndex < 0 || pageIndex >= static_cast<int>(m_pages.size()))
        return;
    PageSymbolList& page = m_pages[static_cast<std::size_t>(pageIndex)];
    CSymbolPainter* painter = scene.GetPainter();
    for (const auto& symbol : page.symbols) {
        symbol->DrawAtBounds(scene, dc, 1.0);
        if (painter != nullptr)
            painter->FrameSymbol(dc, symbol->GetBounds(scene, nullptr));
    }
}
