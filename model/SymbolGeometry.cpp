// Where a score symbol sits, how it is placed, snapped, hit and outlined, and
// the colours it is drawn in.
#include "model/SymbolBase.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/ScoreFont.h"
#include "model/SplitTicks.h"
#include "model/SymbolRow.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"
#include "platform/gdi/DcState.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPixmap>

#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

// Every conversion between ticks and x in this code passes this same origin; if one used another,
// a snapped symbol would not come back to the x it was placed at.
constexpr int kXOrigin = 100;
// The colours keep red in the lowest byte: 0x24 is 36, 0x38 is 56 and 0xE8 is 232.
constexpr std::uint32_t kSelectedColour = 0x00E83824;          // RGB(36, 56, 232)
constexpr std::uint32_t kSelectedHiddenColour = 0x00F38D79;    // RGB(121, 141, 243)
constexpr std::uint32_t kNotPrintableColour = 0x00989898;      // RGB(152, 152, 152)
// Base y and anchor of a symbol that has nowhere to hang.
constexpr int kNoRowBaseY = 50;

// The right and bottom edges are outside: a rectangle from 10 to 16 holds x 10 to 15. One whose
// right lies left of its left holds no point.
bool Holds(const platform::Rect& rect, QPoint point) {
    return point.x() >= rect.left && point.x() < rect.right && point.y() >= rect.top && point.y() < rect.bottom;
}

const CScoreRowGeometry* SystemOf(const CSymbolRow* row) { return row != nullptr ? row->GetSystem() : nullptr; }

// Walks the pixels of a line from one end to the other, both ends included;
// stops early when the visitor returns true, and returns whether it did.
template <class Visit>
bool WalkLine(int x1, int y1, int x2, int y2, Visit visit) {
    // One step per pixel of the longer axis, so neighbouring points are never more than one pixel
    // apart on either axis. From (0, 0) to (4, 2) there are 4 steps, visiting (0, 0), (1, 1), (2,
    // 1), (3, 2) and (4, 2).
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= steps; ++i) {
        // A line whose ends coincide has no steps; the test avoids dividing by zero and its single
        // point is still visited.
        const double along = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
        const int x = x1 + static_cast<int>(std::lround((x2 - x1) * along));
        const int y = y1 + static_cast<int>(std::lround((y2 - y1) * along));
        if (visit(x, y))
            return true;
    }
    return false;
}

// Tests the square of three by three pixels around each point of the line, which makes a thin line
// easier to hit.
bool NearLine(QPoint point, int x1, int y1, int x2, int y2) {
    return WalkLine(x1, y1, x2, y2,
                    [&](int x, int y) { return std::abs(x - point.x()) <= 1 && std::abs(y - point.y()) <= 1; });
}

// The four-way arrow of the sizing handles.
QCursor SizingCursor() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3));
    const std::array<QLine, 2> shafts = {QLine(16, 4, 16, 28), QLine(4, 16, 28, 16)};
    // The first pass draws the shafts and heads with the wide white pen, the second repeats them
    // in thin black with filled heads, so a white rim stays visible on dark ground.
    for (int pass = 0; pass < 2; ++pass) {
        painter.drawLines(shafts.data(), static_cast<int>(shafts.size()));
        const QPolygon heads[] = {QPolygon({QPoint(16, 1), QPoint(11, 7), QPoint(21, 7)}),
                                  QPolygon({QPoint(16, 31), QPoint(11, 25), QPoint(21, 25)}),
                                  QPolygon({QPoint(1, 16), QPoint(7, 11), QPoint(7, 21)}),
                                  QPolygon({QPoint(31, 16), QPoint(25, 11), QPoint(25, 21)})};
        for (const QPolygon& head : heads)
            painter.drawPolygon(head);
        // The black arrow over its white outline.
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::black);
    }
    // The painter has to let go of the pixmap before the cursor is made from it. The hot spot (16,
    // 16) is where the two shafts cross.
    painter.end();
    return QCursor(pixmap, 16, 16);
}

