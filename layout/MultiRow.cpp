/*
 * Places the track rows of one line on the page, turns mouse moves into stored indents, and draws
 * the rows and the bar numbers. Indents, top offset and row heights are kept in layout units; the
 * page zoom turns them into pixels, and SetBounds goes the other way. LayoutRows is the centre: it
 * sets the sides, stacks the shown rows, fixes the bottom and sums the bar widths the bar grid
 * needs. A system must be attached before it is laid out or drawn, and SetBounds relies on the
 * edge the last HitTest remembered.
 */
#include "layout/MultiRow.h"

#include "layout/MonoRow.h"
#include "layout/PagesUndo.h"
#include "layout/SongPages.h"
#include "layout/SystemHost.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SymbolScene.h"
#include "model/TextMeasure.h"
#include "model/TimeGrid.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "symbols/ScoreRowHost.h"

#include <QPen>
#include <QRect>

#include <stdexcept>

namespace {

// Where edges catch the mouse: this many pixels either way. The top edge
// answers as the body does.
constexpr int kEdgeReach = 3;
constexpr int kTopEdge = kHitBody;
// Bar numbers stand above the first shown row; at line starts only they stand
// higher and further in, boxed like the others.
constexpr float kBarNumberAbove = 18.0f;
constexpr int kLineStartLift = 5;
constexpr double kLineStartInset = 10.0;
constexpr double kBarNumberInset = 2.0;
constexpr int kBoxMargin = 2;

// The layout record of the scene's song; null without a song.
const LayoutParams* LayoutRecordParams(const CSymbolScene& scene) {
    // The result points into the song's own record, so callers read it at once and do not keep it.
    CMusicScore* song = scene.GetLiveSong();
    return song != nullptr ? &SongPages(*song).GetPagesUndo().GetParams() : nullptr;
}

} // namespace

CMultiRow::CMultiRow() {
    SetKind(kSymbolSystemRow);
    // A system is also a row, so it names itself as its own system. CopySystem repeats this, since
    // a copied pointer would lead back to the other system.
    SetSystem(this);
    const LayoutParams defaults;
    m_leftIndent = static_cast<float>(defaults.nLeftIndent);
    m_rightIndent = static_cast<float>(defaults.nRightIndent);
}

void CMultiRow::Attach(CSystemHost& host) {
    m_host = &host;
    // The row host goes in before the scene is asked for its song. The record's indents replace
    // earlier ones, so SetIndents has lasting effect only after attaching; without a song the
    // present indents stay.
    SetHost(&host.GetRowHost());
    if (const LayoutParams* params = LayoutRecordParams(Scene())) {
        m_leftIndent = static_cast<float>(params->nLeftIndent);
        m_rightIndent = static_cast<float>(params->nRightIndent);
    }
}

CSystemHost& CMultiRow::SystemHost() const {
    if (m_host == nullptr)
        throw std::logic_error("the system has no host");
    return *m_host;
}

CMultiRow::CMultiRow(const CMultiRow& other) : CRgnSelCtrl(other), CRowSystem(other), CScoreSystemRows(other) {
    CopySystem(other);
}

CMultiRow& CMultiRow::operator=(const CMultiRow& other) {
    if (this != &other)
        CopySystem(other);
    return *this;
}

// Serves both the copy constructor and assignment, and neither takes this class's fields by
// itself: a new field that a copy should carry has to be added here.
void CMultiRow::CopySystem(const CMultiRow& other) {
    m_host = other.m_host;
    SetKind(other.GetKind());
    m_topOffset = other.m_topOffset;
    m_hideStaffSymbols = other.m_hideStaffSymbols;
    m_keySigWidth = other.m_keySigWidth;
    m_timeSigWidth = other.m_timeSigWidth;
    m_leftIndent = other.m_leftIndent;
    m_rightIndent = other.m_rightIndent;
    m_heightChange = other.m_heightChange;
    m_partRowSpacing = other.m_partRowSpacing;
    SetCurrentRow(other.IsCurrentRow());
    SetLine(other.GetLines(), other.GetLineIndex());
    SetPageRect(other.GetPageRect());
    m_rows = other.m_rows;
    // These two are not carried over: the copy starts with no edge hit, and needs LayoutRows or
    // UpdateWidthUnits before its bars can be mapped to x.
    m_hitKind = 0;
    m_widthUnits = 0.0f;
    SetSystem(this);
    // The track rows are shared, not duplicated. The other system still lists them, but their rows
    // now answer to this one, until another copy or a LayoutRows elsewhere takes them.
    for (CMonoRow* row : m_rows) {
        row->GetNumberedRow().SetSystem(this);
        row->GetStaffRow().SetSystem(this);
    }
}

std::unique_ptr<CSymbolBase> CMultiRow::Clone() const { return std::make_unique<CMultiRow>(*this); }

