#pragma once

#include "dialogs/DialogImpl.h"

#include <QPushButton>

#include <type_traits>

// A dialog's push button with the id, calling the dialog's handler when
// clicked; made in the parent, a pane of the dialog, or in the dialog itself.
// It never becomes the default on focus, so Return stays with the window's
// own default button.
template <typename Dialog>
QPushButton* MakeCommandButton(Dialog& dialog, int id, std::type_identity_t<void (Dialog::*)()> handler,
                               QWidget* parent = nullptr) {
    auto* button = CDialogImpl::Named(new QPushButton(parent != nullptr ? parent : &dialog), id);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, &dialog, handler);
    return button;
}
