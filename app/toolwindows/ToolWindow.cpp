#include "app/toolwindows/ToolWindow.h"

CToolWindow::CToolWindow(const ToolWindowSpec& spec, QWidget& frame)
    : QDialog(&frame, Qt::Tool), m_spec(spec) {
    setWindowTitle(QString::fromUtf8(spec.caption));
}

void CToolWindow::Show(bool visible) {
    if (m_spec.id == ToolWindowId::kMidiKeyboard)
        m_shownFlag = visible;
    if (!visible) {
        hide();
        return;
    }
    show();
    raise();
    activateWindow();
}
