#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

// What the symbols' dialogs share: their controls carry their ids as object
// names, and they run modally over the window given when they have no parent.
namespace symbol_dialogs {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

template <class Widget>
Widget* Named(Widget* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
}

// kIdOk when the dialog was accepted, else kIdCancel.
inline int RunModal(QDialog& dialog, QWidget* parent) {
    if (dialog.parentWidget() == nullptr && parent != nullptr)
        dialog.setParent(parent, dialog.windowFlags());
    return dialog.exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

} // namespace symbol_dialogs
