#pragma once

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
