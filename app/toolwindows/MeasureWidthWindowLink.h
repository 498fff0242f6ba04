#pragma once

#include "shell/ScoreViewPeers.h"

class CToolWindows;

// The score views' measure-width window as the frame offers it: the measure
// scale window, made the first time a view aims it. Tool windows are made when
// first asked for, so the window cannot offer itself before that; until it is
// made there is nothing to hide or record, and hiding leaves it unmade.
// User-interface thread only.
class CMeasureWidthWindowLink final : public CMeasureWidthPopup {
public:
    explicit CMeasureWidthWindowLink(const CToolWindows& windows) : m_windows(windows) {}

    void SetTarget(int x, int y, int bandPart, const CRgnSelCtrl* row) override;
    int GetAnchorX(int x, const CRgnSelCtrl* row) const override;
    void MoveTo(const QPoint& screenPoint) override;
    void ShowPopup(bool show) override;
    void CommitPendingChange() override;

private:
    // The window, made now when it never was; null when it cannot be.
    CMeasureWidthPopup* Made() const;
    // The window only when it was made.
    CMeasureWidthPopup* Existing() const;

    const CToolWindows& m_windows;
};
