#include "app/ProgressWindow.h"

#include "platform/WorkerThread.h"

namespace {

// How often the waiting thread looks for a new position.
constexpr int kPollMs = 20;

} // namespace

CProgressWindow::CProgressWindow(QWidget* parent) : m_dialog(new QProgressDialog(parent)) {
    m_dialog->setRange(0, 1000);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setMinimumDuration(0);
    // A modal progress dialog handles events whenever its value changes.
    m_dialog->setWindowModality(Qt::NonModal);
    m_dialog->show();
}

CProgressWindow::~CProgressWindow() { delete m_dialog.data(); }

void CProgressWindow::SetPosition(int position) {
    if (m_dialog == nullptr)
        return;
    m_dialog->setValue(position);
    m_dialog->repaint();
}

void CProgressWindow::WaitFor(CThread& worker) {
    worker.Resume();
    while (worker.Wait(kPollMs) == CThread::kWaitTimeout) {
        const int reported = m_reported.exchange(-1);
        if (reported >= 0)
            SetPosition(reported);
    }
}
