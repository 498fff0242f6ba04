/*
 * Marks a time range on the scroll view by dragging, and keeps the strip moving while the pointer
 * rests at an edge. Anchor starts the selection at the cursor's tick, Drag updates the band and
 * picks the edge direction, and Release turns the pointer's x into the end tick. At an edge the
 * timer steps the strip and calls Drag again with the stored point, so the direction is judged
 * afresh after a step.
 */
#include "views/ScrollRangeDrag.h"

#include "editing/EditSelection.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "render/DrawContext.h"
#include "shell/ShellServices.h"
#include "views/ScrollViewCtrl.h"

#include <algorithm>

CScrollRangeDrag::CScrollRangeDrag(CShellServices& services, CEditSelection& selection, CScrollViewCtrl& view)
    : m_services(services), m_selection(selection), m_view(view) {
    m_edgeTimer.setInterval(kEdgeScrollMs);
    QObject::connect(&m_edgeTimer, &QTimer::timeout, &m_edgeTimer, [this] { EdgeScrollStep(); });
}

void CScrollRangeDrag::Anchor(QPoint point) {
    m_selection.BeginAtCursor(m_services.Song().GetMusicScore(), m_services.Work().CursorTick());
    m_pressY = point.y();
}

void CScrollRangeDrag::Drag(QPoint point) {
    CMusicScore* song = m_view.DrawContext().Song();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const GridXScale& scale = m_view.DrawContext().XScale();
    m_selection.SetDragging(1);
    const int startX = TickToX(grid, m_selection.GetStart(), GridRounding::kNearest, nullptr,
                               CScrollViewCtrl::kTimeAxisOffset, scale);
    m_band[0] = startX;
    m_band[1] = m_pressY;
    m_band[2] = point.x();
    m_band[3] = point.y();
    m_edgePoint = point;
    const int firstBar = m_view.GetFirstVisibleBar();
    const int firstBarX = MeasureToX(grid, firstBar, nullptr, CScrollViewCtrl::kTimeAxisOffset, scale);
    // At an edge the strip moves a bar per interval while the pointer stays there.
    if (point.x() > m_view.GetClientSize().width() - kEdgeZone && firstBar < song->GetBarCount() - 1)
        m_edgeDirection = 1;
    else if (point.x() < firstBarX - 5 && point.x() > startX && firstBar > 0)
        m_edgeDirection = -1;
    else
        m_edgeDirection = 0;
    // Away from the edges the marks are repainted here; at an edge the timer's step moves the
    // strip instead. A running timer is left alone, since starting it again at each pointer move
    // would put off its next tick.
    if (m_edgeDirection == 0) {
        m_edgeTimer.stop();
        m_view.RepaintMarks();
    } else if (!m_edgeTimer.isActive()) {
        m_edgeTimer.start();
    }
}

void CScrollRangeDrag::EdgeScrollStep() {
    CMusicScore* song = m_view.DrawContext().Song();
    // Once the button is up or the selection no longer drags, the next tick ends the scroll by
    // itself.
    const bool dragging = m_selection.IsDragging() != 0 && m_view.IsLeftHeld();
    if (m_edgeDirection == 0 || song == nullptr || !dragging) {
        m_edgeTimer.stop();
        return;
    }
    const int bar = m_view.GetFirstVisibleBar() + m_edgeDirection;
    // Going on, the step stops short of the last bar: with 10 bars, bar 8 may come first but bar 9
    // may not. Going back, the limit is 10.
    if (bar < 0 || bar >= song->GetBarCount() - 1 + (m_edgeDirection < 0 ? 1 : 0)) {
        m_edgeTimer.stop();
        return;
    }
    m_view.StepStripTo(bar);
    // The band follows the range's start as the strip moves under it.
    Drag(m_edgePoint);
}

bool CScrollRangeDrag::Release(QPoint point) {
    CMusicScore& song = m_services.Song().GetMusicScore();
    const int wasDragging = m_selection.IsDragging();
    int tick = m_services.Work().CursorTick();
    // Without measures the cursor's tick is the end; otherwise an x left of the time axis counts
    // as the start of the axis.
    if (song.GetMeasureInfo().GetMeasureCount() > 0)
        tick = XToTick(song.GetMeasureInfo(), std::max(point.x(), CScrollViewCtrl::kTimeAxisOffset), nullptr,
                       CScrollViewCtrl::kTimeAxisOffset, m_view.DrawContext().XScale());
    // EndDrag is called just when a drag had begun. A plain click, or a 0 from EndDrag, repaints
    // too but returns false after updating the piano roll.
    if (wasDragging != 0 && m_selection.EndDrag(song, tick) != 0) {
        m_view.RepaintWhole();
        return true;
    }
    m_view.RepaintWhole();
    m_view.DrawContext().Views().UpdatePianoRollView();
    return false;
}
