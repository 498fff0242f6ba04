/*
 * Hides the frame's visible, non-modal child windows and remembers them through weak pointers, so
 * that Restore shows only those still alive and then empties the list.
 */
#include "app/WindowsAside.h"

void CWindowsAside::Hide(const QWidget& frame) {
    for (QWidget* child : frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->isVisible() && !child->isModal())
            m_hidden.emplace_back(child);
    }
    for (const QPointer<QWidget>& window : m_hidden)
        window->hide();
}

void CWindowsAside::Restore() {
    for (const QPointer<QWidget>& window : m_hidden) {
        if (window != nullptr)
            window->show();
    }
    m_hidden.clear();
}
