/*
 * Shows a message box and returns the button pressed and the state of its check box. On the
 * application's thread Present builds and runs the box itself. On another thread it posts a call
 * of itself through m_poster and sleeps until the answer is stored, so the window thread must keep
 * running its event loop meanwhile. ToQt and FromQt translate between the program's values and
 * Qt's.
 */
#include "platform/gui/QtMessageBoxPresenter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace platform {
namespace {

QMessageBox::StandardButtons ToQt(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    // Reached by a value that no case names; the box then still has a button to close it.
    return QMessageBox::Ok;
}

QMessageBox::Icon ToQt(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

MsgResult FromQt(int button) {
    switch (button) {
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Retry:
        return MsgResult::Retry;
    case QMessageBox::Abort:
        return MsgResult::Abort;
    case QMessageBox::Ignore:
        return MsgResult::Ignore;
    // Ok lands here, the one button from ToQt without a case of its own.
    default:
        return MsgResult::Ok;
    }
}

} // namespace

MessageBoxAnswer CQtMessageBoxPresenter::Present(const MessageBoxRequest& request) {
    // Readers on worker threads report too; windows live on the user-interface
    // thread, which keeps handling posted calls while it waits for them.
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no thread to hand over to, and the box is built on
    // the calling thread.
    if (application != nullptr && QThread::currentThread() != application->thread()) {
        std::mutex lock;
        std::condition_variable answered;
        std::optional<MessageBoxAnswer> answer;
        // The call refers to this frame's variables and to the request; they outlive it because
        // this thread does not return before the answer is set.
        m_poster.Post([&] {
            // Runs on the window thread, so the nested Present shows the box directly. The lock is
            // taken only afterwards, not held while the user decides.
            const MessageBoxAnswer result = Present(request);
            std::lock_guard<std::mutex> guard(lock);
            answer = result;
            // Notified under the lock: the waiter cannot wake, return and destroy the condition
            // variable while it is still being used.
            answered.notify_all();
        });
        std::unique_lock<std::mutex> guard(lock);
        // The condition also covers an answer stored before the wait began, and wake-ups without
        // one.
        answered.wait(guard, [&] { return answer.has_value(); });
        return *answer;
    }
    QMessageBox box(ToQt(request.icon), request.caption, request.text, ToQt(request.buttons),
                    m_parent);
    if (!request.checkBox.isEmpty())
        box.setCheckBox(new QCheckBox(request.checkBox, &box));
    const MsgResult button = FromQt(box.exec());
    // Without a check box label no box was set, and the answer says unchecked.
    return {button, box.checkBox() != nullptr && box.checkBox()->isChecked()};
}

} // namespace platform

