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

} // namespace nvtest
