/*
 * Spreads each note-input request over the palette and the MIDI keyboard window, whichever exist.
 * Every method looks its windows up afresh through Palette() and MidiKeyboard(), so no window
 * pointer is kept between calls.
 */
#include "app/toolwindows/NoteInputRouter.h"

#include "app/toolwindows/InputToolDlg.h"
#include "app/toolwindows/MidiKeyboardDlg.h"
#include "shell/ShellServices.h"

// An unset lookup function counts as an absent window, since calling an empty std::function would
// throw.
CInputToolDlg* CNoteInputRouter::Palette() const { return m_windows.palette ? m_windows.palette() : nullptr; }

CMidiKeyboardDlg* CNoteInputRouter::MidiKeyboard() const {
    return m_windows.midiKeyboard ? m_windows.midiKeyboard() : nullptr;
}

void CNoteInputRouter::CycleDuration(bool up) {
    CInputToolDlg* palette = Palette();
    CMidiKeyboardDlg* keyboard = MidiKeyboard();
    const bool keyboardChosen = m_services.Settings().User().noteInputMode == CInputToolDlg::kMidiKeyboard;
    // With both windows present and another mode chosen, the palette takes the step and the
    // keyboard only refreshes its buttons. With the palette absent, the keyboard takes it whatever
    // the mode.
    if (keyboard != nullptr && (keyboardChosen || palette == nullptr)) {
        keyboard->CycleDuration(up);
        if (palette != nullptr)
            palette->UpdateInputButtons();
    } else if (palette != nullptr) {
        palette->CycleDuration(up);
        if (keyboard != nullptr)
            keyboard->UpdateInputButtons();
    }
}

void CNoteInputRouter::FocusInput() {
    if (CInputToolDlg* palette = Palette())
        palette->FocusInput();
}

void CNoteInputRouter::AppendCode(const QString& code, int key) {
    if (CInputToolDlg* palette = Palette())
        palette->AppendCode(code, key);
}

void CNoteInputRouter::EnterRest() {
    if (CMidiKeyboardDlg* keyboard = MidiKeyboard())
        keyboard->EnterRest();
    else if (CInputToolDlg* palette = Palette())
        palette->EnterRest();
}

void CNoteInputRouter::UpdateInputButtons() {
    if (CInputToolDlg* palette = Palette())
        palette->UpdateInputButtons();
    if (CMidiKeyboardDlg* keyboard = MidiKeyboard())
        keyboard->UpdateInputButtons();
}
