#pragma once

#include "platform/gdi/ColorRef.h"
#include "ui/ColorStatic.h"

#include <QColorDialog>
#include <QDialog>
#include <QString>
#include <QWidget>

#include <cstdint>

// What the symbols' dialogs share: their controls carry their ids as object
// names, and they run modally over the window given when they have no parent.
namespace symbol_dialogs {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
// The rows of the OK and Cancel buttons' texts in the text table.
inline constexpr int kOkRow = 195;
inline constexpr int kCancelRow = 196;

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

// The colour chooser opened on no colour of its own, as the dialogs that
// replace a symbol's colour have always opened it; on OK the colour and its
// swatch take the chosen one.
inline void ChooseColour(QWidget* parent, std::uint32_t& colour, CColorStatic& swatch) {
    const QColor chosen = QColorDialog::getColor(Qt::black, parent);
    if (!chosen.isValid())
        return;
    colour = ColorRefFromColor(chosen);
    swatch.SetColor(colour);
}

} // namespace symbol_dialogs
