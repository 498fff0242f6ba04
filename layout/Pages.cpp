// The pages of the layout: the lines distributed over pages as systems, their
// placing, the current page, system and row, drawing and navigation.

#include "layout/PagesManager.h"

#include "layout/SongPages.h"
#include "layout/SystemHost.h"
#include "model/MusicScore.h"
#include "model/SymbolScene.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The height of a page's content at zoom 1, in layout units.
float ContentHeight(const PageLayoutGeometry& geometry) {
    const int pixels = geometry.page.bottom - geometry.page.top - geometry.margins.top - geometry.margins.bottom;
    return geometry.zoom > 0.0f ? static_cast<float>(pixels) / geometry.zoom : 0.0f;
}

// Sums of fractional spacings may pass a height they fill exactly by their
// rounding.
constexpr float kRoundingRoom = 0.01f;

// The vertical room one line asks of a page: its rows' heights with the
// spacings that do not change, and the other spacings at their largest and
// smallest; how many of these there are, and how many of them stand above a
// system rather than between the rows of one.
struct LineRoom {
    float used = 0.0f;
    float gapsMax = 0.0f;
    float gapsMin = 0.0f;
    int gapCount = 0;
    int systemGapCount = 0;

    float Largest() const { return used + gapsMax; }
    float Smallest() const { return used + gapsMin; }
    LineRoom& operator+=(const LineRoom& other) {
        used += other.used;
        gapsMax += other.gapsMax;
        gapsMin += other.gapsMin;
        gapCount += other.gapCount;
        systemGapCount += other.systemGapCount;
        return *this;
    }
};

// The room of the track rows from `from` up to `to` of a line as one system,
// placed as CSinglePage::RestackFromOffsets places them; the spacing between
// its rows is fixed for a part of a line too tall for a page.
LineRoom RoomOfRows(std::vector<CMonoRow>& rows, int from, int to, bool firstOnPage, const LayoutParams& params,
                    std::optional<float> partSpacing = std::nullopt) {
    LineRoom room;
    int shown = 0;
    for (int r = from; r < to; ++r)
        shown += rows[static_cast<std::size_t>(r)].ShownRowCount();
    const auto addGap = [&room](int largest, int smallest, bool aboveSystem) {
        room.gapsMax += static_cast<float>(largest);
        room.gapsMin += static_cast<float>(smallest);
        ++room.gapCount;
        room.systemGapCount += aboveSystem ? 1 : 0;
    };
    if (shown > 1 && !firstOnPage)
        addGap(params.nSystemSpacing, params.nMinSystemSpacing, true);
    int placed = 0;
    for (int r = from; r < to; ++r) {
        CMonoRow& row = rows[static_cast<std::size_t>(r)];
        const bool blank = row.HasBlankBars() != 0;
        const std::pair<bool, int> parts[] = {
            {row.GetStaffRow().IsShown(blank), row.GetStaffRow().GetHeight()},
            {row.GetNumberedRow().IsShown(blank), row.GetNumberedRow().GetHeight()},
        };
        for (const auto& [isShown, partHeight] : parts) {
            if (!isShown)
                continue;
            ++placed;
            // A system of one row has a row spacing above it.
            if (shown == 1)
                addGap(params.nRowSpacing, params.nMinRowSpacing, true);
            else if (placed > 1 && partSpacing.has_value())
                room.used += *partSpacing;
            else if (placed > 1)
                addGap(params.nRowSpacing, params.nMinRowSpacing, false);
            room.used += static_cast<float>(partHeight);
        }
    }
    return room;
}

// The spacing between the rows of every part of a line too tall for a page:
// the one that a page of only its rows needs for as many of them as fit at
// the smallest spacings, so that every part has its rows spaced as a full
// page has them. None for a line that fits on a page.
std::optional<float> PartRowSpacing(std::vector<CMonoRow>& rows, float height, const LayoutParams& params) {
    const int count = static_cast<int>(rows.size());
    if (RoomOfRows(rows, 0, count, true, params).Smallest() <= height)
        return std::nullopt;
    LineRoom full;
    for (int end = 1; end <= count; ++end) {
        const LineRoom more = RoomOfRows(rows, 0, end, true, params);
        if (height < more.Smallest())
            break;
        full = more;
    }
    const int rowGaps = full.gapCount - full.systemGapCount;
    const float narrowing = rowGaps > 0 ? (height - full.Largest()) / static_cast<float>(rowGaps) : 0.0f;
    return static_cast<float>(params.nRowSpacing) + std::min(0.0f, narrowing);
}

