#pragma once

#include <QSize>

class QDialog;

// The size memory of a resizable dialog. It holds the size the dialog's
// window had when it last went, and takes it again when the window is next
// initialised; a dialog with a key also keeps it in the settings between runs,
// as "<key>/dialog_<id>_cx" and "_cy" of the organisation "notavera". The size at
// initialisation, before a held size is taken, is the template's: the dialog
// cannot be made smaller. The size grip hides itself while the dialog is
// maximised. Sizes are of the window without its frame, as Qt sizes windows.
class CDialogResizeEx {
public:
    CDialogResizeEx(QDialog& dialog, int dialogId) : m_dialog(dialog), m_dialogId(dialogId) {}

    // The present size becomes the minimum, the size grip is shown, and a held
    // size (both halves nonzero) is taken; the position stays.
    void DlgResize_InitEx();
    // Reads the held size from the key: each half only when it is stored as a
    // whole number that is not negative. A half that is missing or unreadable
    // stays as it was. Remembers the key for SaveSize at the window's end.
    void LoadSize(const char* key);
    // Writes the held size under the key.
    void SaveSize(const char* key) const;
    // The window goes: its size is held, and written when a key was loaded.
    void OnDestroy();

    QSize HeldSize() const { return m_held; }

private:
    QDialog& m_dialog;
    const int m_dialogId;
    QSize m_held{0, 0};
    const char* m_key = nullptr;
};
