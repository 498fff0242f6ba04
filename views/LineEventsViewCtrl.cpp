#include "views/LineEventsViewCtrl.h"

#include "editing/LineEventsModel.h"
#include "platform/gdi/DcState.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "render/DrawContext.h"
#include "render/GridQueries.h"
#include "render/NotationPainter.h"
#include "render/Rulers.h"
#include "shell/WorkState.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

CLineEventsViewCtrl::CLineEventsViewCtrl(CWorkState& work, CLineEventsModel& model, QWidget* parent)
    : QWidget(parent), m_work(work), m_model(model) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CLineEventsViewCtrl::UpdateFromTrack() {
    if (m_work.LaneShown() == 0)
        return;
    m_model.RefreshLane();
}

void CLineEventsViewCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_model.SetClient(0, height(), OriginX());
}

void CLineEventsViewCtrl::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    m_model.SetClient(0, height(), OriginX());
}

void CLineEventsViewCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    gdi::CDcState dc(&painter);
    PaintLane(dc);
}

void CLineEventsViewCtrl::PaintLane(gdi::CDcState& dc) {
    const int right = width();
    const int bottom = height();
    // Only the top and left frame lines show: the rest is the background.
    g_NotationPainter().DrawRectFrame(&dc, 0, 0, right - 1, bottom - 1, kFrameColour, 1);
    const QRect inside(1, 1, right - 1, bottom - 1);
    dc.FillRect(inside, kBackground);
    if (m_context != nullptr && m_context->Song() != nullptr)
        CRulerPainter(*m_context).DrawTimeRuler(dc, inside.left(), inside.top(), right, OriginX(), true);
    g_NotationPainter().SelectLinePen(&dc, kValueLineColour, 1);
    // The zero line of the shifted rectangle: a pixel below the middle of the
    // value area for pitch bend, a pixel below its bottom line otherwise.
    const int baseline = static_cast<int>(std::lround(m_model.GetBaselineY(inside.top(), bottom + 1)));
    for (int y : {ValueBottom(), ValueTop(), baseline})
        dc.DrawLine(0, y, right, y);
    DrawRangeOverlay(dc);
    int first = 0;
    int last = 0;
    if (!GetVisibleSymbolRange(first, last))
        return;
    const CSymbolScene& scene = m_context->Scene();
    CLineEventsModel::Symbols& symbols = m_model.LaneSymbols();
    for (int i = first; i <= last; ++i)
        symbols[i].DrawInRect(scene, dc, symbols[i].GetBounds(scene, nullptr));
}

bool CLineEventsViewCtrl::GetVisibleSymbolRange(int& first, int& last) const {
    const CLineEventsModel::Symbols& symbols = m_model.LaneSymbols();
    if (symbols.empty() || m_context == nullptr || m_context->Song() == nullptr)
        return false;
    const CMeasureInfo& grid = m_context->Song()->GetMeasureInfo();
    const int startTick = MeasureBeatStepToTick(grid, grid.GetOriginMeasure(), 0, 0);
    // The bar grid finds bars by x from the scroll view's origin.
    const int rightEdge = width() - OriginX() + kScrollViewOriginX;
    const int endTick = MeasureBeatStepToTick(grid, grid.GetMeasureAtX(rightEdge, m_context->XScale()), 0, 0);
    const int count = static_cast<int>(symbols.size());
    first = 0;
    last = count - 1;
    for (int i = 0; i < count; ++i) {
        const int tick = symbols[i].GetTick();
        if (tick <= startTick)
            first = i;
        if (tick >= endTick) {
            last = i;
            break;
        }
    }
    return true;
}

void CLineEventsViewCtrl::DrawRangeOverlay(gdi::CDcState& dc) {
    if (m_path.rangeEnd <= m_path.rangeStart)
        return;
    const QRect range(QPoint(m_path.rangeStart, ValueTop()), QPoint(m_path.rangeEnd, ValueBottom()));
    if (IsDeleting()) {
        dc.FillRect(range, kDeleteRangeColour);
        return;
    }
    if (!IsStroking())
        return;
    dc.FillRect(range, kStrokeRangeColour);
    for (int x = 0; x < static_cast<int>(m_path.y.size()); ++x) {
        if (m_path.y[x] < ValueBottom())
            g_NotationPainter().DrawDot(&dc, x, m_path.y[x]);
    }
}

bool CLineEventsViewCtrl::IsStroking() const {
    return m_work.GetWorkMode() == CWorkState::kWorkNoteInput && m_model.GetKind() != CLineEventsModel::kVelocity;
}

bool CLineEventsViewCtrl::IsDeleting() const { return m_work.GetWorkMode() == CWorkState::kWorkDelete; }

void CLineEventsViewCtrl::AddPathPoint(int x, int y, int top, int bottom) {
    if (x < 0 || x >= width())
        return;
    std::vector<std::int16_t>& samples = m_path.y;
    if (x >= static_cast<int>(samples.size()))
        samples.resize(x + 50, static_cast<std::int16_t>(bottom));
    m_path.rangeStart = std::min(m_path.rangeStart, x);
    m_path.rangeEnd = std::max(m_path.rangeEnd, x);
    for (int between = std::min(m_lastX, x) + 1; between < std::max(m_lastX, x); ++between)
        samples[between] = static_cast<std::int16_t>(bottom);
    samples[x] = static_cast<std::int16_t>(std::clamp(y, top, bottom));
    m_lastX = x;
}

void CLineEventsViewCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int x = event->position().toPoint().x();
    m_lastX = x;
    m_path.rangeStart = x;
    m_path.rangeEnd = x;
    setFocus();
    if (IsStroking() && m_context != nullptr && m_context->Song() != nullptr) {
        // The position cursor goes to the grid point under the press.
        const CMeasureInfo& grid = m_context->Song()->GetMeasureInfo();
        m_work.SetCursorTick(SnapTickToGrid(grid, XToTick(grid, x, nullptr, OriginX(), m_context->XScale())));
        repaint();
    }
}

void CLineEventsViewCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    if (IsStroking()) {
        AddPathPoint(point.x(), point.y(), ValueTop(), ValueBottom());
        repaint();
    } else if (IsDeleting()) {
        if (point.x() < m_path.rangeStart)
            m_path.rangeStart = point.x();
        else if (point.x() > m_path.rangeStart)
            m_path.rangeEnd = point.x();
        repaint();
    }
}

void CLineEventsViewCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const bool drawn = m_path.rangeStart != m_path.rangeEnd;
    if (IsStroking() && drawn)
        m_model.CommitPath(m_path);
    else if (IsDeleting() && drawn)
        m_model.CommitRangeDelete(m_path);
    m_path.Clear();
    update();
}