// How many track rows from `from` on of a line too tall for the page it is
// placed on the page takes, after what the page holds already: those that fit
// with the line's part spacing. A line that begins the page takes its first
// row in any case; one placed under others may take none. `room` becomes the
// room of what the page holds then (nothing to adjust when even the first row
// of a line that begins the page does not fit).
int RowsThatFit(std::vector<CMonoRow>& rows, int from, const LineRoom& kept, float height, bool beginsPage,
                const LayoutParams& params, std::optional<float> partSpacing, LineRoom& room) {
    const int count = static_cast<int>(rows.size());
    room = kept;
    int end = from;
    for (; end < count; ++end) {
        LineRoom more = kept;
        more += RoomOfRows(rows, from, end + 1, beginsPage, params, partSpacing);
        if (height + kRoundingRoom < more.Largest())
            break;
        room = more;
    }
    if (end > from || !beginsPage || end == count)
        return end;
    room += RoomOfRows(rows, from, end + 1, beginsPage, params, partSpacing);
    if (height < room.Smallest())
        room = LineRoom{};
    return end + 1;
}

// How much the spacings of a page holding `room` grow: a page too full
// narrows all of them that may change alike; spare room goes to the spacings
// above its systems only, so that a page is never stretched between the rows
// of a system.
float GapAdjust(const LineRoom& room, float height) {
    const float spare = height - room.Largest();
    const int gaps = spare < 0.0f ? room.gapCount : room.systemGapCount;
    return gaps > 0 ? spare / static_cast<float>(gaps) : 0.0f;
}

} // namespace

const LayoutParams& CPagesManager::Params() const {
    static const LayoutParams defaults;
    CMusicScore* song = Song();
    return song != nullptr ? SongPages(*song).GetPagesUndo().GetParams() : defaults;
}

void CPagesManager::BuildPages() {
    m_pages.clear();
    if (Params().bBuildPages == 0 || m_lines.empty() || m_lineRows.size() != m_lines.size())
        return;
    for (std::pair<int, int> at{0, 0}; at.first < GetLineCount();)
        at = MakePageAt(at.first, at.second, m_pages);
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i].SetPageIndex(static_cast<int>(i));
    FinishLastPage();
}

std::pair<int, int> CPagesManager::MakePageAt(int line, int row, std::vector<CSinglePage>& pages) {
    CSinglePage page;
    page.SetHost(&Host());
    int endLine = line;
    int endRows = 0;
    FitPage(page, line, row, endLine, endRows);
    if (MakePageSystems(page, line, row, endLine, endRows))
        pages.push_back(page);
    // A line split across pages resumes at its first row left out.
    const bool lineDone = endRows >= static_cast<int>(m_lineRows[static_cast<std::size_t>(endLine)].rows.size());
    return lineDone ? std::pair{endLine + 1, 0} : std::pair{endLine, endRows};
}

void CPagesManager::FinishLastPage() {
    DropPagesAfterTheMusic();
    // The last page is not stretched: it keeps its plain spacings, or the
    // narrower ones it needs to hold what it was given.
    if (!m_pages.empty())
        m_pages.back().SetGapAdjust(std::min(0.0f, m_pages.back().GetGapAdjust()));
}

int CPagesManager::MusicEndBar() const {
    const CMusicScore* song = Song();
    return song != nullptr ? song->GetMeasureInfo().GetSongMeasureCount() : std::numeric_limits<int>::max();
}

void CPagesManager::DropPagesAfterTheMusic() {
    // The empty bars that fill up the last line are not printed: a page of
    // nothing else would come out blank.
    const int musicEnd = MusicEndBar();
    while (m_pages.size() > 1 && m_pages.back().GetSystems().front().CRgnSelCtrl::GetFirstBar() >= musicEnd)
        m_pages.pop_back();
}

