#pragma once

#include "dialogs/AddTrackDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

namespace nvtest {

// Answers the add-track dialog that opens next: the radio button of the id is
// clicked, then OK.
inline void AnswerAddTrack(int choiceId) {
    QTimer::singleShot(0, [choiceId] {
        auto* dialog = dynamic_cast<CAddTrackDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        dialog->findChild<QAbstractButton*>(QString::number(choiceId))->click();
        dialog->findChild<QAbstractButton*>(QStringLiteral("1"))->click();
    });
}

} // namespace nvtest
