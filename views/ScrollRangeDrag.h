#pragma once

#include "views/tools/ScoreToolHost.h"

#include <QRect>
#include <QTimer>

class CEditSelection;
class CScrollViewCtrl;
class CShellServices;

// The range drag of the scroll view, along the strip: the range starts at the
// cursor the press set, the band runs from the range's start to the pointer,
// and while the pointer stays at an edge the strip moves a bar per interval.
// User-interface thread only.
class CScrollRangeDrag final : public CScoreRangeDrag {
public:
    // How close to the right edge the pointer drags a range on into the next bar.
    static constexpr int kEdgeZone = 20;
    // Milliseconds between two bars of the edge scroll.
    static constexpr int kEdgeScrollMs = 100;

    CScrollRangeDrag(CShellServices& services, CEditSelection& selection, CScrollViewCtrl& view);

    // The range starts at the cursor the press set.
    void Press(QPoint) override {}
    void Anchor(QPoint point) override;
    void Drag(QPoint point) override;
    void PointerFree() override {}
    bool Release(QPoint point) override;
    // The edge scroll stops.
    void Stop() { m_edgeTimer.stop(); }

    // The band: the x of the range's start, the press y, and the pointer.
    QRect Band() const { return QRect(QPoint(m_band[0], m_band[1]), QPoint(m_band[2], m_band[3])); }
    bool IsEdgeScrolling() const { return m_edgeTimer.isActive(); }

private:
    void EdgeScrollStep();

    CShellServices& m_services;
    CEditSelection& m_selection;
    CScrollViewCtrl& m_view;
    int m_pressY = 0;
    int m_band[4] = {0, 0, 0, 0};
    // The edge scroll: the direction (+1 on, -1 back) and the pointer it steps for.
    QTimer m_edgeTimer;
    int m_edgeDirection = 0;
    QPoint m_edgePoint;
};