int CMultiRow::EditProperties(const CSymbolScene&, QObject* parent, int) {
    return SystemHost().EditSystemProperties(*this, parent);
}

bool CMultiRow::HitTestNote(int, int, int& track, int& event) {
    // Both outputs are set even though no note is reported, so the caller is not left with old
    // values.
    track = -1;
    event = -1;
    return false;
}

void CMultiRow::PlaceSides() {
    CSystemHost& systems = SystemHost();
    const CScoreRowHost& rows = systems.GetRowHost();
    const float zoom = rows.GetPageZoom();
    const platform::Rect page = rows.GetPageRect();
    const platform::Rect margins = systems.GetPageMargins();
    // Print preview measures from 0, the page view from the left side of the page.
    const float origin = Scene().IsPrintPreview() ? 0.0f : static_cast<float>(page.left);
    platform::Rect bounds = GetPageRect();
    // Indents are scaled by the zoom, margins are added as they are. With zoom 1.5, row indent 20,
    // left indent 10, page left 30 and margin 60, the side stands at 30 * 1.5 + 30 + 60 = 135.
    bounds.left = static_cast<int>((static_cast<float>(systems.GetRowIndent()) + m_leftIndent) * zoom + origin +
                                   static_cast<float>(margins.left));
    bounds.right = static_cast<int>(static_cast<float>(page.right - margins.right) - zoom * m_rightIndent);
    SetPageRect(bounds);
}

// The top must already stand in the page rectangle: only the sides and the bottom are worked out
// here.
void CMultiRow::LayoutRows(bool current) {
    SetCurrentRow(current ? 1 : 0);
    PlaceSides();
    const float zoom = Host().GetPageZoom();
    platform::Rect bounds = GetPageRect();

    const CMusicScore* song = Scene().GetLiveSong();
    const bool staffFirst = song != nullptr && song->GetOptions().scoreType == 3;
    int y = bounds.top;
    for (CMonoRow* trackRow : m_rows) {
        CRgnSelCtrl* numbered = &trackRow->GetNumberedRow();
        CRgnSelCtrl* staff = &trackRow->GetStaffRow();
        const bool blank = trackRow->HasBlankBars() != 0;
        const struct {
            CRgnSelCtrl* row;
            bool shown;
            int height;
        } order[] = {
            {numbered, trackRow->GetNumberedRow().IsShown(blank), trackRow->GetNumberedRow().GetHeight()},
            {staff, trackRow->GetStaffRow().IsShown(blank), trackRow->GetStaffRow().GetHeight()},
        };
        for (int i = 0; i < 2; ++i) {
            // The array is always numbered row, then staff row; score type 3 reads it backwards,
            // so the staff row takes the upper place.
            const auto& entry = order[staffFirst ? 1 - i : i];
            if (!entry.shown)
                continue;
            const int top = y;
            // Each bottom is cut to a whole pixel and the next row starts from that cut value, so
            // rows meet without a gap. From 100 at zoom 1.5, a height of 45 ends at 167 and a
            // following 30 at 212.
            y = static_cast<int>(static_cast<float>(entry.height) * zoom + static_cast<float>(y));
            entry.row->SetPageRect({bounds.left, top, bounds.right, y});
            entry.row->SetSystem(this);
        }
    }
    // Measured before the old bottom is overwritten: positive when the system grew, in pixels.
    m_heightChange = y - bounds.bottom;
    bounds.bottom = y;
    SetPageRect(bounds);
    UpdateWidthUnits();
}

void CMultiRow::UpdateWidthUnits() {
    m_widthUnits = 0.0f;
    const CMusicScore* song = Scene().GetLiveSong();
    if (song == nullptr)
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const bool fixedWidth = grid.GetFixedWidthMode() != 0;
    // The range is cut to the bars the grid has, so a line reaching past them adds nothing for the
    // rest.
    const int end = std::min(GetEndBar(), grid.GetMeasureCount());
    for (int bar = std::max(0, CRgnSelCtrl::GetFirstBar()); bar < end; ++bar) {
        const float width = static_cast<float>(grid.GetMeasureWidth(bar));
        // In fixed-width mode a bar counts by its scale: width 100 at scale 1.5 adds 150.
        m_widthUnits += fixedWidth ? width * grid.GetMeasure(bar).scale : width;
    }
}

