#include "layout/PagesManager.h"

#include "layout/SongPages.h"
#include "layout/SystemHost.h"
#include "model/LyricRoom.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SymbolScene.h"
#include "render/NotationPainter.h"
#include "render/StaffElements.h"
#include "symbols/ScoreRowHost.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// The bar grid reaches this many bars past the laid-out lines, so that the
// user can write on.
constexpr int kMeasuresPastLayout = 60;
// The note density budget: width units per density step, and per beat of the
// empty bars that fill up the last line.
constexpr int kWidthPerDensity = 640;
constexpr int kWidthPerEmptyBeat = 160;
// A page symbol without width or height gets this much, so it can be caught.
constexpr int kEmptySymbolSize = 20;
// What a line gives up in front of its first bar: the key signature and the
// time signature the first line begins with; every line reserves both.
constexpr int kLineLeadIn = 40 + 30;

// The bar's beats; a meter read from a file may say 0.
int BeatsOf(const CMeasureInfo& grid, int bar) {
    return std::max(1, static_cast<int>(grid.GetMeasure(bar).numerator));
}

// The steps of the bar's grid a note or rest begins on, in any visible
// track; empty for a bar past the analysed music.
std::vector<bool> NoteStarts(const CMusicScore& song, const CMeasureInfo& grid, int bar, bool beatMode) {
    const MeasureStepInfo& record = grid.GetMeasure(bar);
    const std::size_t spb = static_cast<std::size_t>(std::max(1, static_cast<int>(record.nSplitsPerBeat)));
    std::vector<bool> begun(beatMode ? record.beatWidths.size() : record.splitWidths.size(), false);
    for (int index : song.GetVisibleTracks()) {
        const midi::CMidiTrack* track = song.GetTrack(index);
        if (track == nullptr || track->Accompaniment().GetKind() >= 0)
            continue;
        const midi::NotationStructure& structure = track->GetNotationStructure();
        if (bar >= static_cast<int>(structure.size()))
            continue;
        const auto& beats = structure[static_cast<std::size_t>(bar)].beats;
        for (std::size_t u = 0; u < beats.size(); ++u) {
            for (const midi::AnalysisNote& entry : beats[u].entries) {
                const std::size_t step = beatMode ? u : u * spb + static_cast<std::size_t>(entry.StartSplit);
                if (entry.StartSplit >= 0 && step < begun.size())
                    begun[step] = true;
            }
        }
    }
    return begun;
}

// How far the page may shrink the bar evenly: the largest share of its room
// up to the next note that a head and a gap (the grid's least note spacing)
// take. 0 for a bar without notes.
float TightestShare(const CMusicScore& song, const CMeasureInfo& grid, int bar) {
    if (bar < 0 || bar >= grid.GetMeasureCount() || grid.GetLayoutMode() == CMeasureInfo::kEqualMode)
        return 0.0f;
    const bool beatMode = grid.GetLayoutMode() == CMeasureInfo::kBeatMode;
    const std::vector<bool> begun = NoteStarts(song, grid, bar, beatMode);
    const MeasureStepInfo& record = grid.GetMeasure(bar);
    const std::vector<std::int32_t>& widths = beatMode ? record.beatWidths : record.splitWidths;
    const std::int32_t least = grid.GetMinNoteSpacing();
    float tightest = 0.0f;
    for (std::size_t step = 0; step < begun.size(); ++step) {
        if (!begun[step])
            continue;
        float span = static_cast<float>(widths[step]);
        std::size_t next = step + 1;
        for (; next < begun.size() && !begun[next]; ++next)
            span += static_cast<float>(widths[next]);
        if (next == begun.size())
            span += static_cast<float>(record.rightMargin);
        if (span > 0.0f)
            tightest = std::max(tightest, static_cast<float>(std::min(widths[step], least)) / span);
    }
    return tightest;
}

// How far the page may shrink the bar for the staff start that a key shown
// inside it draws in its key area: the share of the area the start takes.
float KeyAreaShare(const CMeasureInfo& grid, int bar, float scale) {
    if (bar < 0 || bar >= grid.GetMeasureCount() || !grid.IsKeyShown(bar))
        return 0.0f;
    const float area = static_cast<float>(grid.GetMeasure(bar).keySteps) * scale;
    const int start = CStaffElements::StaffStartWidth(std::abs(grid.GetKey(bar)));
    return area > 0.0f ? static_cast<float>(start) / area : 0.0f;
}

