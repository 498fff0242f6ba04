#include "app/ProgressWindow.h"

CProgressWindow::CProgressWindow(QWidget* parent) : m_dialog(new QProgressDialog(parent)) {
    m_dialog->setRange(0, 1000);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setMinimumDuration(0);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->show();
}

CProgressWindow::~CProgressWindow() { delete m_dialog.data(); }

void CProgressWindow::SetPosition(int position) {
    if (m_dialog != nullptr)
        m_dialog->setValue(position);
}

void CProgressWindow::PostPosition(int position) {
    if (m_dialog == nullptr)
        return;
    QMetaObject::invokeMethod(
        m_dialog.data(), [dialog = m_dialog, position] {
            if (dialog != nullptr)
                dialog->setValue(position);
        },
        Qt::QueuedConnection);
}
