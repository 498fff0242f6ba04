#include "app/toolwindows/ToolWindow.h"

#include "texts/LangTexts.h"

#include <QLayout>

CToolWindow::CToolWindow(const ToolWindowTemplate& windowTemplate, QWidget& frame)
    : QDialog(&frame, Qt::Tool), m_template(windowTemplate) {
    ApplyTexts();
}

void CToolWindow::Show(bool visible) {
    if (m_template.id == ToolWindowId::kMidiKeyboard)
        m_shownFlag = visible;
    if (!visible) {
        hide();
        return;
    }
    show();
    raise();
    activateWindow();
}

bool CToolWindow::HasContent() const {
    return layout() != nullptr || !findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
}

void CToolWindow::ApplyTexts() { setWindowTitle(g_LangTexts().RowOr(m_template.captionRow, m_template.caption)); }

void CToolWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_visibilityListener)
        m_visibilityListener(Id(), true);
}

void CToolWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (m_visibilityListener)
        m_visibilityListener(Id(), false);
}