// Grows the bar grid to cover the laid-out bars and more.
void ExtendGrid(CMeasureInfo& grid, int layoutEndBar) {
    const int firstNew = grid.UpdateMeasureCount(0, kMeasuresPastLayout, layoutEndBar);
    if (firstNew >= 0) {
        grid.ResetStepWidths(firstNew);
        grid.UpdatePositions();
    }
}

// The weight of every measure record for the fill mode: one per bar, its
// beats, or its layout width.
void WriteBarWeights(CMeasureInfo& grid, int fillMode) {
    for (int bar = 0; bar < grid.GetMeasureCount(); ++bar) {
        std::int32_t weight = 1;
        if (fillMode == kBeatsPerLine)
            weight = grid.GetMeasure(bar).numerator;
        else if (fillMode != kBarsPerLine)
            weight = grid.GetMeasureWidth(bar);
        grid.GetMeasure(bar).pageWeight = weight;
    }
}

// The row's layout for one track over a line's bars: its height from the
// room its track needs above and below the base line.
void SetRowMetrics(CRgnSelCtrl& row, int track, int lineIndex, const CLayoutLines& lines, int lowerSpace,
                   int topMargin) {
    row.SetBaseLineMargin(lowerSpace);
    row.SetBaseHeight(topMargin + lowerSpace);
    row.SetExtraHeight(0);
    row.SetTrackIndex(track);
    row.SetDisplayMode(CRgnSelCtrl::kShownAutomatically);
    row.SetLine(&lines, lineIndex);
}

} // namespace

CPagesManager::~CPagesManager() = default;

CNotationPainter& CPagesManager::Painter() const {
    if (m_context == nullptr)
        throw std::logic_error("a song is laid out through a drawing context");
    return m_context->Painter();
}

void CPagesManager::ClearRowsAndPages() {
    m_pages.clear();
    m_lineRows.clear();
}

void CPagesManager::Relayout() {
    const int rememberedPage = m_curPage;
    ClearRowsAndPages();
    m_work = {};
    m_basis.reset();
    CMusicScore* song = Song();
    if (song == nullptr)
        return;
    const CIndentHoldingHost::Hold indent(m_heldHost);
    Painter().UpdateTrackFontMetrics(*song);
    CPagesUndo& record = SongPages(*song).GetPagesUndo();
    CMeasureInfo& grid = song->DerivedMeasureInfo();
    record.BoundLineTable(song->GetOptions().LimitMeasureCount(CMeasureInfo::kMaxMeasures));
    if (grid.GetMeasureCount() < song->GetBarCount())
        ExtendGrid(grid, song->GetBarCount());
    WriteBarWeights(grid, record.GetParams().nLineFillMode);
    int startBar = 0;
    int keptLine = -1;
    record.GetLastFixedLine(startBar, keptLine);
    RebreakFrom(startBar, keptLine);
    BuildTrackRows();
    record.ApplyStoredRows(*this);
    BuildPages();
    record.ApplyStoredSystems(*this);
    for (int page = 0; page < GetPageCount(); ++page)
        LayoutPage(page);
    m_work.pagesMade = GetPageCount();
    record.StoreLayout(*this);
    m_basis = BasisNow(*song);
    m_curPage = rememberedPage >= 0 && rememberedPage < GetPageCount() ? rememberedPage : 0;
}

void CPagesManager::RebreakFrom(int startBar, int keptLine) {
    CMusicScore* song = Song();
    if (song == nullptr)
        return;
    switch (SongPages(*song).GetPagesUndo().GetParams().nLineFillMode) {
    case kBarsPerLine:
        BreakByBarCount(startBar, keptLine);
        break;
    case kBeatsPerLine:
        BreakByBeats(startBar, keptLine);
        break;
    default:
        BreakByWidth(startBar, keptLine);
        break;
    }
}