void CMultiRow::SetBounds(const CSymbolScene&, double left, double top, double right, double, const CSymbolRow*) {
    SetCurrentRow(1);
    platform::Rect bounds = GetPageRect();
    if (m_hitKind != kTopEdge) {
        bounds.left = static_cast<int>(left);
        bounds.right = static_cast<int>(right);
    }
    bounds.top = static_cast<int>(top);
    CSystemHost& systems = SystemHost();
    const CScoreRowHost& rows = systems.GetRowHost();
    const float zoom = rows.GetPageZoom();
    const platform::Rect page = rows.GetPageRect();
    const platform::Rect margins = systems.GetPageMargins();
    // Reverses PlaceSides: with zoom 1.5, page left 30, margin 60 and row indent 20, a left side
    // at 135 gives (135 - 60 - 30) / 1.5 - 20 = 10. The indents must be stored before LayoutRows,
    // which works the sides out from them again and would otherwise undo the move.
    m_topOffset = static_cast<float>(bounds.top - margins.top - page.top) / zoom;
    m_leftIndent =
        static_cast<float>(bounds.left - margins.left - page.left) / zoom - static_cast<float>(systems.GetRowIndent());
    m_rightIndent = static_cast<float>(page.right - bounds.right - margins.right) / zoom;
    SetPageRect(bounds);
    LayoutRows(false);
    // Kept in layout units, like every height of the layout.
    SetBaseHeight(static_cast<int>(static_cast<float>(GetPageRect().bottom - GetPageRect().top) / zoom + 0.5f));
    SetCurrentRow(0);
    // The base height just stored already includes the change LayoutRows measured, so none is left
    // over.
    m_heightChange = 0;
}

int CMultiRow::HitTest(QPoint point, const platform::Rect& bounds) const {
    const int x = point.x();
    const int y = point.y();
    m_hitKind = kHitNone;
    if (x >= bounds.left && x < bounds.right && y >= bounds.top - kEdgeReach && y < bounds.top + kEdgeReach)
        m_hitKind = kTopEdge;
    // The sides are tested after the top, so they win at a corner: with left 100 and top 200, the
    // point (101, 201) is the left edge, while (101, 198) is still the top edge.
    if (x >= bounds.left - kEdgeReach && x < bounds.left + kEdgeReach && y >= bounds.top && y < bounds.bottom)
        m_hitKind = kHitLeft;
    if (x >= bounds.right - kEdgeReach && x < bounds.right + kEdgeReach && y >= bounds.top && y < bounds.bottom)
        m_hitKind = kHitRight;
    return m_hitKind;
}

// Bar numbers are not drawn from here; DrawBarNumbers is a separate call.
void CMultiRow::DrawSystem(gdi::CDcState& dc) {
    for (CMonoRow* row : m_rows)
        row->Draw(dc, *this);
    SystemHost().DrawSystemDecorations(dc, *this);
}

void CMultiRow::DrawBarNumbers(gdi::CDcState& dc) {
    const CSymbolScene& scene = Scene();
    const LayoutParams* params = LayoutRecordParams(scene);
    CMonoRow* first = FirstShownTrackRow();
    if (params == nullptr || params->bShowBarNumbers == 0 || first == nullptr)
        return;
    // The song cannot be null here, because the record found above came from it.
    const CMeasureInfo& grid = scene.GetLiveSong()->GetMeasureInfo();
    if (grid.GetMeasureCount() == 0)
        return;
    CSystemHost& systems = SystemHost();
    CScoreFont& font = systems.GetBarNumberFont();
    const QPointF offset = systems.GetBarNumberOffset();
    const std::uint32_t colour = GetFirstShownTrackColor();
    // The font, colour, mode and pen chosen here are put back at the end in reverse order, so no
    // return may be added in between.
    const gdi::CDcState::SelectedFont previousFont = dc.SelectFont(font.Font());
    const std::uint32_t previousColour = dc.SetTextColor(colour);
    const int previousMode = dc.SetBkMode(gdi::kTransparent);
    const QPen previousPen = dc.SelectPen(QPen(ColorFromColorRef(colour), 1));

    TrackRowSpan span;
    first->GetLayoutInfo(span);
    // A positive vertical offset raises the numbers. With a span top of 200 and no offset they
    // stand at 182.
    const int top = static_cast<int>(static_cast<float>(CInstrumentGroups::GetSpanTop(span)) - kBarNumberAbove -
                                     static_cast<float>(offset.y()));
    const int interval = params->nBarNumberInterval;
    const int firstBar = CRgnSelCtrl::GetFirstBar();
    // The bars after the song's final bar line are not numbered, on the page
    // as in print.
    const int end = std::min({GetEndBar(), grid.GetMeasureCount(),
                              scene.IsPrintPreview() ? grid.GetSongMeasureCount() : grid.GetDrawnMeasureEnd()});
    // The grid maps bars through this system's sides, head room and width units, so the system
    // must have been laid out first.
    const CScoreRowGeometry* geometry = static_cast<const CRowSystem*>(this);
    const GridXScale scale = scene.GetXScale();
    for (int bar = std::max(0, firstBar); bar < end; ++bar) {
        // An interval of 5 numbers the bars at index 4, 9 and 14, which read 5, 10 and 15; the
        // line's first bar gets no number unless it falls on the interval.
        if (interval > 0 ? (bar + 1) % interval != 0 : bar != firstBar)
            continue;
        const QString text = QString::number(bar + 1);
        const QRect box = MeasureScoreText(&dc, font, text, 0);
        const double half = box.width() * 0.5;
        int x = 0;
        int y = top;
        if (interval == 0) {
            y -= kLineStartLift;
            // Centred on a point 10 pixels inside the left side: with the side at 100, no offset
            // and a text 14 wide, x is 100 - 7 + 10 = 103.
            x = static_cast<int>(GetPageRect().left + offset.x() - half + kLineStartInset);
        } else if (bar == firstBar) {
            // A line's first bar is placed from its beat 0, step 0 and is not centred, unlike
            // later bars, which are centred near their bar's x.
            x = static_cast<int>(MeasureBeatStepToX(grid, bar, 0, 0, geometry, kScrollViewOriginX, scale) + offset.x());
        } else {
            x = static_cast<int>(MeasureToX(grid, bar, geometry, kScrollViewOriginX, scale) + offset.x() - half +
                                 kBarNumberInset);
        }
        dc.TextOut(x, y, text);
        const int left = box.left() - kBoxMargin + x;
        // Uses left plus width because QRect::right() is one pixel less.
        const int right = box.left() + box.width() + kBoxMargin + x;
        const int boxTop = box.top() - kBoxMargin + y;
        const int boxBottom = box.top() + box.height() + kBoxMargin + y;
        dc.DrawLine(left, boxTop, right, boxTop);
        dc.DrawLine(right, boxTop, right, boxBottom);
        dc.DrawLine(right, boxBottom, left, boxBottom);
        dc.DrawLine(left, boxBottom, left, boxTop);
    }
    dc.SelectPen(previousPen);
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
}

