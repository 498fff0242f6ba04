// The layout record kept in step with the layout engine: what a layout stores
// into it, and what the next layout takes back from it.

#include "layout/PagesManager.h"
#include "layout/PagesUndo.h"
#include "model/SymbolPainter.h"
#include "model/SymbolScene.h"
#include "platform/gdi/DcState.h"
#include "symbols/LabelCtrl.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <utility>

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

namespace {

// What the record keeps of a laid-out system.
SystemLayoutEntry EntryOf(const CMultiRow& system) {
    SystemLayoutEntry entry;
    entry.nFirstBar = system.CRgnSelCtrl::GetFirstBar();
    entry.nBarCount = system.CRgnSelCtrl::GetBarCount();
    entry.fLeftIndent = static_cast<std::int32_t>(system.GetLeftIndent());
    entry.fRightIndent = static_cast<std::int32_t>(system.GetRightIndent());
    entry.bHideStaffSymbols = system.HidesStaffSymbols();
    entry.nKeySigWidth = system.GetKeyWidth();
    entry.nTimeSigWidth = system.GetMeterWidth();
    entry.rows.reserve(static_cast<std::size_t>(system.GetTrackRowCount()));
    for (int r = 0; r < system.GetTrackRowCount(); ++r) {
        CMonoRow& row = system.GetTrackRow(r);
        entry.rows.push_back({row.GetVisibleIndex(), row.GetNumberedRow().GetDisplayMode(),
                              row.GetNumberedRow().GetExtraHeight(), row.GetStaffRow().GetDisplayMode(),
                              row.GetStaffRow().GetExtraHeight(), row.ShowsName(), row.NamePlace()});
    }
    return entry;
}

// Whether the entry keeps what the system is; where a row's name was drawn
// is no layout input (the rows place it again) and is left out.
bool Holds(const SystemLayoutEntry& entry, const CMultiRow& system) {
    if (entry.nFirstBar != system.CRgnSelCtrl::GetFirstBar() || entry.nBarCount != system.CRgnSelCtrl::GetBarCount() ||
        entry.fLeftIndent != static_cast<std::int32_t>(system.GetLeftIndent()) ||
        entry.fRightIndent != static_cast<std::int32_t>(system.GetRightIndent()) ||
        entry.bHideStaffSymbols != system.HidesStaffSymbols() || entry.nKeySigWidth != system.GetKeyWidth() ||
        entry.nTimeSigWidth != system.GetMeterWidth() ||
        entry.rows.size() != static_cast<std::size_t>(system.GetTrackRowCount()))
        return false;
    for (int r = 0; r < system.GetTrackRowCount(); ++r) {
        const CMonoRow& row = system.GetTrackRow(r);
        const RowLayoutEntry& kept = entry.rows[static_cast<std::size_t>(r)];
        if (kept.nVisibleIndex != row.GetVisibleIndex() ||
            kept.nNumberedDisplayMode != row.GetNumberedRow().GetDisplayMode() ||
            kept.nNumberedExtraHeight != row.GetNumberedRow().GetExtraHeight() ||
            kept.nStaffDisplayMode != row.GetStaffRow().GetDisplayMode() ||
            kept.nStaffExtraHeight != row.GetStaffRow().GetExtraHeight() || kept.bShowName != row.ShowsName())
            return false;
    }
    return true;
}

// Whether the entries keep what the page's systems are, and, when asked,
// where their rows' names were drawn, which the record stores too.
bool HoldsPage(const std::vector<SystemLayoutEntry>& entries, const CSinglePage& page, bool namePlaces) {
    const std::vector<CMultiRow>& systems = page.GetSystems();
    if (entries.size() != systems.size())
        return false;
    for (std::size_t s = 0; s < systems.size(); ++s) {
        if (!Holds(entries[s], systems[s]))
            return false;
        for (int r = 0; namePlaces && r < systems[s].GetTrackRowCount(); ++r) {
            if (entries[s].rows[static_cast<std::size_t>(r)].NameLabel != systems[s].GetTrackRow(r).NamePlace())
                return false;
        }
    }
    return true;
}

// The record of the page: `kept` while it holds the page, else a new one.
// The page is told which it was stored as. Trusted, a page stored as `kept`
// is taken as held without comparing.
StoredPage StoreOf(CSinglePage& page, const StoredPage& kept, bool trustStoredAs = false) {
    if (trustStoredAs && kept != nullptr && page.GetStoredAs() == kept)
        return kept;
    if (kept == nullptr || !HoldsPage(*kept, page, true)) {
        auto entries = std::make_shared<std::vector<SystemLayoutEntry>>();
        entries->reserve(page.GetSystems().size());
        for (const CMultiRow& system : page.GetSystems())
            entries->push_back(EntryOf(system));
        page.SetStoredAs(std::move(entries));
    } else {
        page.SetStoredAs(kept);
    }
    return page.GetStoredAs();
}

// The line of the engine with the bars; -1 for none. Lines chain from bar 0,
// so they are ordered by their first bar.
int LineOfBars(const CPagesManager& engine, int firstBar, int barCount) {
    const std::vector<LineEntry>& lines = engine.GetLines();
    const auto found = std::lower_bound(lines.begin(), lines.end(), firstBar,
                                        [](const LineEntry& line, int bar) { return line.nFirstBar < bar; });
    if (found == lines.end() || found->nFirstBar != firstBar || found->nBarCount != barCount)
        return -1;
    return static_cast<int>(found - lines.begin());
}

using SystemKey = std::pair<int, int>;

SystemKey KeyOf(const CMultiRow& system) {
    return {system.CRgnSelCtrl::GetFirstBar(), system.CRgnSelCtrl::GetBarCount()};
}

// The bars from the first up to the end.
struct BarSpan {
    int first = 0;
    int end = 0;
    bool Holds(int bar) const { return first <= bar && bar < end; }
};

// The bars of the systems of the pages from `first` up to `end`.
BarSpan BarsOf(const std::vector<CSinglePage>& pages, int first, int end) {
    BarSpan bars{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (int page = first; page < end; ++page) {
        for (const CMultiRow& system : pages[static_cast<std::size_t>(page)].GetSystems()) {
            const SystemKey key = KeyOf(system);
            bars.first = std::min(bars.first, key.first);
            bars.end = std::max(bars.end, key.first + key.second);
        }
    }
    return bars;
}

// The stored pages, from the first up to the end, that may hold systems
// beginning in the bars. Stored pages follow the bars, so a search finds them,
// as an edit reaches few of a long song's pages; a record not in that order
// (read from a damaged file) gives all.
std::pair<std::size_t, std::size_t> PagesOfBars(const std::vector<StoredPage>& pages, BarSpan bars) {
    int reached = std::numeric_limits<int>::min();
    for (const StoredPage& page : pages) {
        if (page->empty() || page->front().nFirstBar < reached)
            return {0, pages.size()};
        reached = page->back().nFirstBar;
    }
    const auto first = std::partition_point(pages.begin(), pages.end(), [&bars](const StoredPage& page) {
        return page->back().nFirstBar < bars.first;
    });
    const auto end = std::partition_point(first, pages.end(), [&bars](const StoredPage& page) {
        return page->front().nFirstBar < bars.end;
    });
    return {static_cast<std::size_t>(first - pages.begin()), static_cast<std::size_t>(end - pages.begin())};
}

} // namespace

void CPagesUndo::StoreLayout(CPagesManager& engine) { StoreEngine(engine, false); }

void CPagesUndo::StoreLaidOutPages(CPagesManager& engine) { StoreEngine(engine, true); }

void CPagesUndo::StoreEngine(CPagesManager& engine, bool trustStoredAs) {
    EnsurePageCount(engine.GetPageCount());
    m_lines = engine.GetLines();
    std::vector<CSinglePage>& pages = engine.GetPages();
    m_storedSystems.resize(pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p)
        m_storedSystems[p] = StoreOf(pages[p], m_storedSystems[p], trustStoredAs);
}

void CPagesUndo::StorePages(CPagesManager& engine, int firstPage, int oldEnd, int newEnd) {
    EnsurePageCount(engine.GetPageCount());
    m_lines = engine.GetLines();
    std::vector<StoredPage> made;
    made.reserve(static_cast<std::size_t>(newEnd - firstPage));
    for (int page = firstPage; page < newEnd; ++page) {
        // An edit mostly makes its pages again as they were.
        const StoredPage kept = page < oldEnd ? m_storedSystems[static_cast<std::size_t>(page)] : nullptr;
        made.push_back(StoreOf(engine.GetPages()[static_cast<std::size_t>(page)], kept));
    }
    const auto first = m_storedSystems.begin() + firstPage;
    m_storedSystems.erase(first, m_storedSystems.begin() + oldEnd);
    m_storedSystems.insert(m_storedSystems.begin() + firstPage, std::make_move_iterator(made.begin()),
                           std::make_move_iterator(made.end()));
}

bool CPagesUndo::HoldsPages(const CPagesManager& engine, int firstPage, int endPage, int shift) const {
    if (firstPage - shift < 0 || endPage - shift > static_cast<int>(m_storedSystems.size()))
        return false;
    for (int p = firstPage; p < endPage; ++p) {
        const CSinglePage& page = engine.GetPages()[static_cast<std::size_t>(p)];
        const StoredPage& stored = m_storedSystems[static_cast<std::size_t>(p - shift)];
        // A page left as it was stored, where the record holds that same
        // list, needs no comparing: the lists never change.
        if (stored == nullptr || (page.GetStoredAs() != stored && !HoldsPage(*stored, page, false)))
            return false;
    }
    return true;
}

void CPagesUndo::SetStoredPage(int page, std::vector<SystemLayoutEntry> systems) {
    m_storedSystems.at(static_cast<std::size_t>(page)) =
        std::make_shared<const std::vector<SystemLayoutEntry>>(std::move(systems));
}

int CPagesUndo::ApplyStoredRows(CPagesManager& engine) { return ApplyStoredRows(engine, 0, engine.GetLineCount()); }

int CPagesUndo::ApplyStoredRows(CPagesManager& engine, int firstLine, int endLine) {
    if (m_storedSystems.empty())
        return 0;
    std::vector<LineRows>& lineRows = engine.GetLineRows();
    firstLine = std::max(firstLine, 0);
    endLine = std::min(endLine, static_cast<int>(lineRows.size()));
    if (firstLine >= endLine)
        return 1;
    // An entry matches a line by its first bar: the others are passed over
    // without a search, as an edit makes few lines anew in a long song.
    const BarSpan bars{engine.GetLineFirstBar(firstLine),
                       engine.GetLineFirstBar(endLine - 1) + engine.GetLines()[endLine - 1].nBarCount};
    // The stored entries a line falls back on keeping shown, by page and system.
    std::vector<std::pair<std::size_t, std::size_t>> shownFirst;
    const auto [firstPage, endPage] = PagesOfBars(m_storedSystems, bars);
    for (std::size_t p = firstPage; p < endPage; ++p) {
        const std::vector<SystemLayoutEntry>& page = *m_storedSystems[p];
        for (std::size_t s = 0; s < page.size(); ++s) {
            const SystemLayoutEntry& stored = page[s];
            if (!bars.Holds(stored.nFirstBar))
                continue;
            const int index = LineOfBars(engine, stored.nFirstBar, stored.nBarCount);
            if (index < firstLine || index >= endLine || index >= static_cast<int>(lineRows.size()))
                continue;
            LineRows* line = &lineRows[static_cast<std::size_t>(index)];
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
                    shownFirst.emplace_back(p, s);
            }
        }
    }
    // Stored pages are shared with undo steps: a changed one is a new record.
    for (const auto& [p, s] : shownFirst) {
        std::vector<SystemLayoutEntry> page = *m_storedSystems[p];
        page[s].rows.front().nNumberedDisplayMode = CRgnSelCtrl::kAlwaysShown;
        SetStoredPage(static_cast<int>(p), std::move(page));
    }
    return 1;
}

