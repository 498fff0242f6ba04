#pragma once

#include "app/toolwindows/ToolWindow.h"
#include "render/MeasureWidthTarget.h"
#include "shell/ScoreViewPeers.h"

#include <QPoint>

class CDrawContext;
class CShellServices;
class QLineEdit;
class QSlider;

// The measure scale window (tool window 1): a small captionless window with a
// trackbar and the number it sets, which the score views show over the ruler
// band of the measure clicked. It edits the width of the measure part under the
// click, or the whole measure's width factor, in the song's bar grid, and the
// view follows each move: the page view lays out its current row again, the
// scroll view places its measures again. The moves since the window last
// showed or hid are one edit of the song: one undo step, the song modified and
// the score refreshed when the window shows or hides again; none without a
// move. Enter and Escape hide it. The frame makes it hidden and keeps it, and
// offers it to the score views (CMeasureWidthWindowLink).
// User-interface thread only.
class CMeasureScaleSettingDlg final : public CToolWindow, public CMeasureWidthPopup {
public:
    static constexpr int kTrackbarId = 2546;
    static constexpr int kValueId = 2547;
    static constexpr int kMinValue = 10;
    static constexpr int kMaxValue = 960;

    // The window goes to the place when it first shows, unless moved before.
    CMeasureScaleSettingDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                            CDrawContext& context, QPoint firstPlace);

    void SetTarget(int x, int y, int bandPart, const CRgnSelCtrl* row) override;
    int GetAnchorX(int x, const CRgnSelCtrl* row) const override;
    void MoveTo(const QPoint& screenPoint) override;
    void ShowPopup(bool show) override;
    void CommitPendingChange() override;

    const CMeasureWidthTarget& Target() const { return m_target; }
    bool HasPendingChange() const { return m_changed; }

protected:
    void OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnTrackbarMoved(int position);

    CShellServices& m_services;
    CDrawContext& m_context;
    CMeasureWidthTarget m_target;
    QPoint m_place;
    QSlider* m_trackbar;
    QLineEdit* m_value;
    int m_position = kMinValue;
    bool m_changed = false;
};
