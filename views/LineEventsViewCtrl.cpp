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

#include <QPainter>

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
    m_model.SetClient(0, height());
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
        CRulerPainter(*m_context).DrawTimeRuler(dc, inside.left(), inside.top(), right, kScrollViewOriginX, true);
    g_NotationPainter().SelectLinePen(&dc, kValueLineColour, 1);
    // The zero line of the shifted rectangle: a pixel below the middle of the
    // value area for pitch bend, a pixel below its bottom line otherwise.
    const int baseline = static_cast<int>(std::lround(m_model.GetBaselineY(inside.top(), bottom + 1)));
    for (int y : {ValueBottom(), ValueTop(), baseline})
        dc.DrawLine(0, y, right, y);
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
    const int endTick = MeasureBeatStepToTick(grid, grid.GetMeasureAtX(width(), m_context->XScale()), 0, 0);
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
