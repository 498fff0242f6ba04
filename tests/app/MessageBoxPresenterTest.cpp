#include "platform/gui/QtMessageBoxPresenter.h"

#include <QAbstractButton>
#include <QApplication>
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
    QTimer::singleShot(10, [button, &seenText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            AnswerNextBox(button, seenText);
            return;
        }
        seenText = box->text();
        box->button(button)->click();
    });
}

TEST(QtMessageBoxPresenter, ABoxAskedOnAWorkerThreadIsShownOnTheWindowThread) {
    platform::CQtMessageBoxPresenter presenter;
    QString seenText;
    AnswerNextBox(QMessageBox::No, seenText);

    std::atomic<bool> done = false;
    MsgResult answer = MsgResult::Ok;
    std::thread worker([&] {
        answer = presenter.Present({QStringLiteral("读文件时出错!"), QStringLiteral("警告"),
                                    MsgButtons::YesNoCancel, MsgIcon::Warning});
        done = true;
    });
    while (!done)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();

    EXPECT_EQ(answer, MsgResult::No);
    EXPECT_EQ(seenText, QStringLiteral("读文件时出错!"));
}

} // namespace
