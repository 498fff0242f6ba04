/*
 * Shows how far a worker thread has come without the worker touching a widget. Posted positions go
 * into one shared atomic slot, a newer one replacing an older; WaitFor polls that slot on the
 * interface thread and moves the bar until the worker ends.
 */
#include "dialogs/ProgressDlg.h"

#include "platform/WorkerThread.h"
#include "texts/LangTexts.h"

#include <QProgressBar>

#include <algorithm>

namespace {

// How often the waiting thread looks for a new position.
constexpr int kPollMs = 20;

} // namespace

CProgressDlg::CProgressDlg() : CDialogImpl({kDialogId}, nullptr), m_bar(new QProgressBar(this)) {
    setWindowTitle(g_LangTexts().Row(kCaptionRow));
    m_bar->setObjectName(QString::number(kBarId));
    m_bar->setTextVisible(false);
    const QFontMetrics metrics = fontMetrics();
    setFixedSize(DialogUnitsToPixels(228, 44, metrics));
    const QSize origin = DialogUnitsToPixels(7, 15, metrics);
    m_bar->setGeometry(QRect(QPoint(origin.width(), origin.height()), DialogUnitsToPixels(214, 14, metrics)));
}

// Posters share ownership of the mailbox, so one that outlives the window still finds the lowered
// flag.
CProgressDlg::~CProgressDlg() { m_mailbox->open.store(false); }

void CProgressDlg::SetRange(int minimum, int maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
}

void CProgressDlg::Create(QWidget* parent) {
    // Passing the flags on keeps this a window of its own; setParent without them would embed it
    // in the parent.
    setParent(parent, windowFlags());
    setWindowModality(Qt::NonModal);
}

void CProgressDlg::LoadTexts() { setWindowTitle(g_LangTexts().Row(kCaptionRow)); }

void CProgressDlg::OnInitDialog() {
    m_bar->setRange(m_minimum, m_maximum);
    m_bar->setValue(m_minimum);
}

void CProgressDlg::SetPos(int position) {
    m_bar->setValue(std::clamp(position, m_bar->minimum(), m_bar->maximum()));
    // WaitFor runs no event loop, so a queued paint would wait until the worker had ended.
    m_bar->repaint();
}

int CProgressDlg::Pos() const { return m_bar->value(); }

bool CProgressDlg::CPoster::Post(int position) const {
    if (!m_mailbox->open.load())
        return false;
    m_mailbox->pending.store(position);
    return true;
}

std::function<void(int)> CProgressDlg::Reporter() const {
    return [poster = Poster()](int position) { poster.Post(position); };
}

void CProgressDlg::ShowPosted() {
    // Taking the position and emptying the slot is one atomic step, so a post arriving meanwhile
    // is kept for the next poll.
    const int posted = m_mailbox->pending.exchange(CPoster::Mailbox::kNone);
    if (posted != CPoster::Mailbox::kNone)
        SetPos(posted);
}

void CProgressDlg::WaitFor(CThread& worker) {
    worker.Resume();
    while (worker.Wait(kPollMs) == CThread::kWaitTimeout)
        ShowPosted();
    // Picks up a position posted between the last poll and the worker's end.
    ShowPosted();
}