int CPagesUndo::ApplyStoredSystems(CPagesManager& engine) {
    return ApplyStoredSystems(engine, 0, engine.GetPageCount());
}

int CPagesUndo::ApplyStoredSystems(CPagesManager& engine, int firstPage, int endPage) {
    std::vector<CSinglePage>& pages = engine.GetPages();
    endPage = std::min(endPage, static_cast<int>(pages.size()));
    if (m_storedSystems.empty())
        return 0;
    if (firstPage < 0 || firstPage >= endPage)
        return 1;
    // The parts of a line split across pages share its bars: the n-th stored
    // system of some bars goes to the n-th laid-out system of them. Only the
    // entries of the pages' bars can match.
    const BarSpan bars = BarsOf(pages, firstPage, endPage);
    std::map<SystemKey, std::vector<const SystemLayoutEntry*>> stored;
    const auto [firstStored, endStored] = PagesOfBars(m_storedSystems, bars);
    for (std::size_t p = firstStored; p < endStored; ++p) {
        for (const SystemLayoutEntry& entry : *m_storedSystems[p]) {
            if (bars.Holds(entry.nFirstBar))
                stored[{entry.nFirstBar, entry.nBarCount}].push_back(&entry);
        }
    }
    // The parts of the first page's first line on the pages before it come first.
    std::map<SystemKey, std::size_t> taken;
    if (firstPage > 0 && firstPage < endPage && !pages[static_cast<std::size_t>(firstPage)].GetSystems().empty()) {
        const SystemKey first = KeyOf(pages[static_cast<std::size_t>(firstPage)].GetSystems().front());
        for (int page = firstPage - 1; page >= 0; --page) {
            const std::vector<CMultiRow>& systems = pages[static_cast<std::size_t>(page)].GetSystems();
            const auto parts = std::count_if(systems.begin(), systems.end(),
                                             [&first](const CMultiRow& system) { return KeyOf(system) == first; });
            taken[first] += static_cast<std::size_t>(parts);
            if (systems.size() != static_cast<std::size_t>(parts))
                break;
        }
    }
    for (int page = firstPage; page < endPage; ++page) {
        for (CMultiRow& system : pages[static_cast<std::size_t>(page)].GetSystems()) {
            const SystemKey key = KeyOf(system);
            const auto entries = stored.find(key);
            const std::size_t ordinal = taken[key]++;
            if (entries == stored.end() || ordinal >= entries->second.size())
                continue;
            const SystemLayoutEntry& entry = *entries->second[ordinal];
            system.SetIndents(static_cast<float>(entry.fLeftIndent), static_cast<float>(entry.fRightIndent));
            system.SetHideStaffSymbols(entry.bHideStaffSymbols);
            system.SetKeyWidth(entry.nKeySigWidth);
            system.SetTimeSigWidth(entry.nTimeSigWidth);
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
        symbol->SetOwnMark(false);
    if (page.MadeNumberLabel() != nullptr)
        page.NumberLabel().SetOwnMark(false);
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