void CPagesManager::BreakByBarCount(int startBar, int keptLine) {
    CMusicScore* song = Song();
    if (song == nullptr)
        return;
    const int perLine = std::max(1, SongPages(*song).GetPagesUndo().GetParams().nBarsPerLine);
    const int end = song->GetBarCount();
    std::vector<int> counts;
    // The count is a target: a line takes fewer bars when that many would
    // squeeze their notes or syllables together. The last line is always
    // full, also when it holds only bars after the music; lines shortened to
    // fit end with the one holding the music's last bar.
    const int musicEnd = song->GetMeasureInfo().GetSongMeasureCount();
    bool shortened = false;
    if (end - 1 >= startBar) {
        const CLyricLineFit lyrics(*song);
        for (int bar = startBar; bar <= end && (!shortened || bar < musicEnd);) {
            const int count = BarsThatFit(bar, perLine, lyrics);
            counts.push_back(count);
            shortened = shortened || count < perLine;
            bar += count;
        }
    }
    BuildLineTable(keptLine, counts);
}

float CPagesManager::LineWidthForBars() const {
    const PageLayoutGeometry geometry = PageLayoutGeometry::Of(Host());
    const int pixels = geometry.page.right - geometry.page.left - geometry.margins.left - geometry.margins.right;
    if (pixels <= 0 || geometry.zoom <= 0.0f)
        return 0.0f;
    const LayoutParams& params = Params();
    return static_cast<float>(pixels) / geometry.zoom -
           static_cast<float>(geometry.rowIndent + params.nLeftIndent + params.nRightIndent + kLineLeadIn);
}

int CPagesManager::BarsThatFit(int firstBar, int most, const CLyricLineFit& lyrics) const {
    const CMusicScore* song = Song();
    const float room = LineWidthForBars();
    // Before the page has a size there is nothing to fit into.
    if (song == nullptr || room <= 0.0f)
        return most;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    // Bars of a width the user fixed are laid out as they are.
    if (grid.GetFixedWidthMode() != 0)
        return most;
    // The page shows the grid's units at the scale the scroll view shows
    // them, and shrinks a line's bars evenly to the room it has.
    const float scale = grid.GetScrollScale();
    float width = 0.0f;
    float tightest = 0.0f;
    int count = 0;
    while (count < most) {
        const int bar = firstBar + count;
        width += static_cast<float>(bar < grid.GetMeasureCount() ? grid.GetMeasureWidth(bar) : 0) * scale;
        // A line's head shows the staff start of its first bar.
        const float keyShare = count > 0 ? KeyAreaShare(grid, bar, scale) : 0.0f;
        tightest = std::max({tightest, TightestShare(*song, grid, bar), keyShare, lyrics.TightestShare(firstBar, bar)});
        if (count > 0 && room < width * tightest)
            break;
        ++count;
    }
    return count;
}

void CPagesManager::BreakByBeats(int startBar, int keptLine) { BreakGreedily(startBar, keptLine, false); }

void CPagesManager::BreakByWidth(int startBar, int keptLine) { BreakGreedily(startBar, keptLine, true); }