// Null without a song; raises std::invalid_argument for an index past its
// tracks.
const midi::CMidiTrack* TrackAt(const CSymbolScene& scene, int index) {
    // A negative index is not caught here, so the callers rule it out before they call.
    CMusicScore* song = scene.GetLiveSong();
    if (song == nullptr)
        return nullptr;
    if (index >= song->GetTrackCount())
        throw std::invalid_argument("the symbol's track is not in the song");
    return song->GetTrack(index);
}

} // namespace

double SymbolTickX(const CSymbolScene& scene, int tick, const CSymbolRow* row) {
    const CMusicScore* song = scene.GetLiveSong();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return 0.0;
    return TickToX(song->GetMeasureInfo(), tick, GridRounding::kNearest, SystemOf(row), kXOrigin, scene.GetXScale());
}

// Unbinding forgets the track for good: binding the symbol to a row again does not bring the old
// index back, and SetPlacement would then fill in the current track.
void CSymbolBase::SetRowBinding(std::int32_t placement) {
    m_placement = placement;
    if (placement == kNoRow)
        m_trackIndex = -1;
}

// The binding is stored before the song is looked at, so it has changed even when the result is 0.
// Unbinding needs no song and succeeds without one.
int CSymbolBase::SetPlacement(const CSymbolScene& scene, std::int32_t placement) {
    SetRowBinding(placement);
    if (placement == kNoRow)
        return 1;
    const CMusicScore* song = scene.GetLiveSong();
    if (song == nullptr)
        return 0;
    if (m_trackIndex == -1)
        m_trackIndex = song->GetCurrentTrack();
    return 1;
}

const midi::CMidiTrack* CSymbolBase::GetTrack(const CSymbolScene& scene) const {
    if (m_pageRole != kOnTick || m_trackIndex < 0)
        return nullptr;
    return TrackAt(scene, m_trackIndex);
}

// The x of the tick itself in the scroll view, without the symbol's offset, cut to a whole pixel.
int CSymbolBase::GetTickX(const CSymbolScene& scene) const {
    return static_cast<int>(SymbolTickX(scene, m_tick, nullptr));
}

double CSymbolBase::GetLeft(const CSymbolScene& scene, const CSymbolRow* row) const {
    if (m_pageRole != kOnTick)
        return m_pageRect.left;
    return SymbolTickX(scene, m_tick, row) + m_xOffset;
}

double CSymbolBase::GetRight(const CSymbolScene& scene, const CSymbolRow* row) const {
    if (m_pageRole != kOnTick)
        return m_pageRect.right;
    // Rounding to single precision absorbs tiny errors of the sum before GetBounds cuts it to an
    // integer: 129.999999999 becomes 130 and not 129.
    return static_cast<float>(GetLeft(scene, row) + m_width);
}

double CSymbolBase::GetTop(const CSymbolScene& scene, const CSymbolRow* row) const {
    if (m_pageRole != kOnTick)
        return m_pageRect.top;
    return GetRowBaseY(scene, row) + m_yOffset;
}

double CSymbolBase::GetBottom(const CSymbolScene& scene, const CSymbolRow* row) const {
    return GetTop(scene, row) + m_height;
}

platform::Rect CSymbolBase::GetBounds(const CSymbolScene& scene, const CSymbolRow* row) const {
    if (m_pageRole != kOnTick)
        return m_pageRect;
    // Each edge is cut on its own, so the integer width can differ from the stored one: left 10.6
    // with width 30.5 gives 10 and 41, a width of 31.
    return {static_cast<int>(GetLeft(scene, row)), static_cast<int>(GetTop(scene, row)),
            static_cast<int>(GetRight(scene, row)), static_cast<int>(GetBottom(scene, row))};
}

// The shift that the track's settings hold for the bar of the symbol's tick, looked up by
// placement. The scroll view has no such shift, and neither has a bar beyond the track's bar
// records.
int CSymbolBase::GetBarYOffset(const CSymbolScene& scene, const CSymbolRow* row) const {
    if (row == nullptr || m_trackIndex < 0)
        return 0;
    const midi::CMidiTrack* track = TrackAt(scene, m_trackIndex);
    if (track == nullptr || scene.GetLiveSong()->GetMeasureInfo().GetMeasureCount() == 0)
        return 0;
    const CMeasureInfo& grid = scene.GetLiveSong()->GetMeasureInfo();
    int measure = 0;
    int beat = 0;
    int step = 0;
    TickToMeasureBeatStep(grid, m_tick, GridRounding::kNearest, measure, beat, step);
    if (measure < 0 || measure >= track->Settings().GetBarRecordCount())
        return 0;
    return track->Settings().GetBarYOffset(measure, m_placement);
}

