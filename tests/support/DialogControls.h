#pragma once

// A dialog's controls found by their ids (each control is named by its id),
// typing into an edit as a user does, and the items a list shows.
#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace nvtest {

inline QLineEdit* Edit(const QWidget& dialog, int id) { return dialog.findChild<QLineEdit*>(QString::number(id)); }
inline QSpinBox* Spin(const QWidget& dialog, int id) { return dialog.findChild<QSpinBox*>(QString::number(id)); }
inline QAbstractButton* Button(const QWidget& dialog, int id) {
    return dialog.findChild<QAbstractButton*>(QString::number(id));
}

// Types the text over the edit's whole text.
inline void Type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

inline QStringList ListItems(const QListWidget& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items.append(list.item(i)->text());
    return items;
}

} // namespace nvtest
