// The layout after a change of some bars: what the change reaches is made
// anew, from the line and page before it on, until lines and pages begin
// where they began before; the rest of the layout is kept.

#include "layout/PagesManager.h"

#include "layout/SongPages.h"
#include "model/LyricRoom.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "render/NotationPainter.h"

#include <algorithm>

CPagesManager::LayoutBasis CPagesManager::BasisNow(CMusicScore& song) const {
    LayoutBasis basis;
    basis.song = &song;
    basis.barCount = song.GetBarCount();
    basis.musicEnd = song.GetMeasureInfo().GetSongMeasureCount();
    basis.gridMeasures = song.GetMeasureInfo().GetMeasureCount();
    basis.measureLimit = song.GetOptions().LimitMeasureCount(CMeasureInfo::kMaxMeasures);
    basis.visible = song.GetVisibleTracks();
    basis.params = SongPages(song).GetPagesUndo().GetParams();
    basis.geometry = PageLayoutGeometry::Of(Host());
    return basis;
}

bool CPagesManager::KeepsTheRest(CMusicScore& song, int firstBar, int lastBar) const {
    if (!m_basis.has_value() || firstBar < 0 || lastBar < firstBar || m_lines.empty() || m_pages.empty() ||
        m_lineRows.size() != m_lines.size() || firstBar >= GetLayoutEndBar())
        return false;
    const CPagesUndo& record = SongPages(song).GetPagesUndo();
    if (record.GetParams().nLineFillMode != kBarsPerLine || record.GetParams().bBuildPages == 0)
        return false;
    int fixedEnd = 0;
    int keptLine = -1;
    record.GetLastFixedLine(fixedEnd, keptLine);
    const int firstLine = std::max(0, LineOfBar(firstBar) - 1);
    if (keptLine >= firstLine || !(*m_basis == BasisNow(song)))
        return false;
    // The lines the user fixed are the record's.
    const std::vector<LineEntry>& stored = record.GetLines();
    return static_cast<int>(stored.size()) > keptLine &&
           std::equal(stored.begin(), stored.begin() + (keptLine + 1), m_lines.begin());
}

int CPagesManager::LineOfBar(int bar) const {
    const auto after = std::upper_bound(m_lines.begin(), m_lines.end(), bar,
                                        [](int b, const LineEntry& line) { return b < line.nFirstBar; });
    return std::max(0, static_cast<int>(after - m_lines.begin()) - 1);
}

std::pair<int, int> CPagesManager::StartOf(const CSinglePage& page) const {
    const CMultiRow& system = page.GetSystems().front();
    const int line = system.GetLineIndex();
    const CMonoRow* first = &system.GetTrackRow(0);
    return {line, static_cast<int>(first - m_lineRows[static_cast<std::size_t>(line)].rows.data())};
}

void CPagesManager::RelayoutBars(int firstBar, int lastBar) {
    CMusicScore* song = Song();
    if (song == nullptr || !KeepsTheRest(*song, firstBar, lastBar)) {
        Relayout();
        return;
    }
    const int rememberedPage = m_curPage;
    m_work = {};
    const CIndentHoldingHost::Hold indent(m_heldHost);
    Painter().UpdateTrackFontMetrics(*song);
    CPagesUndo& record = SongPages(*song).GetPagesUndo();
    int fixedEnd = 0;
    int keptLine = -1;
    record.GetLastFixedLine(fixedEnd, keptLine);
    // The line before saw the first bar of the next when it was broken.
    const int firstLine = std::max(0, LineOfBar(firstBar) - 1);

    // The page the first changed line begins on, and the one before it,
    // which ended where that line would not fit, are made anew first.
    const auto holding = std::partition_point(m_pages.begin(), m_pages.end(), [firstLine](const CSinglePage& page) {
        return page.GetSystems().back().GetLineIndex() < firstLine;
    });
    const int start = std::max(0, static_cast<int>(holding - m_pages.begin()) - 1);
    std::vector<std::pair<int, int>> oldStarts;
    oldStarts.reserve(m_pages.size() - static_cast<std::size_t>(start));
    for (std::size_t p = static_cast<std::size_t>(start); p < m_pages.size(); ++p)
        oldStarts.push_back(StartOf(m_pages[p]));

    int resume = 0;
    const std::vector<int> counts = RebreakBarCountsFrom(firstLine, lastBar, keptLine, resume);
    const int lineShift = SpliceLines(firstLine, resume, counts);
    record.ApplyStoredRows(*this, firstLine, firstLine + static_cast<int>(counts.size()));
    CoverLinesWithGrid(*song);

    const int oldPageCount = static_cast<int>(m_pages.size());
    const int keptFrom = RemakePagesFrom(start, oldStarts, firstLine + static_cast<int>(counts.size()), lineShift);
    const int madeEnd = GetPageCount() - (oldPageCount - keptFrom);
    // The pages kept carry the settings the record gives them: the record of
    // the layout before, or the one an undo step brings back, which holds the
    // layout of its song; its last pages are the ones kept. Else the whole
    // layout takes the record's.
    const int recordPages = static_cast<int>(record.GetStoredSystems().size());
    const int recordShift = GetPageCount() - recordPages;
    if (madeEnd - recordShift < start || !record.HoldsPages(*this, 0, start, 0) ||
        !record.HoldsPages(*this, madeEnd, GetPageCount(), recordShift)) {
        Relayout();
        return;
    }
    record.ApplyStoredSystems(*this, start, madeEnd);
    for (int page = start; page < madeEnd; ++page)
        LayoutPage(page);
    m_work.pagesMade = madeEnd - start;
    record.StorePages(*this, start, madeEnd - recordShift, madeEnd);
    m_basis = BasisNow(*song);
    m_curPage = rememberedPage >= 0 && rememberedPage < GetPageCount() ? rememberedPage : 0;
}

