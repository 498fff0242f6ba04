#pragma once

#include "editing/SymbolEditor.h"

#include <QPoint>
#include <Qt>

// A mouse event as the score tools take it, whatever view it came from: the
// point in the view's score coordinates, the buttons held, the keys and the
// click count (2 for a double click).
struct ScoreMouseEvent {
    QPoint point;
    Qt::MouseButtons buttons = Qt::NoButton;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int clicks = 1;

    bool LeftHeld() const { return buttons.testFlag(Qt::LeftButton); }
    bool RightHeld() const { return buttons.testFlag(Qt::RightButton); }
    bool Ctrl() const { return modifiers.testFlag(Qt::ControlModifier); }
    bool Shift() const { return modifiers.testFlag(Qt::ShiftModifier); }
    // The buttons and keys as the symbol editor takes them.
    int KeyFlags() const {
        int flags = 0;
        if (LeftHeld())
            flags |= CSymbolEditor::kLeftButton;
        if (RightHeld())
            flags |= CSymbolEditor::kRightButton;
        if (Shift())
            flags |= CSymbolEditor::kShiftKey;
        if (Ctrl())
            flags |= CSymbolEditor::kControlKey;
        return flags;
    }
};
