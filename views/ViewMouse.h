#pragma once

#include "editing/SymbolEditor.h"
#include "platform/MessageBox.h"

#include <QMouseEvent>
#include <QString>

#include <exception>

// What the score views' mouse handlers share.
namespace view_mouse {

// The pointer's buttons and keys as the symbol editor takes them.
inline int KeyFlags(const QMouseEvent& event) {
    int flags = 0;
    if ((event.buttons() & Qt::LeftButton) != 0)
        flags |= CSymbolEditor::kLeftButton;
    if ((event.buttons() & Qt::RightButton) != 0)
        flags |= CSymbolEditor::kRightButton;
    if ((event.modifiers() & Qt::ShiftModifier) != 0)
        flags |= CSymbolEditor::kShiftKey;
    if ((event.modifiers() & Qt::ControlModifier) != 0)
        flags |= CSymbolEditor::kControlKey;
    return flags;
}

// A failure inside a mouse handler, shown as the program shows errors; the view
// goes on.
inline void ShowFailure(const std::exception& failure) {
    platform::CMessageBox::Show(QString::fromLocal8Bit(failure.what()), QStringLiteral("错误"),
                                platform::MsgButtons::Ok, platform::MsgIcon::Error);
}

} // namespace view_mouse
