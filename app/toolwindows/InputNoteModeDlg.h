#pragma once

#include "app/toolwindows/ToolWindow.h"

#include <QPoint>

#include <optional>

class QPushButton;

// The note-input indicator (tool window 25): a small window without a caption
// that shows the mouse input method. A press anywhere on it, its button
// included, drags it until the button is released; Enter and Escape hide it.
// User-interface thread only.
class CInputNoteModeDlg final : public CToolWindow {
public:
    static constexpr int kMouseInput = 3589;
    // "鼠标输入".
    static constexpr int kMouseInputRow = 433;

    CInputNoteModeDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame);

protected:
    void LoadTexts() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The pointer at the global point holds the window, and moves it while it drags.
    void StartDrag(QPointF globalPoint);
    void DragTo(QPointF globalPoint);

    QPushButton* m_button;
    // Where the pointer holds the window, from its top left, while it drags.
    std::optional<QPoint> m_grip;
};