CMonoRow* CMultiRow::FirstShownTrackRow() const {
    for (CMonoRow* row : m_rows) {
        if (row->ShowsARow())
            return row;
    }
    return nullptr;
}

// Counts rows, not tracks: a track showing both its rows adds 2.
int CMultiRow::CountShownRows() const {
    int count = 0;
    for (CMonoRow* row : m_rows)
        count += row->ShownRowCount();
    return count;
}

// Returns a position in the list of track rows, not a track number; a match on either of the two
// rows is enough, shown or hidden.
int CMultiRow::FindTrackRow(int track) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i]->GetNumberedRow().GetTrackIndex() == track || m_rows[i]->GetStaffRow().GetTrackIndex() == track)
            return static_cast<int>(i);
    }
    return -1;
}

int CMultiRow::FindTrackRowRange(int first, int last, int& firstRow, int& lastRow) const {
    firstRow = -1;
    lastRow = -1;
    // The arguments are one lower than the rows' track indexes. With rows for tracks 1, 3 and 4,
    // asking for 0 to 2 searches 1 to 3 and gives rows 0 and 1. Both searches cover the same
    // tracks, so either both succeed or both stay -1.
    for (int track = first + 1; track <= last + 1 && firstRow < 0; ++track)
        firstRow = FindTrackRow(track);
    for (int track = last + 1; track >= first + 1 && lastRow < 0; --track)
        lastRow = FindTrackRow(track);
    return firstRow;
}

bool CMultiRow::GetRowRange(int firstTrack, int lastTrack, int& firstRow, int& lastRow) const {
    FindTrackRowRange(firstTrack, lastTrack, firstRow, lastRow);
    return firstRow >= 0 && lastRow >= 0;
}

// An index outside the list raises std::out_of_range through GetTrackRow.
void CMultiRow::GetRowSpan(int row, TrackRowSpan& span) const { GetTrackRow(row).GetLayoutInfo(span); }

void CMultiRow::GetRowsSpan(int& top, int& bottom) const {
    top = 0;
    bottom = 0;
    CMonoRow* last = nullptr;
    for (CMonoRow* row : m_rows) {
        if (!row->ShowsARow())
            continue;
        TrackRowSpan span;
        row->GetLayoutInfo(span);
        if (last == nullptr)
            top = CInstrumentGroups::GetSpanTop(span);
        // Overwritten by each shown row, so the last one decides; this relies on the list running
        // from top to bottom.
        bottom = CInstrumentGroups::GetSpanBottom(span);
        last = row;
    }
}

std::uint32_t CMultiRow::GetFirstShownTrackColor() const {
    const CMonoRow* first = FirstShownTrackRow();
    const midi::CMidiTrack* track = first != nullptr ? first->GetVisibleTrack() : nullptr;
    // The shown row's track may be absent from the song; the colour is then 0, which is black.
    return track != nullptr ? track->Settings().GetNoteColor() : 0;
}