int CSymbolBase::RowBaseLine(const CSymbolRow& row, float extra) const {
    return row.BaseLineY(extra);
}

// The bar's shift is subtracted, so a positive one raises the symbol. The result depends on the
// tick and the track, and both must be set before this is called. A track past the song's end
// raises in a row but gives 50 in the scroll view.
int CSymbolBase::GetRowBaseY(const CSymbolScene& scene, const CSymbolRow* row) const {
    if (row != nullptr)
        return RowBaseLine(*row, 0.0f) - GetBarYOffset(scene, row);
    const CMusicScore* song = scene.GetLiveSong();
    if (m_trackIndex < 0 || song == nullptr || m_trackIndex >= song->GetTrackCount())
        return kNoRowBaseY;
    const midi::ScrollRowMetrics& metrics = song->GetTrack(m_trackIndex)->Settings().GetScrollRowMetrics();
    return metrics.BaseY(m_placement);
}

QPoint CSymbolBase::GetAnchorPoint(const CSymbolScene& scene, const CSymbolRow* row) const {
    // These two items are anchored at their right bottom corner, the other page symbols at their
    // left bottom corner.
    if (m_pageRole == kLyricistItem || m_pageRole == kComposerItem)
        return {m_pageRect.right, m_pageRect.bottom};
    if (m_pageRole != kOnTick)
        return {m_pageRect.left, m_pageRect.bottom};
    // The anchor line starts just right of the tick, above the row's notes.
    const bool numbered = m_placement == kNumberedRows;
    if (row != nullptr) {
        const int x = static_cast<int>(SymbolTickX(scene, m_tick, row)) + 1;
        // The 22 or 16 pixels go through RowBaseLine, which also lets a staff row scale them by
        // the page zoom.
        return {x, RowBaseLine(*row, numbered ? 22.0f : 16.0f) - GetBarYOffset(scene, row)};
    }
    const CMusicScore* song = scene.GetLiveSong();
    if (m_trackIndex < 0 || song == nullptr || m_trackIndex >= song->GetTrackCount())
        return {kNoRowBaseY, 0};
    const midi::ScrollRowMetrics& metrics = song->GetTrack(m_trackIndex)->Settings().GetScrollRowMetrics();
    const int y = numbered ? metrics.numberedY - 22 : metrics.staffY - 16;
    // Unlike GetRowBaseY, this takes off the scroll position: with numberedY 100 and a view top of
    // 30, a numbered symbol is anchored at y 100 - 22 - 30 = 48.
    return {static_cast<int>(SymbolTickX(scene, m_tick, nullptr)) + 1, y - scene.GetScrollViewTop()};
}

int CSymbolBase::SnapXToTick(const CSymbolScene& scene, int x, const CScoreRowGeometry* system) const {
    const CMusicScore* song = scene.GetLiveSong();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return 0;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const GridXScale scale = scene.GetXScale();
    const int tick = XToTick(grid, x, system, kXOrigin, scale);
    // Graphs leave before the split search, so they can start between two split ticks.
    if (m_kind == kSymbolGraph)
        return tick;
    const int prev = PrevSplitTick(*song, tick);
    const int next = NextSplitTick(*song, tick);
    MeasurePos at;
    MeasurePos after;
    // Truncation keeps a tick inside the beat that contains it, which the bar line test relies on.
    // With four beats to the bar, a tick in beat 3 (counted from 0) whose next split falls on beat
    // 0 goes back to the previous split, even if the next one is nearer. If the next split is
    // still in beat 3, the distances decide. The clamp keeps the measure index valid for the
    // lookup.
    TickToMeasurePos(grid, at, tick, GridRounding::kTruncate);
    TickToMeasurePos(grid, after, next, GridRounding::kTruncate);
    const int measure = std::clamp(at.measure, 0, grid.GetMeasureCount() - 1);
    // Never across the bar line.
    if (at.beat == grid.GetMeasure(measure).numerator - 1 && after.beat == 0)
        return prev;
    const int xPrev = TickToX(grid, prev, GridRounding::kNearest, system, kXOrigin, scale);
    const int xNext = TickToX(grid, next, GridRounding::kNearest, system, kXOrigin, scale);
    // Distances are compared in pixels, and the strict test gives a tie to the earlier split:
    // between 100 and 120, x 110 goes to 100 and x 111 to 120.
    return xNext - x < x - xPrev ? next : prev;
}

