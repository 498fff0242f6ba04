#pragma once

#include "editing/SymbolEditor.h"

#include <QMouseEvent>

// A symbol editor's key flags of a mouse event: the buttons held and Shift and Ctrl.
inline int EditorKeyFlags(const QMouseEvent& event) {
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
