// Hit tests: which track row, note or symbol lies under a point of the page
// view or the scroll view, which symbol is selected, and the status text of the
// edit selection.
#include "render/HitTests.h"

#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SymbolBase.h"
#include "model/SymbolRow.h"
#include "render/GridQueries.h"
#include "render/NotationPainter.h"
#include "render/PageLayoutAccess.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// How far left and right of a point the notes under it are looked for.
constexpr int kNoteSearchReach = 50;
// The scroll view's rows start this far below the first track's top gap.
constexpr int kRowsBelowTopGap = 32;
// Tracks with fewer symbols are searched whole.
constexpr int kFewSymbols = 12;
// The ruler band above a page row, and its upper part.
constexpr int kRowRulerBandHeight = 30;
constexpr int kRowUpperBandHeight = 12;
// The ruler band of the scroll view: its bottom and the bottom of its upper part.
constexpr int kScrollRulerBottom = 32;
constexpr int kScrollUpperBandBottom = 17;

// Rows of the text table.
constexpr int kNoRangeRow = 999;
constexpr int kSelectedTrackRow = 1000;
constexpr int kSelectionStartRow = 1002;
constexpr int kSelectionEndRow = 1003;

// A symbol placed on the page (or a title item) under the point.
bool HitsOnPage(const CSymbolScene& scene, const CSymbolBase& symbol, QPoint point) {
    return symbol.HitTest(point, symbol.GetBounds(scene, nullptr)) != kHitNone;
}

// A track symbol under the point in a page row: numbered-notation rows take the
// symbol's bounds too, staff rows only its own hit test.
bool HitsInRow(const CSymbolScene& scene, const CSymbolBase& symbol, QPoint point, const CPageRowAccess& row) {
    const platform::Rect bounds = symbol.GetBounds(scene, &row.AsSymbolRow());
    return symbol.HitTest(point, bounds) != kHitNone ||
           (row.GetRowKind() == kNumberedRows && bounds.Contains(point.x(), point.y()));
}

// Whether the scene tells a symbol selected.
struct SelectedIn {
    const CSymbolScene& scene;
    bool operator()(const CSymbolBase& symbol) const { return symbol.IsSelected(scene); }
};

// The first tick of a bar; past the grid, a tick past every symbol.
int BarStartTick(const CMeasureInfo& grid, int bar) {
    return bar >= grid.GetMeasureCount() ? midi::kMaxTick + 1 : MeasureBeatStepToTick(grid, bar, 0, 0);
}

// The first symbol from first to last of the track that passes the test, with
// its track and index; null (both -1) when none does.
template <class Test>
CSymbolBase* FindTrackSymbol(const midi::CMidiTrack& track, int trackIndex, int first, int last, Test test,
                             int& outTrack, int& outIndex) {
    const auto& symbols = track.GetSymbols();
    for (int i = std::max(first, 0); i <= last && i < static_cast<int>(symbols.size()); ++i) {
        CSymbolBase& symbol = *symbols[static_cast<std::size_t>(i)];
        if (test(symbol)) {
            outTrack = trackIndex;
            outIndex = i;
            return &symbol;
        }
    }
    return nullptr;
}

template <class Test>
CSymbolBase* FindTrackSymbol(const midi::CMidiTrack& track, int trackIndex, Test test, int& outTrack, int& outIndex) {
    return FindTrackSymbol(track, trackIndex, 0, static_cast<int>(track.GetSymbols().size()) - 1, test, outTrack,
                           outIndex);
}

CSymbolBase* FirstOf(const std::vector<CSymbolBase*>& symbols, auto test) {
    const auto found =
        std::find_if(symbols.begin(), symbols.end(), [&](CSymbolBase* s) { return s != nullptr && test(*s); });
    return found != symbols.end() ? *found : nullptr;
}

// The objects of a page that belong to no track, in the order they are looked
// at: the title block's items (on the first page, when asked for), the page's
// symbols, its number label and the track-name labels of its systems' rows.
std::vector<CSymbolBase*> TitleItems(CPageLayoutAccess& layout) {
    return layout.GetCurrentPage() == 0 ? layout.GetTitleItems() : std::vector<CSymbolBase*>{};
}

std::vector<CSymbolBase*> PageObjects(CPageLayoutAccess& layout, CPageAccess& page, bool withTitle) {
    std::vector<CSymbolBase*> objects = withTitle ? TitleItems(layout) : std::vector<CSymbolBase*>{};
    const std::vector<CSymbolBase*> symbols = page.GetSymbols();
    objects.insert(objects.end(), symbols.begin(), symbols.end());
    objects.push_back(page.GetNumberLabel());
    for (int s = 0; s < page.GetSystemCount(); ++s) {
        CPageSystem& system = page.GetSystem(s);
        for (int r = 0; r < system.TrackRowCount(); ++r)
            objects.push_back(system.TrackRowAt(r).ShownNameLabel());
    }
    return objects;
}

