#pragma once

#include "views/tools/ScoreToolHost.h"

#include <QRect>

class CEditSelection;
class CShellServices;

// The range drag of the page view, on its selected row (editing/RowRangeDrag.h):
// the press starts it on the row before a press selects another row, the
// band it shows stays in the row, the release marks the range.
// User-interface thread only.
class CPageRangeDrag final : public CScoreRangeDrag {
public:
    CPageRangeDrag(CShellServices& services, CEditSelection& selection, CScoreToolHost& view)
        : m_services(services), m_selection(selection), m_view(view) {}

    void Press(QPoint point) override;
    // The press has anchored the range already.
    void Anchor(QPoint) override {}
    void Drag(QPoint point) override;
    // A move without the button ends any drag.
    void PointerFree() override;
    bool Release(QPoint point) override;

    // The band of the range being dragged, and whether its drag has ended.
    const QRect& Band() const { return m_band; }
    bool IsDone() const { return m_done; }

private:
    CShellServices& m_services;
    CEditSelection& m_selection;
    CScoreToolHost& m_view;
    QRect m_band;
    bool m_done = false;
};