void CPagesManager::FitPage(CSinglePage& page, int firstLine, int firstRow, int& endLine, int& endRowCount) {
    const LayoutParams& params = Params();
    const float height = ContentHeight(PageLayoutGeometry::Of(Host()));
    LineRoom kept;
    if (firstLine == 0 && firstRow == 0)
        kept.used = static_cast<float>(params.nTitleHeight);
    endLine = firstLine;
    endRowCount = firstRow;
    for (int l = firstLine; l < GetLineCount(); ++l) {
        std::vector<CMonoRow>& rows = m_lineRows[static_cast<std::size_t>(l)].rows;
        const int count = static_cast<int>(rows.size());
        const bool beginsPage = l == firstLine;
        const int from = beginsPage ? firstRow : 0;
        const std::optional<float> partSpacing = PartRowSpacing(rows, height, params);
        LineRoom total = kept;
        total += RoomOfRows(rows, from, count, beginsPage, params, partSpacing);
        // The parts of a line too tall for a page keep their spacings.
        const float needed = partSpacing.has_value() ? total.Largest() - kRoundingRoom : total.Smallest();
        if (height < needed) {
            // A line that fits on a page goes whole to the next page. One
            // taller than a page is split: the page takes the rows that fit
            // under what it holds, the next page goes on with the rest.
            // A line of only the empty bars after the music is not begun
            // under others: the pages it would go on over are left out.
            // Before the page has a size there is nothing to split by: the
            // line keeps a page of its own.
            if (beginsPage && height <= 0.0f) {
                kept = LineRoom{};
                endRowCount = count;
            } else if (beginsPage || (partSpacing.has_value() && Line(l).nFirstBar < MusicEndBar())) {
                const LineRoom before = kept;
                const int end = RowsThatFit(rows, from, before, height, beginsPage, params, partSpacing, kept);
                if (end > from) {
                    endLine = l;
                    endRowCount = end;
                }
            }
            break;
        }
        kept = total;
        endLine = l;
        endRowCount = count;
        if (total.Smallest() < height && height < total.Largest())
            break;
    }
    page.SetGapAdjust(GapAdjust(kept, height));
}

bool CPagesManager::MakePageSystems(CSinglePage& page, int firstLine, int firstRow, int endLine, int endRowCount) {
    const float height = ContentHeight(PageLayoutGeometry::Of(Host()));
    std::vector<CMultiRow>& systems = page.GetSystems();
    systems.clear();
    for (int l = firstLine; l <= endLine && l < static_cast<int>(m_lineRows.size()); ++l) {
        std::vector<CMonoRow>& rows = m_lineRows[static_cast<std::size_t>(l)].rows;
        const int from = l == firstLine ? firstRow : 0;
        const int to =
            l == endLine ? std::min(endRowCount, static_cast<int>(rows.size())) : static_cast<int>(rows.size());
        if (to <= from)
            continue;
        CMultiRow& system = systems.emplace_back();
        system.Attach(Host());
        system.SetLine(this, l);
        system.SetPartRowSpacing(PartRowSpacing(rows, height, Params()));
        for (int r = from; r < to; ++r)
            system.AddTrackRow(&rows[static_cast<std::size_t>(r)]);
    }
    return !systems.empty();
}

void CPagesManager::LayoutPage(int pageIndex) {
    if (pageIndex < 0 || pageIndex >= GetPageCount())
        return;
    CSinglePage& page = m_pages[static_cast<std::size_t>(pageIndex)];
    if (page.GetSystems().empty())
        return;
    page.RestackFromOffsets(Params());
}

void CPagesManager::GoToPage(int& pageIndex) {
    if (m_pages.empty())
        return;
    if (pageIndex < 0 || pageIndex >= GetPageCount())
        pageIndex = 0;
    if (pageIndex != m_curPage) {
        m_curPage = pageIndex;
        m_curSystem = 0;
        m_curTrackRow = 0;
    }
    LayoutPage(m_curPage);
    Views().RedrawPageView();
}

QString CPagesManager::GetPageText() const {
    if (m_pages.empty())
        return {};
    return QStringLiteral("%1/%2").arg(m_curPage + 1).arg(GetPageCount());
}