// The scroll view's window.
platform::Rect ScrollClient(const CScoreViews& views) {
    return {0, 0, views.GetScrollClientWidth(), views.GetScrollClientHeight()};
}

// The page view's layout and its current page; the page is null when there is none.
std::pair<CPageLayoutAccess*, CPageAccess*> PageInView(CScoreViews& views) {
    CPageLayoutAccess* layout = views.GetPageLayout();
    return {layout, layout != nullptr ? layout->GetPage(layout->GetCurrentPage()) : nullptr};
}

// The track of a page row, or null.
const midi::CMidiTrack* TrackOfRow(const CMusicScore* song, const CPageRowAccess* row) {
    return row != nullptr && song != nullptr ? song->GetTrack(row->GetTrackIndex()) : nullptr;
}

// Which row kind of the track the point is in, as the score type shows the
// rows; 0 when neither.
int RowKindAt(const midi::CMidiTrack& track, const platform::Rect& client, int scoreType, QPoint point) {
    const bool numbered = track.IsAccompaniment() || scoreType != 1;
    const bool staff = !track.IsAccompaniment() && scoreType >= 1 && scoreType <= 3;
    if (numbered && track.Settings().GetRowRect(client, kNumberedRows).Contains(point.x(), point.y()))
        return kNumberedRows;
    if (staff && track.Settings().GetRowRect(client, kStaffRows).Contains(point.x(), point.y()))
        return kStaffRows;
    return 0;
}

// The pattern with its "%d" placeholders filled in order.
QString FillNumbers(QString pattern, std::initializer_list<int> numbers) {
    qsizetype at = 0;
    for (int number : numbers) {
        at = pattern.indexOf(QStringLiteral("%d"), at);
        if (at < 0)
            break;
        const QString text = QString::number(number);
        pattern.replace(at, 2, text);
        at += text.size();
    }
    return pattern;
}

} // namespace

CPageRowAccess* CScoreHitTests::HitTestPageRow(int x, int y) {
    CPageAccess* page = PageInView(m_context.Views()).second;
    if (page == nullptr)
        return nullptr;
    for (int s = 0; s < page->GetSystemCount(); ++s) {
        CPageSystem& system = page->GetSystem(s);
        for (int r = 0; r < system.TrackRowCount(); ++r) {
            CPageTrackRow& trackRow = system.TrackRowAt(r);
            for (CPageRowAccess* row : {trackRow.ShownNumberedRow(), trackRow.ShownStaffRow()}) {
                if (row != nullptr && row->GetBounds().Contains(x, y))
                    return row;
            }
        }
    }
    return nullptr;
}

bool CScoreHitTests::HitTestPageNote(int x, int y, int& track, int& event) {
    track = -1;
    event = -1;
    CPageRowAccess* row = HitTestPageRow(x, y);
    return row != nullptr && row->HitTestNote(x, y, track, event);
}

bool CScoreHitTests::HitTestScrollNote(int x, int y, int& track, int& event) {
    track = -1;
    event = -1;
    try {
        CMusicScore* song = m_context.Song();
        const int index = HitTestTrackRow(x, y);
        if (index < 0)
            return false;
        const midi::CMidiTrack& row = *song->GetTrack(index);
        if (row.IsAccompaniment() || row.GetEventCount() <= 1)
            return false;
        const int from = std::max(0, CGridQueries(m_context).XToTick(x - kNoteSearchReach));
        const int to = CGridQueries(m_context).XToTick(x + kNoteSearchReach);
        const midi::EventList& events = row.GetEvents();
        const CDrawnNotes& drawn = m_context.ScrollNotes();
        for (int i = row.Events().FindEventIndex(from, 0); i < row.GetEventCount(); ++i) {
            const midi::CMidiEvent& candidate = events[static_cast<std::size_t>(i)];
            if (candidate.GetTick() > to)
                break;
            if (drawn.Contains(CDrawnNotes::Kind::kNumbered, index, i, &candidate, x, y) ||
                drawn.Contains(CDrawnNotes::Kind::kStaff, index, i, &candidate, x, y)) {
                track = index;
                event = i;
                return true;
            }
        }
    } catch (const std::exception&) {
        // A note that cannot be placed on the grid is not under the point.
        track = -1;
        event = -1;
    }
    return false;
}

