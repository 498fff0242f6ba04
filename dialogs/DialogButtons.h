#pragma once

#include <functional>

class CDialogImpl;
class QAbstractButton;
class QBoxLayout;

// The OK (id 1, the default button) and Cancel (id 2) buttons of a dialog, in a
// row at the layout's end, wired to accept and reject.
struct DialogButtons {
    QAbstractButton* ok;
    QAbstractButton* cancel;
};
DialogButtons AddOkCancel(CDialogImpl& dialog, QBoxLayout& layout);

// The row commands above a note table: the selected-row label and the buttons
// that insert a row below or above the selected one and delete it, in a row
// added to the layout. Insert is told true for below.
struct RowCommandIds {
    int label;
    int insertBelow;
    int insertAbove;
    int remove;
};
void AddRowCommands(CDialogImpl& dialog, QBoxLayout& layout, const RowCommandIds& ids,
                    const std::function<void(bool below)>& insert, const std::function<void()>& remove);
