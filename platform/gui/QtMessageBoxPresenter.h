#pragma once

#include "platform/MessageBox.h"

class QWidget;

namespace platform {

// Shows the program's message boxes as modal Qt dialogs over the given parent.
class CQtMessageBoxPresenter : public CMessageBoxPresenter {
public:
    explicit CQtMessageBoxPresenter(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    MsgResult Present(const MessageBoxRequest& request) override;

private:
    QWidget* m_parent;
};

} // namespace platform