void CSymbolBase::SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                            const CSymbolRow* row) {
    if (m_pageRole != kOnTick) {
        m_pageRect = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
        // The size is taken from the uncut edges and is never negative, while the rectangle keeps
        // the order of the edges it was given.
        m_width = std::abs(right - left);
        m_height = std::abs(bottom - top);
        return;
    }
    // The track comes first, because the base line used for the y offset is that track's.
    if (m_trackIndex == -1) {
        if (const CMusicScore* song = scene.GetLiveSong(); song != nullptr)
            m_trackIndex = song->GetCurrentTrack();
    }
    // The tick must be set before both offsets: the x offset is measured from the tick's x, and in
    // a row the base line depends on the tick's bar. With left 112.5 and a tick at x 100 the x
    // offset is 12.5, so GetLeft returns 112.5 again.
    m_tick = SnapXToTick(scene, static_cast<int>(left), SystemOf(row));
    m_xOffset = left - SymbolTickX(scene, m_tick, row);
    m_yOffset = top - GetRowBaseY(scene, row);
    if (row == nullptr) {
        m_width = std::abs(right - left);
        m_height = std::abs(bottom - top);
    }
    // Only the lower limits are applied, to the stored size and also in a row; the maximum limits
    // play no part here.
    if (m_sizeLimits.minWidth > m_width)
        m_width = m_sizeLimits.minWidth;
    if (m_sizeLimits.minHeight > m_height)
        m_height = m_sizeLimits.minHeight;
}

void CSymbolBase::SetMeasuredBounds(const CSymbolScene& scene, double left, double top, QSize content,
                                    const CSymbolRow* row) {
    const double right = left + content.width();
    const double bottom = top + content.height();
    SetPageRect({static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)});
    // The qualified call skips any override, so a class may call this from its own SetBounds
    // without calling itself endlessly.
    if (GetPageRole() == kOnTick)
        CSymbolBase::SetBounds(scene, left, top, right, bottom, row);
    // This comes last because SetBounds may have kept the old size or raised it to the minimum,
    // and the measured content has to win.
    SetExtent(content.width(), content.height());
}

void CSymbolBase::SetBoundsInt(const CSymbolScene& scene, int left, int top, int right, int bottom,
                               const CSymbolRow* row) {
    // Goes through the virtual SetBounds, so a class that overrides that one is covered here as
    // well.
    SetBounds(scene, left, top, right, bottom, row);
}

void CSymbolBase::MoveBy(const CSymbolScene& scene, double dx, double dy, const CSymbolRow* row) {
    // All edges are worked out before SetBounds changes anything. A symbol on a tick may land on
    // another tick, with its offset measured anew. For a page symbol the sum is cut, not the
    // delta: left 10 moved by -0.5 becomes 9, where the overload without a scene leaves it at 10.
    SetBounds(scene, GetLeft(scene, row) + dx, GetTop(scene, row) + dy, GetRight(scene, row) + dx,
              GetBottom(scene, row) + dy, row);
}