std::vector<int> CPagesManager::RebreakBarCountsFrom(int firstLine, int lastBar, int keptLine, int& resume) const {
    CMusicScore& song = *Song();
    const int perLine = std::max(1, Params().nBarsPerLine);
    const int end = song.GetBarCount();
    const int musicEnd = song.GetMeasureInfo().GetSongMeasureCount();
    const int lineCount = GetLineCount();
    // As BreakByBarCount breaks: once a line was shortened to fit, lines end
    // with the music. The state of the old lines at each line is whether one
    // before it, past the kept lines, was shortened.
    int firstShortened = lineCount;
    for (int l = keptLine + 1; l < lineCount; ++l) {
        if (Line(l).nBarCount < perLine) {
            firstShortened = l;
            break;
        }
    }
    bool shortened = firstShortened < firstLine;
    std::vector<int> counts;
    resume = lineCount;
    const CLyricLineFit lyrics(song);
    int oldLine = firstLine;
    for (int bar = Line(firstLine).nFirstBar; bar <= end && (!shortened || bar < musicEnd);) {
        if (bar > lastBar) {
            while (oldLine < lineCount && Line(oldLine).nFirstBar < bar)
                ++oldLine;
            if (oldLine < lineCount && Line(oldLine).nFirstBar == bar && (firstShortened < oldLine) == shortened) {
                resume = oldLine;
                break;
            }
        }
        const int count = BarsThatFit(bar, perLine, lyrics);
        counts.push_back(count);
        shortened = shortened || count < perLine;
        bar += count;
    }
    return counts;
}

int CPagesManager::SpliceLines(int firstLine, int resume, const std::vector<int>& counts) {
    const auto first = static_cast<std::ptrdiff_t>(firstLine);
    int bar = Line(firstLine).nFirstBar;
    m_lines.erase(m_lines.begin() + first, m_lines.begin() + resume);
    std::vector<LineEntry> made;
    made.reserve(counts.size());
    for (int count : counts) {
        made.push_back({bar, count, 0});
        bar += count;
    }
    m_lines.insert(m_lines.begin() + first, made.begin(), made.end());
    m_work.linesBroken = static_cast<int>(counts.size());

    std::vector<LineRows> rows;
    rows.reserve(counts.size());
    for (int l = firstLine; l < firstLine + static_cast<int>(counts.size()); ++l)
        rows.push_back(BuildLineRows(l));
    // The rows of the lines kept keep their places in memory: the systems
    // of the kept pages point at them.
    m_lineRows.erase(m_lineRows.begin() + first, m_lineRows.begin() + resume);
    m_lineRows.insert(m_lineRows.begin() + first, std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
    const int shift = static_cast<int>(counts.size()) - (resume - firstLine);
    if (shift == 0)
        return 0;
    for (int l = firstLine + static_cast<int>(counts.size()); l < GetLineCount(); ++l) {
        LineRows& line = m_lineRows[static_cast<std::size_t>(l)];
        line.lineIndex = l;
        for (CMonoRow& row : line.rows) {
            row.GetNumberedRow().SetLine(this, l);
            row.GetStaffRow().SetLine(this, l);
        }
    }
    return shift;
}

int CPagesManager::RemakePagesFrom(int start, const std::vector<std::pair<int, int>>& oldStarts, int keptLine,
                                   int lineShift) {
    const int oldPageCount = GetPageCount();
    int keptFrom = oldPageCount;
    std::vector<CSinglePage> made;
    for (std::pair<int, int> at = oldStarts.front(); at.first < GetLineCount();) {
        if (at.first >= keptLine) {
            // The kept lines are the old ones: a page beginning where an old
            // one began goes on as that one did.
            const std::pair<int, int> old{at.first - lineShift, at.second};
            const auto found = std::lower_bound(oldStarts.begin() + 1, oldStarts.end(), old);
            if (found != oldStarts.end() && *found == old) {
                keptFrom = start + static_cast<int>(found - oldStarts.begin());
                break;
            }
        }
        at = MakePageAt(at.first, at.second, made);
    }
    const auto first = m_pages.begin() + start;
    if (static_cast<int>(made.size()) == keptFrom - start) {
        std::copy(made.begin(), made.end(), first);
    } else {
        m_pages.erase(first, m_pages.begin() + keptFrom);
        m_pages.insert(m_pages.begin() + start, made.begin(), made.end());
    }
    const int madeEnd = start + static_cast<int>(made.size());
    if (lineShift != 0) {
        for (std::size_t p = static_cast<std::size_t>(madeEnd); p < m_pages.size(); ++p) {
            for (CMultiRow& system : m_pages[p].GetSystems())
                system.SetLine(this, system.GetLineIndex() + lineShift);
        }
    }
    for (std::size_t p = static_cast<std::size_t>(start); p < m_pages.size(); ++p)
        m_pages[p].SetPageIndex(static_cast<int>(p));
    FinishLastPage();
    return keptFrom;
}
