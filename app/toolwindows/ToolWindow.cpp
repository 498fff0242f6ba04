/*
 * Sets up a tool window from its template and reports its visibility to one listener. The show and
 * hide events do the reporting, not Show, so closing the window is reported as well.
 */
#include "app/toolwindows/ToolWindow.h"

#include "texts/LangTexts.h"

#include <QLayout>

CToolWindow::CToolWindow(const ToolWindowTemplate& windowTemplate, QWidget& frame)
    : CDialogImpl({windowTemplate.dialogId, windowTemplate.resizable, windowTemplate.sizeKey, true}, &frame),
      m_template(windowTemplate) {
    setWindowFlags(Qt::Tool);
    // A virtual call made here stops at this class's LoadTexts; a derived window's controls get
    // their texts from an ApplyTexts after construction.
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

void CToolWindow::ApplyTexts() {
    LoadTexts();
    ApplyDialogColor();
}

void CToolWindow::LoadTexts() { setWindowTitle(g_LangTexts().RowOr(m_template.captionRow, m_template.caption)); }

void CToolWindow::showEvent(QShowEvent* event) {
    CDialogImpl::showEvent(event);
    if (m_visibilityListener)
        m_visibilityListener(Id(), true);
}

void CToolWindow::hideEvent(QHideEvent* event) {
    CDialogImpl::hideEvent(event);
    if (m_visibilityListener)
        m_visibilityListener(Id(), false);
}