void CPagesManager::BreakGreedily(int startBar, int keptLine, bool byWidth) {
    CMusicScore* song = Song();
    if (song == nullptr)
        return;
    const LayoutParams& params = SongPages(*song).GetPagesUndo().GetParams();
    const int budget =
        byWidth ? std::max(1, params.nNoteDensity) * kWidthPerDensity : std::max(1, params.nBeatsPerLine);
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const int end = std::min(song->GetBarCount(), grid.GetMeasureCount());
    const auto weight = [&grid](int bar) { return grid.GetMeasure(bar).pageWeight; };

    std::vector<int> counts;
    int sum = 0;
    int inLine = 1;
    int lineStart = startBar;
    for (int i = startBar, j = startBar + 1; j < end; ++i, ++j) {
        sum += weight(i);
        if (sum > budget) {
            // The bar alone passes the budget: it ends its line.
            counts.push_back(inLine);
        } else if (const int taken = sum + weight(j); taken < budget) {
            ++inLine;
            continue;
        } else if (taken - budget < budget - sum) {
            // Taking bar j overshoots by less than stopping short falls short.
            counts.push_back(inLine + 1);
            ++i;
            ++j;
        } else {
            counts.push_back(inLine);
        }
        sum = 0;
        inLine = 1;
        lineStart = j;
    }
    if (lineStart <= end - 1) {
        const int beats = BeatsOf(grid, lineStart);
        int last = 0;
        if (!byWidth) {
            last = budget / beats;
        } else {
            int rest = 0;
            for (int bar = lineStart; bar < end; ++bar)
                rest += weight(bar);
            // The remaining bars, completed with empty bars as far as the budget goes.
            last = end - lineStart + std::max(0, (budget - rest) / (beats * kWidthPerEmptyBeat));
        }
        counts.push_back(std::max(1, last));
    }
    // A line whose notes would be squeezed is split into lines that fit.
    std::vector<int> fitted;
    const CLyricLineFit lyrics(*song);
    int bar = startBar;
    for (int count : counts) {
        for (int left = count; left > 0;) {
            const int taken = BarsThatFit(bar, left, lyrics);
            fitted.push_back(taken);
            bar += taken;
            left -= taken;
        }
    }
    BuildLineTable(keptLine, fitted);
}

void CPagesManager::BuildLineTable(int keptLine, const std::vector<int>& barCounts) {
    CMusicScore* song = Song();
    if (song == nullptr)
        return;
    const std::vector<LineEntry>& stored = SongPages(*song).GetPagesUndo().GetLines();
    m_lines.clear();
    const int kept = std::min(keptLine + 1, static_cast<int>(stored.size()));
    m_lines.assign(stored.begin(), stored.begin() + std::max(0, kept));
    for (int count : barCounts)
        m_lines.push_back({0, count, 0});
    int firstBar = 0;
    for (LineEntry& line : m_lines) {
        line.nFirstBar = firstBar;
        firstBar += line.nBarCount;
    }
    m_work.linesBroken = static_cast<int>(barCounts.size());
    CoverLinesWithGrid(*song);
}

void CPagesManager::CoverLinesWithGrid(CMusicScore& song) {
    if (m_lines.empty())
        return;
    CMeasureInfo& grid = song.DerivedMeasureInfo();
    const int end = m_lines.back().nFirstBar + m_lines.back().nBarCount;
    if (grid.GetMeasureCount() <= song.GetOptions().LimitMeasureCount(end))
        ExtendGrid(grid, GetLayoutEndBar());
}

void CPagesManager::BuildTrackRows() {
    m_lineRows.clear();
    if (Song() == nullptr)
        return;
    m_lineRows.reserve(m_lines.size());
    for (int l = 0; l < GetLineCount(); ++l)
        m_lineRows.push_back(BuildLineRows(l));
}

LineRows CPagesManager::BuildLineRows(int l) {
    LineRows line;
    line.lineIndex = l;
    CMusicScore* song = Song();
    if (song == nullptr)
        return line;
    const std::vector<int>& visible = song->GetVisibleTracks();
    const int first = Line(l).nFirstBar;
    const int last = first + Line(l).nBarCount - 1;
    line.rows.reserve(visible.size());
    for (int v = 0; v < static_cast<int>(visible.size()); ++v) {
        const int index = visible[static_cast<std::size_t>(v)];
        midi::CMidiTrack* track = song->DerivedTrack(index);
        if (track == nullptr)
            continue;
        CMonoRow working;
        working.Attach(Host().GetRowHost());
        working.SetVisibleIndex(v);
        working.SetBlankBars(track->Analysis().IsBarRangeBlank(first, last) ? 1 : 0);
        const midi::CTrackRowExtents extents = track->RowExtents();
        const NotationLayout& layout = Scene().GetNotationLayout();
        const midi::NumberedGlyphInk ink = Painter().NumberedInk(track->GetNotation().noteFont);
        SetRowMetrics(working.GetNumberedRow(), index, l, *this, extents.GetRowTopExtent(first, last),
                      extents.GetSymbolsTopMargin(first, last, kNumberedRows, layout, ink));
        SetRowMetrics(working.GetStaffRow(), index, l, *this, extents.GetRowBottomExtent(first, last),
                      extents.GetSymbolsTopMargin(first, last, kStaffRows, layout, ink));
        line.rows.emplace_back(working);
    }
    m_work.trackRowsBuilt += static_cast<int>(line.rows.size());
    // No line is left empty on the page.
    const bool shown = std::any_of(line.rows.begin(), line.rows.end(), [](CMonoRow& row) { return row.ShowsARow(); });
    if (!shown && !line.rows.empty())
        line.rows.front().GetNumberedRow().SetDisplayMode(CRgnSelCtrl::kAlwaysShown);
    return line;
}