void CPagesManager::DrawCurrentPage(gdi::CDcState& dc) {
    if (!m_pages.empty() && m_curPage >= 0)
        DrawPage(m_curPage, dc);
}

void CPagesManager::DrawPage(int pageIndex, gdi::CDcState& dc) {
    if (pageIndex < 0 || pageIndex >= GetPageCount())
        return;
    CSinglePage& page = m_pages[static_cast<std::size_t>(pageIndex)];
    PlaceForCurrentGeometry(pageIndex);
    page.Draw(dc);
    CMusicScore* song = Song();
    if (pageIndex == 0 && song != nullptr)
        SongPages(*song).GetTitle().Draw(Scene(), dc);
}

void CPagesManager::PlaceForCurrentGeometry(int pageIndex) {
    if (!m_pages[static_cast<std::size_t>(pageIndex)].IsLaidOutFor(PageLayoutGeometry::Of(Host()))) {
        LayoutPage(pageIndex);
        LayoutPageNumber(pageIndex);
    }
}

CSinglePage* CPagesManager::GetCurrentPageRecord() {
    if (m_pages.empty() || m_curPage < 0)
        return nullptr;
    return &m_pages.at(static_cast<std::size_t>(m_curPage));
}

void CPagesManager::DeselectAll() {
    if (m_pages.empty() || m_curPage < 0 || m_curPage >= GetPageCount())
        return;
    for (CMultiRow& system : m_pages[static_cast<std::size_t>(m_curPage)].GetSystems()) {
        system.SetCurrentRow(0);
        system.SetSelected(0);
        for (int r = 0; r < system.GetTrackRowCount(); ++r) {
            for (CRgnSelCtrl* row : {static_cast<CRgnSelCtrl*>(&system.GetTrackRow(r).GetNumberedRow()),
                                     static_cast<CRgnSelCtrl*>(&system.GetTrackRow(r).GetStaffRow())}) {
                row->SetCurrentRow(0);
                row->SetSelected(0);
            }
        }
    }
}

bool CPagesManager::MarkCurrentRow(CMultiRow& system) {
    system.SetSelected(1);
    system.SetCurrentRow(1);
    const int kind = State().GetRowKind();
    if ((kind != kNumberedRows && kind != kStaffRows) || system.GetTrackRowCount() == 0)
        return false;
    m_curTrackRow = std::clamp(m_curTrackRow, 0, system.GetTrackRowCount() - 1);
    CMonoRow& trackRow = system.GetTrackRow(m_curTrackRow);
    CRgnSelCtrl& row = kind == kNumberedRows ? static_cast<CRgnSelCtrl&>(trackRow.GetNumberedRow())
                                              : static_cast<CRgnSelCtrl&>(trackRow.GetStaffRow());
    row.SetCurrentRow(1);
    row.SetSelected(1);
    return true;
}

bool CPagesManager::SelectCurrentRow() {
    if (m_pages.empty())
        return false;
    m_curPage = std::clamp(m_curPage, 0, GetPageCount() - 1);
    DeselectAll();
    std::vector<CMultiRow>& systems = m_pages[static_cast<std::size_t>(m_curPage)].GetSystems();
    if (systems.empty())
        return false;
    m_curSystem = std::clamp(m_curSystem, 0, static_cast<int>(systems.size()) - 1);
    return MarkCurrentRow(systems[static_cast<std::size_t>(m_curSystem)]);
}

CMultiRow* CPagesManager::SelectAtBar(int bar) {
    if (m_pages.empty()) {
        m_curPage = -1;
        return nullptr;
    }
    const auto page = std::find_if(m_pages.begin(), m_pages.end(), [bar](const CSinglePage& p) {
        return !p.GetSystems().empty() && p.GetSystems().back().GetEndBar() > bar;
    });
    m_curPage = page != m_pages.end() ? static_cast<int>(page - m_pages.begin()) : GetPageCount() - 1;
    // Positions are taken from the system: it stands where the page is drawn.
    PlaceForCurrentGeometry(m_curPage);
    std::vector<CMultiRow>& systems = m_pages[static_cast<std::size_t>(m_curPage)].GetSystems();
    if (systems.empty())
        return nullptr;
    const auto holding = std::find_if(systems.begin(), systems.end(), [bar](const CMultiRow& s) {
        return s.CRgnSelCtrl::GetFirstBar() <= bar && bar < s.GetEndBar();
    });
    m_curSystem = holding != systems.end() ? static_cast<int>(holding - systems.begin())
                                           : static_cast<int>(systems.size()) - 1;
    DeselectAll();
    CMultiRow& system = systems[static_cast<std::size_t>(m_curSystem)];
    MarkCurrentRow(system);
    return &system;
}