platform::Rect CSymbolBase::GetHandleRect(int hit, const platform::Rect& bounds) const {
    // Where the centre of each handle (kinds 2 to 9) lies along x and y: 0 the
    // left or top edge, 1 the middle, 2 the right or bottom edge.
    static constexpr std::array<std::array<int, 2>, 8> kAnchors = {
        {{0, 0}, {1, 0}, {2, 0}, {0, 2}, {1, 2}, {2, 2}, {0, 1}, {2, 1}}};
    if (hit < kHitTopLeft || hit > kHitRight)
        return {};
    const auto along = [](int anchor, int low, int high) {
        return anchor == 0 ? low : anchor == 2 ? high : low + (high - low) / 2;
    };
    // Hit kinds start at 2, so kind 3, the top handle, takes entry 1. With bounds from x 100 to
    // 130 and a handle width of 6, its centre is 115 and it spans 112 to 118. The halves are whole
    // numbers, so an odd handle size loses a pixel.
    const std::array<int, 2>& anchor = kAnchors[static_cast<std::size_t>(hit - kHitTopLeft)];
    const int cx = along(anchor[0], bounds.left, bounds.right);
    const int cy = along(anchor[1], bounds.top, bounds.bottom);
    const int hw = m_sizeLimits.handleWidth / 2;
    const int hh = m_sizeLimits.handleHeight / 2;
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

int CSymbolBase::HitTest(QPoint point, const platform::Rect& bounds) const {
    if (m_kind == kSymbolLine) {
        // The end handle is tested before the line, as the line's last pixel lies within it and
        // would otherwise count as the body.
        if (Holds(GetHandleRect(kHitBottomRight, bounds), point))
            return kHitBottomRight;
        return NearLine(point, bounds.left, bounds.top, bounds.right, bounds.bottom) ? kHitBody : kHitNone;
    }
    // On a symbol so small that its handles overlap, a point inside all of them gives kHitRight,
    // the last one tried.
    int hit = Holds(bounds, point) ? kHitBody : kHitNone;
    // The last handle that holds the point wins, over the body too.
    for (int handle = kHitTopLeft; handle <= kHitRight; ++handle) {
        if (Holds(GetHandleRect(handle, bounds), point))
            hit = handle;
    }
    return hit;
}

int CSymbolBase::HitTestPoint(const CSymbolScene& scene, QPoint point) const {
    return HitTest(point, GetBounds(scene, nullptr));
}

// Unlike HitTest, this never answers with the body: the line and its start handle both give
// kHitTopLeft. The end handle is tested first, so it wins where the two handles of a short line
// overlap.
int CSymbolBase::HitTestLineEnds(QPoint point, int x1, int y1, int x2, int y2) const {
    const platform::Rect line{x1, y1, x2, y2};
    if (Holds(GetHandleRect(kHitBottomRight, line), point))
        return kHitBottomRight;
    if (NearLine(point, x1, y1, x2, y2) || Holds(GetHandleRect(kHitTopLeft, line), point))
        return kHitTopLeft;
    return kHitNone;
}

int CSymbolBase::IntersectsRect(const CSymbolScene& scene, const platform::Rect& rect) const {
    if (m_kind == kSymbolLine) {
        // A line is judged by its own pixels, so a rectangle that lies in its bounding box but off
        // the line does not meet it.
        return WalkLine(static_cast<int>(GetLeft(scene, nullptr)), static_cast<int>(GetTop(scene, nullptr)),
                        static_cast<int>(GetRight(scene, nullptr)), static_cast<int>(GetBottom(scene, nullptr)),
                        [&](int x, int y) { return Holds(rect, {x, y}); })
                   ? 1
                   : 0;
    }
    const auto normal = [](const platform::Rect& r) {
        return platform::Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                              std::max(r.top, r.bottom)};
    };
    const platform::Rect a = normal(rect);
    const platform::Rect b = normal(GetBounds(scene, nullptr));
    // The strict comparison means that touching edges do not count: a rectangle ending at x 50
    // misses a symbol starting at 50. A rectangle without width or height meets nothing.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
                   std::max(a.top, b.top) < std::min(a.bottom, b.bottom)
               ? 1
               : 0;
}

void CSymbolBase::DrawHandles(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds) {
    if (scene.IsPrintPreview())
        return;
    // The kind decides only which handles are outlined; HitTest tries all eight for any symbol
    // other than a line.
    if (m_kind == kSymbolGraph)
        OutlineHandles(dc, bounds,
                       {kHitTopLeft, kHitTop, kHitTopRight, kHitBottomLeft, kHitBottom, kHitBottomRight, kHitRight,
                        kHitLeft});
    else if (m_kind == kSymbolLabel)
        OutlineHandles(dc, bounds, {kHitTopLeft, kHitTop, kHitTopRight, kHitBottomLeft, kHitBottom, kHitBottomRight});
    else
        OutlineHandles(dc, bounds, {kHitTopLeft, kHitTopRight, kHitBottomLeft, kHitBottomRight});
}