int CScoreHitTests::HitTestTrackRow(int x, int y) const {
    const CMusicScore* song = m_context.Song();
    if (song == nullptr)
        return -1;
    const platform::Rect client = ScrollClient(m_context.Views());
    for (int index : song->GetVisibleTracks()) {
        const midi::CMidiTrack* track = song->GetTrack(index);
        if (track != nullptr && track->Settings().GetRowRect(client, 0).Contains(x, y))
            return index;
    }
    return -1;
}

void CScoreHitTests::LayoutScrollRows() {
    m_context.Views().LayoutTrackRows(m_context.Views().GetScrollTop(),
                                      m_context.Painter().FirstTrackTopGap() + kRowsBelowTopGap);
}

int CScoreHitTests::SelectTrackRowAt(QPoint point) {
    CMusicScore* song = m_context.Song();
    if (song == nullptr || song->GetVisibleTracks().empty())
        return -1;
    LayoutScrollRows();
    const platform::Rect client = ScrollClient(m_context.Views());
    for (int index : song->GetVisibleTracks()) {
        const midi::CMidiTrack* track = song->GetTrack(index);
        if (track == nullptr)
            continue;
        const int kind = RowKindAt(*track, client, song->GetOptions().scoreType, point);
        if (kind == 0)
            continue;
        song->SetCurrentTrack(index);
        // Notes are put in through the numbered-notation row whichever row was hit.
        m_context.State().SetRowKind(m_context.State().IsNoteInput() ? kNumberedRows : kind);
        return index;
    }
    return song->GetCurrentTrack();
}

CSymbolBase* CScoreHitTests::HitTestPageSymbol(int x, int y, int& track, int& index) {
    track = index = -1;
    const auto [layout, page] = PageInView(m_context.Views());
    if (page == nullptr)
        return nullptr;
    const QPoint point(x, y);
    if (CSymbolBase* object = FirstOf(PageObjects(*layout, *page, true),
                                      [&](const CSymbolBase& s) { return HitsOnPage(m_context.Scene(), s, point); }))
        return object;
    const CPageRowAccess* row = HitTestPageRow(x, y);
    const midi::CMidiTrack* owner = TrackOfRow(m_context.Song(), row);
    if (owner == nullptr)
        return nullptr;
    return FindTrackSymbol(
        *owner, row->GetTrackIndex(),
        [&](const CSymbolBase& s) {
            return s.GetPlacement() == row->GetRowKind() && HitsInRow(m_context.Scene(), s, point, *row);
        },
        track, index);
}

CSymbolBase* CScoreHitTests::HitTestTrackSymbol(int x, int y, int& track, int& index) {
    track = -1;
    index = -1;
    int row = -1;
    int first = -1;
    int last = -1;
    if (!GetTrackSymbolRange(x, y, row, first, last))
        return nullptr;
    const QPoint point(x, y);
    return FindTrackSymbol(
        *m_context.Song()->GetTrack(row), row, first, last,
        [&](const CSymbolBase& s) { return s.HitTestPoint(m_context.Scene(), point) != kHitNone; }, track, index);
}

CSymbolBase* CScoreHitTests::HitTestSymbol(int x, int y, int& track, int& index) {
    track = index = -1;
    const auto [layout, page] = PageInView(m_context.Views());
    if (page == nullptr)
        return nullptr;
    const QPoint point(x, y);
    if (CSymbolBase* item =
            FirstOf(TitleItems(*layout), [&](const CSymbolBase& s) { return HitsOnPage(m_context.Scene(), s, point); }))
        return item;
    for (int s = 0; s < page->GetSystemCount(); ++s) {
        CPageSystem& system = page->GetSystem(s);
        if (system.SystemBounds().Contains(x, y)) {
            system.SelectSystem(1);
            break;
        }
    }
    if (CSymbolBase* object = FirstOf(PageObjects(*layout, *page, false), SelectedIn{m_context.Scene()}))
        return object;
    const CPageRowAccess* row = HitTestPageRow(x, y);
    const midi::CMidiTrack* owner = TrackOfRow(m_context.Song(), row);
    if (owner == nullptr)
        return nullptr;
    const CMeasureInfo& grid = m_context.Grid();
    int first = -1;
    int last = -1;
    owner->Symbols().FindInRange(BarStartTick(grid, row->AsSymbolRow().GetFirstBar()),
                                 BarStartTick(grid, row->AsSymbolRow().GetEndBar()), first, last);
    return FindTrackSymbol(*owner, row->GetTrackIndex(), first, last, SelectedIn{m_context.Scene()}, track, index);
}

