#include "views/PageRangeDrag.h"

#include "editing/EditSelection.h"
#include "editing/RowRangeDrag.h"
#include "shell/ShellServices.h"
#include "symbols/RgnSelCtrl.h"

namespace {

// The row's x positions lie on the view's time axis, at its scale.
GridXScale AxisScale(CScoreToolHost& view) {
    const std::optional<ScoreTimeAxis> axis = view.TimeAxis();
    return axis ? axis->scale : GridXScale{};
}

} // namespace

void CPageRangeDrag::Press(QPoint point) {
    const CRgnSelCtrl* row = m_services.Pages().GetSelectedRow();
    if (row != nullptr)
        CRowRangeDrag(m_services.Song().GetMusicScore(), m_selection, m_services.Work(), AxisScale(m_view))
            .OnRangeMouseDown(*row, point);
}

void CPageRangeDrag::Drag(QPoint point) {
    const CRgnSelCtrl* row = m_services.Pages().GetSelectedRow();
    if (row == nullptr)
        return;
    m_band = CRowRangeDrag(m_services.Song().GetMusicScore(), m_selection, m_services.Work(), AxisScale(m_view))
                 .OnRangeMouseMove(*row, point);
    m_done = false;
    m_view.RepaintWhole();
}

void CPageRangeDrag::PointerFree() { m_selection.SetDragging(0); }

bool CPageRangeDrag::Release(QPoint point) {
    // The row is looked up now: a refresh since the press made the old one stale.
    const CRgnSelCtrl* row = m_services.Pages().GetSelectedRow();
    if (m_selection.IsDragging() != 0 && row != nullptr) {
        CRowRangeDrag(m_services.Song().GetMusicScore(), m_selection, m_services.Work(), AxisScale(m_view))
            .OnRangeMouseUp(*row, point, m_view.Editor());
        m_done = true;
        m_view.Redraw();
        return true;
    }
    // A click without a drag leaves no range selected.
    m_selection.SetSelected(0);
    return false;
}
