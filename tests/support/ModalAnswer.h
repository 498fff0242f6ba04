#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace nvtest {

// Clicks the dialog's button of the id.
inline void ClickControl(const QDialog& dialog, int id) {
    auto* button = dialog.findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// Runs the steps on the modal dialog of the type that opens next and counts
// the answer, so that a test sees whether the dialog came up at all.
template <class Dialog>
void AnswerNextModal(int& answered, const std::function<void(Dialog&)>& steps) {
    QTimer::singleShot(0, [&answered, steps] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ++answered;
        steps(*dialog);
    });
}

// Runs the dialog as a user would: the steps act inside the dialog's own loop.
// Gives what the dialog returns.
template <class Dialog>
int RunDialog(Dialog& dialog, const std::function<void()>& steps) {
    QTimer::singleShot(0, &dialog, steps);
    return dialog.DoModal(nullptr);
}

} // namespace nvtest