void CSymbolBase::OutlineHandles(gdi::CDcState& dc, const platform::Rect& bounds,
                                 std::initializer_list<int> handles) const {
    // The pen that was selected is kept and put back at the end, so what is drawn afterwards is
    // not left in blue.
    const QPen previous = dc.SelectPen(QPen(QColor(0, 0, 255), 1.0));
    for (const int handle : handles) {
        const platform::Rect r = GetHandleRect(handle, bounds);
        dc.DrawLine(r.left, r.top, r.right, r.top);
        dc.DrawLine(r.right, r.top, r.right, r.bottom);
        dc.DrawLine(r.right, r.bottom, r.left, r.bottom);
        dc.DrawLine(r.left, r.bottom, r.left, r.top);
    }
    dc.SelectPen(previous);
}

std::optional<QCursor> CSymbolBase::GetHandleCursor(int hit) const {
    if (hit == kHitBody)
        return QCursor(Qt::PointingHandCursor);
    if (hit >= kHitTopLeft && hit <= kHitRight)
        return SizingCursor();
    return std::nullopt;
}

void CSymbolBase::DrawAtBounds(const CSymbolScene& scene, gdi::CDcState& dc, double zoom) {
    (void)zoom;
    // Both calls are virtual, so this draws a class's own picture into its own scroll view bounds.
    DrawInRect(scene, dc, GetBounds(scene, nullptr));
}

// A symbol on the page never reaches the song's tracks, whatever its track index says, and so
// keeps its own mark.
const midi::CMidiTrack* CSymbolBase::SelectionTrack(const CSymbolScene& scene) const {
    const CMusicScore* song = scene.GetLiveSong();
    if (song == nullptr || m_pageRole != kOnTick)
        return nullptr;
    return song->GetTrack(m_trackIndex);
}

bool CSymbolBase::IsSelected(const CSymbolScene& scene) const {
    // A track can only come from a live song, so the song needs no null test of its own here or in
    // SetSelected.
    if (SelectionTrack(scene) != nullptr)
        return scene.GetLiveSong()->Selection().IsSelected(*this);
    return m_ownMark;
}

void CSymbolBase::SetSelected(const CSymbolScene& scene, bool selected) {
    if (const midi::CMidiTrack* track = SelectionTrack(scene))
        scene.GetLiveSong()->Selection().Select(*track, *this, selected);
    else
        m_ownMark = selected;
}

// Selection goes before the printable flag, and a selected symbol that is not printed gets the
// lighter selection colour, so both states stay visible.
std::uint32_t CSymbolBase::StateColour(const CSymbolScene& scene, std::uint32_t plain) const {
    if (IsSelected(scene))
        return m_printable != 0 ? kSelectedColour : kSelectedHiddenColour;
    if (m_printable == 0)
        return kNotPrintableColour;
    return plain;
}

std::uint32_t CSymbolBase::GetDrawColor(const CSymbolScene& scene) const { return StateColour(scene, m_colour); }

std::uint32_t CSymbolBase::GetFontDrawColor(const CScoreFont& font, const CSymbolScene& scene) const {
    return StateColour(scene, font.GetTextColor());
}

int CSymbolBase::IsShownInPreview(const CSymbolScene& scene) const {
    return scene.IsPrintPreview() && m_printable == 0 ? 0 : 1;
}

// The symbol runs from a to c and the row from e to f. For a row from 100 to 500, a symbol at 150
// to 300 is inside; 400 to 700 starts here and is cut at 500; 50 to 700 passes through without a
// cut; 50 to 300 ends here and is cut at 100. One at 50 to 100 only touches the row and is
// outside.
int ClassifySpanInRow(double a, double c, double e, double f, double& cut) {
    cut = -1.0;
    if (e <= a && c <= f)
        return kSpanInside;
    if (e <= a && a < f && f < c) {
        cut = f;
        return kSpanStartsHere;
    }
    if (a < e && f <= c)
        return kSpanThrough;
    if (a < e && e < c && c < f) {
        cut = e;
        return kSpanEndsHere;
    }
    // A row of no length at the symbol's start.
    if (e == a && f <= a && f < c)
        return kSpanThrough;
    return kSpanOutside;
}