bool CPagesManager::SetLineBarCount(int line, int barCount) {
    CMusicScore* song = Song();
    if (song == nullptr || line < 0 || line >= GetLineCount() || barCount < 1 || Line(line).nBarCount == barCount)
        return false;
    std::vector<LineEntry>& stored = SongPages(*song).GetPagesUndo().GetLines();
    if (static_cast<int>(stored.size()) <= line)
        stored = m_lines;
    LineEntry& entry = stored[static_cast<std::size_t>(line)];
    entry.nBarCount = barCount;
    entry.bFixed = 1;
    RebreakFrom(entry.nFirstBar + barCount, line);
    return true;
}

void CPagesManager::ResetLayoutRecord() {
    CMusicScore* song = Song();
    if (song == nullptr)
        return;
    CPagesUndo& record = SongPages(*song).GetPagesUndo();
    record.GetParams() = LayoutParams{};
    record.GetLines().clear();
}

int CPagesManager::GetLayoutEndBar() const {
    if (m_lines.empty())
        return 0;
    const int end = m_lines.back().nFirstBar + m_lines.back().nBarCount;
    const CMusicScore* song = Song();
    return song != nullptr ? song->GetOptions().LimitMeasureCount(end) : end;
}

void CPagesManager::FixEmptyPageSymbols() {
    CMusicScore* song = Song();
    if (song == nullptr)
        return;
    std::vector<PageSymbolList>& pages = SongPages(*song).GetPagesUndo().GetPages();
    const int count = std::min(GetPageCount(), static_cast<int>(pages.size()));
    for (int p = 0; p < count; ++p) {
        for (const auto& symbol : pages[static_cast<std::size_t>(p)].symbols) {
            platform::Rect rect = symbol->GetPageRect();
            if (rect.right == rect.left)
                rect.right += kEmptySymbolSize;
            if (rect.bottom == rect.top)
                rect.bottom += kEmptySymbolSize;
            symbol->SetPageRect(rect);
        }
    }
}

CPageRowAccess* CPagesManager::FindRowOfMeasure(int measure) { return SelectAtBar(measure); }

// Rows place their track's symbols as they draw them: nothing is kept between
// draws that would need laying out again.
void CPagesManager::RelayoutRowSymbols() {}

void CPagesManager::LayoutPageNumber(int page) {
    CMusicScore* song = Song();
    if (song == nullptr)
        return;
    CSongPages& records = SongPages(*song);
    std::vector<PageSymbolList>& pages = records.GetPagesUndo().GetPages();
    // A label not made yet is laid out when the page first asks for it.
    if (page < 0 || page >= static_cast<int>(pages.size()) ||
        pages[static_cast<std::size_t>(page)].MadeNumberLabel() == nullptr)
        return;
    PlaceNumberLabel(Host(), records, pages[static_cast<std::size_t>(page)].NumberLabel(), page);
}

void CPagesManager::StoreLayout() {
    if (CMusicScore* song = Song())
        SongPages(*song).GetPagesUndo().StoreLayout(*this);
}

void CPagesManager::StoreLayoutForStep() {
    if (CMusicScore* song = Song())
        SongPages(*song).GetPagesUndo().StoreLaidOutPages(*this);
}

CPageAccess* CPagesManager::GetPage(int index) {
    return index >= 0 && index < GetPageCount() ? &m_pages[static_cast<std::size_t>(index)] : nullptr;
}

std::vector<CSymbolBase*> CPagesManager::GetTitleItems() {
    CMusicScore* song = Song();
    return song != nullptr ? SongPages(*song).GetTitle().VisibleItems() : std::vector<CSymbolBase*>{};
}
