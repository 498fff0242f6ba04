#include "app/toolwindows/ToolWindow.h"

CToolWindow::CToolWindow(const ToolWindowTemplate& windowTemplate, QWidget& frame)
    : QDialog(&frame, Qt::Tool), m_template(windowTemplate) {
    setWindowTitle(QString::fromUtf8(windowTemplate.caption));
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