template <class Area>
bool CPagesManager::SelectRowWhere(QPoint point, bool staffFirst, Area area) {
    CSinglePage* page = GetCurrentPageRecord();
    if (page == nullptr)
        return false;
    std::vector<CMultiRow>& systems = page->GetSystems();
    for (std::size_t i = 0; i < systems.size(); ++i) {
        CMultiRow& system = systems[i];
        for (int k = 0; k < system.GetTrackRowCount(); ++k) {
            CMonoRow& trackRow = system.GetTrackRow(k);
            const bool blank = trackRow.HasBlankBars() != 0;
            const struct {
                CRgnSelCtrl* row;
                bool shown;
                platform::Rect area;
                int kind;
            } parts[] = {
                {&trackRow.GetNumberedRow(), trackRow.GetNumberedRow().IsShown(blank),
                 area(trackRow.GetNumberedRow()), kNumberedRows},
                {&trackRow.GetStaffRow(), trackRow.GetStaffRow().IsShown(blank), area(trackRow.GetStaffRow()),
                 kStaffRows},
            };
            for (int p = 0; p < 2; ++p) {
                const auto& part = parts[staffFirst ? 1 - p : p];
                if (!part.shown || !part.area.Contains(point.x(), point.y()))
                    continue;
                DeselectAll();
                part.row->SetCurrentRow(1);
                part.row->SetSelected(1);
                State().SetRowKind(part.kind);
                system.SetCurrentRow(1);
                system.SetSelected(1);
                m_curSystem = static_cast<int>(i);
                m_curTrackRow = k;
                if (CMusicScore* song = Song())
                    song->SetCurrentTrack(part.row->GetTrackIndex());
                return true;
            }
        }
    }
    return false;
}

bool CPagesManager::SelectRowAt(QPoint point) {
    return SelectRowWhere(point, false, [](const CRgnSelCtrl& row) { return row.GetPageRect(); });
}

bool CPagesManager::SelectStaffRowAt(QPoint point) {
    struct SideArea {
        platform::Rect operator()(const CJpuRow& row) const { return row.GetTailRect(); }
        platform::Rect operator()(const CStaffRow& row) const { return row.GetSideHandleRect(); }
    };
    if (m_curPage < 0)
        return false;
    return SelectRowWhere(point, true, SideArea{});
}

void CPagesManager::SelectTrackRow(int track) {
    CSinglePage* page = GetCurrentPageRecord();
    if (page == nullptr)
        return;
    for (CMultiRow& system : page->GetSystems()) {
        int kind = 0;
        for (int r = 0; r < system.GetTrackRowCount() && kind == 0; ++r) {
            if (system.GetTrackRow(r).GetNumberedRow().IsCurrentRow() != 0)
                kind = kNumberedRows;
            else if (system.GetTrackRow(r).GetStaffRow().IsCurrentRow() != 0)
                kind = kStaffRows;
        }
        if (kind == 0)
            continue;
        State().SetRowKind(kind);
        for (int r = 0; r < system.GetTrackRowCount(); ++r) {
            CMonoRow& trackRow = system.GetTrackRow(r);
            if (trackRow.GetNumberedRow().GetTrackIndex() == track) {
                trackRow.GetNumberedRow().SetCurrentRow(kind == kNumberedRows ? 1 : 0);
                break;
            }
            if (trackRow.GetStaffRow().GetTrackIndex() == track) {
                trackRow.GetStaffRow().SetCurrentRow(kind == kStaffRows ? 1 : 0);
                break;
            }
        }
        Views().RepaintPageViewNow();
        return;
    }
}

void CPagesManager::RelayoutCurrentPage() {
    if (m_pages.empty() || m_curPage < 0)
        return;
    LayoutPage(m_curPage);
    Views().RedrawPageView();
}
