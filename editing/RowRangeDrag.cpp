/*
 * Turns a drag along a page row into a tick range in the edit selection. The press stores the
 * anchor as the work state's cursor tick, each move measures its band from that cursor, and the
 * release gives the selection its end tick and has the editor select the symbols. The class keeps
 * no drag state of its own, so the three calls must come in that order.
 */
#include "editing/RowRangeDrag.h"

#include "editing/EditSelection.h"
#include "editing/SymbolEditor.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "shell/WorkState.h"
#include "symbols/RgnSelCtrl.h"

#include <algorithm>

namespace {

// The upper bound is raised to left when right is smaller, because std::clamp is undefined for
// reversed bounds; 100 and 80 give 100.
int ClampInto(int x, int left, int right) { return std::clamp(x, left, std::max(left, right)); }

} // namespace

bool CRowRangeDrag::HasGrid() const { return m_song.GetMeasureInfo().GetMeasureCount() > 0; }

int CRowRangeDrag::TickAt(const CRgnSelCtrl& row, int x, int indent) const {
    return XToTick(m_song.GetMeasureInfo(), x, row.GetRowSystem(), indent, m_scale);
}

void CRowRangeDrag::OnRangeMouseDown(const CRgnSelCtrl& row, QPoint point) {
    if (!HasGrid())
        return;
    const platform::Rect bounds = row.GetBounds();
    const int x = ClampInto(point.x(), bounds.left, bounds.right);
    // An x altered by the clamp means that the press was beside the row.
    if (x != point.x() || point.y() < bounds.top || point.y() > bounds.bottom)
        m_selection.SetDragging(0);
    m_work.SetCursorTick(TickAt(row, x, kScrollViewOriginX));
    m_selection.MarkSelected(m_song, 0);
    m_selection.SetRange(row.GetTrackIndex(), m_work.CursorTick(), m_work.CursorTick());
}

QRect CRowRangeDrag::OnRangeMouseMove(const CRgnSelCtrl& row, QPoint point) {
    const platform::Rect bounds = row.GetBounds();
    const int x = ClampInto(point.x(), bounds.left, bounds.right);
    const int cursor = m_work.CursorTick();
    m_selection.SetDragging(1);
    // The range stays empty at the cursor during the drag; the pointer's reach shows only in the
    // returned rectangle.
    m_selection.SetRange(m_selection.GetTrack(), cursor, cursor);
    const int startX = HasGrid() ? TickToX(m_song.GetMeasureInfo(), cursor, GridRounding::kNearest, row.GetRowSystem(),
                                           kScrollViewOriginX, m_scale)
                                 : x;
    // Ordering the two x values lets the drag run leftward: from 300 to 220 the band spans 220 to
    // 300.
    return QRect(QPoint(std::min(startX, x), bounds.top + 2), QPoint(std::max(startX, x), bounds.bottom - 2));
}

bool CRowRangeDrag::OnRangeMouseUp(const CRgnSelCtrl& row, QPoint point, CSymbolEditor& editor) {
    if (!HasGrid())
        return false;
    const CRowSystem* system = row.GetRowSystem();
    const int x = system != nullptr ? ClampInto(point.x(), system->GetLeft(), system->GetRight()) : point.x();
    // EndDrag has to run first, as IsSelected and the start and end read below depend on the range
    // it sets.
    if (m_selection.EndDrag(m_song, TickAt(row, x, 0)) == 0 || m_selection.IsSelected() == 0)
        return false;
    editor.SelectSymbolsInRange(m_selection.GetStart(), m_selection.GetEnd());
    return true;
}
