#pragma once

#include "platform/MessageBox.h"
#include "platform/gui/UiPoster.h"

class QWidget;

namespace platform {

// Shows the program's message boxes as modal Qt dialogs over the given parent. A
// box asked for on another thread is shown on the user-interface thread while the
// asking thread waits for the answer. Made on the user-interface thread.
class CQtMessageBoxPresenter : public CMessageBoxPresenter {
public:
    explicit CQtMessageBoxPresenter(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    MessageBoxAnswer Present(const MessageBoxRequest& request) override;

private:
    QWidget* m_parent;
    CUiPoster m_poster;
};

} // namespace platform
