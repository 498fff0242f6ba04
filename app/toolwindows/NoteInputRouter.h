#pragma once

#include "shell/ScoreViewPeers.h"

#include <functional>

class CInputToolDlg;
class CMidiKeyboardDlg;
class CShellServices;

// The score views' note-input windows as one: the note palette, which also
// hands typed codes and the focus on to the computer-keyboard input window,
// and the MIDI keyboard window. A duration step is taken by the window that
// "NOTE_INPUT_MODE" chooses (the other, when that one is absent); a rest is
// entered by the MIDI keyboard window (the palette's, when that window is
// absent); both windows show every change of the input state, so the one not
// chosen is never behind. Either window may be absent; the frame hands this
// to the score views, the tool windows and, through its window layer, the
// services. User-interface thread only.
class CNoteInputRouter final : public CNoteInputWindows {
public:
    // How the frame finds its windows; each returns null while it has none.
    struct Windows {
        std::function<CInputToolDlg*()> palette;
        std::function<CMidiKeyboardDlg*()> midiKeyboard;
    };

    CNoteInputRouter(CShellServices& services, Windows windows)
        : m_services(services), m_windows(std::move(windows)) {}

    void CycleDuration(bool up) override;
    void FocusInput() override;
    void AppendCode(const QString& code, int key) override;
    void EnterRest() override;
    void UpdateInputButtons() override;

private:
    CInputToolDlg* Palette() const;
    CMidiKeyboardDlg* MidiKeyboard() const;

    CShellServices& m_services;
    Windows m_windows;
};