CSymbolBase* CScoreHitTests::FindSelectedSymbol(int& track, int& index) {
    track = index = -1;
    if (const auto [layout, page] = PageInView(m_context.Views()); page != nullptr) {
        if (CSymbolBase* object = FirstOf(PageObjects(*layout, *page, true), SelectedIn{m_context.Scene()}))
            return object;
    }
    const CMusicScore* song = m_context.Song();
    const midi::CMidiTrack* current = song != nullptr ? song->GetTrack(song->GetCurrentTrack()) : nullptr;
    if (current == nullptr)
        return nullptr;
    return FindTrackSymbol(*current, song->GetCurrentTrack(), SelectedIn{m_context.Scene()}, track, index);
}

CSymbolBase* CScoreHitTests::FindSelectedTrackSymbol(int& track, int& index) {
    track = -1;
    index = -1;
    const CMusicScore* song = m_context.Song();
    if (song == nullptr)
        return nullptr;
    for (int visible : song->GetVisibleTracks()) {
        const midi::CMidiTrack* candidate = song->GetTrack(visible);
        if (candidate == nullptr)
            continue;
        if (CSymbolBase* symbol = FindTrackSymbol(*candidate, visible, SelectedIn{m_context.Scene()}, track, index))
            return symbol;
    }
    return nullptr;
}

void CScoreHitTests::NearbySymbolRange(const midi::CMidiTrack& track, int x, int& first, int& last) const {
    const int count = static_cast<int>(track.GetSymbols().size());
    if (count < kFewSymbols) {
        first = count > 0 ? 0 : -1;
        last = count - 1;
        return;
    }
    // The measures from two before the one under x to the one after it.
    const CMeasureInfo& grid = m_context.Grid();
    const int measure = grid.TickToMeasure(CGridQueries(m_context).XToTick(x));
    track.Symbols().FindInRange(BarStartTick(grid, measure - 2), BarStartTick(grid, measure + 2), first, last);
}

bool CScoreHitTests::GetTrackSymbolRange(int x, int y, int& track, int& first, int& last) {
    first = -1;
    last = -1;
    track = HitTestTrackRow(x, y);
    if (track < 0)
        return false;
    NearbySymbolRange(*m_context.Song()->GetTrack(track), x, first, last);
    return first >= 0;
}

void CScoreHitTests::CollectVisibleTrackSymbols(std::vector<int>& indices, const midi::CMidiTrack& track,
                                                int rowBinding) {
    indices.clear();
    const platform::Rect client = ScrollClient(m_context.Views());
    const auto& symbols = track.GetSymbols();
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const CSymbolBase& symbol = *symbols[i];
        if (symbol.GetPlacement() != rowBinding)
            continue;
        const platform::Rect bounds = symbol.GetBounds(m_context.Scene(), nullptr);
        // The symbols come in tick order: the rest lie further right.
        if (bounds.left > client.right)
            break;
        if (client.Contains(bounds.left, bounds.top) || client.Contains(bounds.right, bounds.bottom))
            indices.push_back(static_cast<int>(i));
    }
}

int CScoreHitTests::HitTestRulerBand(int x, int y, const CPageRowAccess* row, int indent) const {
    if (row != nullptr) {
        const int bandTop = row->GetBounds().top - kRowRulerBandHeight;
        if (y < bandTop || y >= bandTop + kRowRulerBandHeight)
            return kOffRuler;
        return y < bandTop + kRowUpperBandHeight ? kUpperBand : kLowerBand;
    }
    if (x <= indent || y >= kScrollRulerBottom)
        return kOffRuler;
    return y > kScrollUpperBandBottom ? kLowerBand : kUpperBand;
}

QString CScoreHitTests::GetSelectionInfoText() const {
    const ScoreViewState& view = m_context.State().ViewState();
    const CLangTexts& texts = g_LangTexts();
    if (view.selectionStart == view.selectionEnd)
        return texts.Row(kNoRangeRow);
    const CMusicScore* song = m_context.Song();
    const midi::CMidiTrack* track = song != nullptr ? song->GetTrack(view.selectionTrack) : nullptr;
    const MeasurePos start = CGridQueries(m_context).TickToGridPos(view.selectionStart);
    const MeasurePos end = CGridQueries(m_context).TickToGridPos(view.selectionEnd);
    const QString lineBreaks = QStringLiteral("\r\n\r\n");
    return texts.Row(kSelectedTrackRow) + (track != nullptr ? track->GetName() : QString()) + lineBreaks +
           FillNumbers(texts.Row(kSelectionStartRow), {start.measure + 1, start.beat + 1}) + lineBreaks +
           FillNumbers(texts.Row(kSelectionEndRow), {end.measure + 1, end.beat + 1});
}
