/*
 * Puts real Qt message boxes on the screen through the presenter and checks the answers it
 * returns, once with a check box and once for a box asked from a second thread. Showing a box
 * holds up its caller, so each test first queues a timer that polls for the active modal box,
 * notes what it shows and clicks a button. The noted text goes into a string of the test by
 * reference, which must therefore live until the box has been answered.
 */
#include "platform/gui/QtMessageBoxPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// Presses the button of the first message box that appears.
void AnswerNextBox(QMessageBox::StandardButton button, QString& seenText) {
    // Runs from the event loop, which a modal box keeps turning while its caller waits for the
    // answer.
    QTimer::singleShot(10, [button, &seenText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            // No box yet, so another look is queued 10 ms on; the polling ends once a box was
            // answered.
            AnswerNextBox(button, seenText);
            return;
        }
        seenText = box->text();
        box->button(button)->click();
    });
}

// Leaves the check box of the first message box that appears as given, with
// the text it shows, and presses Ok.
void TickAndCloseNextBox(bool tick, QString& seenCheck) {
    QTimer::singleShot(10, [tick, &seenCheck] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            TickAndCloseNextBox(tick, seenCheck);
            return;
        }
        // A box without a check box leaves seenCheck empty, which the caller's comparison then
        // reports.
        if (box->checkBox() != nullptr) {
            seenCheck = box->checkBox()->text();
            box->checkBox()->setChecked(tick);
        }
        box->button(QMessageBox::Ok)->click();
    });
}

TEST(QtMessageBoxPresenter, TheCheckBoxIsShownAndItsStateAnswered) {
    platform::CQtMessageBoxPresenter presenter;
    for (const bool tick : {true, false}) {
        QString seenCheck;
        TickAndCloseNextBox(tick, seenCheck);
        const platform::MessageBoxAnswer answer = presenter.Present(
            {QStringLiteral("无MIDI输出设备!"), QString(), MsgButtons::Ok, MsgIcon::None, QStringLiteral("不再提示")});
        EXPECT_EQ(answer.button, MsgResult::Ok);
        EXPECT_EQ(answer.checked, tick);
        EXPECT_EQ(seenCheck, QStringLiteral("不再提示"));
    }
}

TEST(QtMessageBoxPresenter, ABoxAskedOnAWorkerThreadIsShownOnTheWindowThread) {
    platform::CQtMessageBoxPresenter presenter;
    QString seenText;
    AnswerNextBox(QMessageBox::No, seenText);

    std::atomic<bool> done = false;
    MsgResult answer = MsgResult::Ok;
    std::thread worker([&] {
        answer = presenter.Present({QStringLiteral("读文件时出错!"), QStringLiteral("警告"),
                                    MsgButtons::YesNoCancel, MsgIcon::Warning})
                     .button;
        done = true;
    });
    // The box needs this thread's event loop while the worker waits for its answer; joining at
    // once would leave both waiting.
    while (!done)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();

    EXPECT_EQ(answer, MsgResult::No);
    EXPECT_EQ(seenText, QStringLiteral("读文件时出错!"));
}

} // namespace
