#pragma once

#include "app/toolwindows/NoteInputKeys.h"
#include "app/toolwindows/ToolWindow.h"
#include "shell/ScoreViewPeers.h"

#include <array>
#include <functional>

class CKeybordInputDlg;
class CNotationPainter;
class CNotePreviewCtrl;
class CShellServices;
class CSpinButton;
class CSymbolButtonST;
class QLineEdit;

// The note palette (tool window 15): the input duration, dots, accidental,
// triplet and octave that notes clicked into the score views take, a preview
// of the last note entered, the switches to the other note-input windows and
// the velocity settings. Its keys step the input cursor, change the duration
// and dots; the others go to the editing view. It is one of the score views'
// note-input windows (see CNoteInputRouter), and tells the others of every
// change it makes to the input state. User-interface thread only.
class CInputToolDlg final : public CToolWindow, public CNoteInputWindows {
public:
    // What the palette asks of the frame.
    struct Actions {
        // Runs the velocity settings dialog, modal.
        std::function<void()> openVelocitySettings;
        // Every view refreshed once.
        std::function<void()> refreshViews;
        // The score view being edited; null when none shows.
        std::function<QWidget*()> editingView;
        // The computer-keyboard input window, which takes the typed codes; null
        // when there is none.
        std::function<CKeybordInputDlg*()> keyboardInput;
        // The input octave was changed here; may be empty.
        std::function<void()> octaveChanged;
    };

    enum : int {
        kFirstDuration = 2254, // to 2260, the 32nd to the whole note
        kFlat = 2979,
        kSharp = 2980,
        kDotted = 2984,
        kDoubleDotted = 2985,
        kKeyboardInput = 2986,
        kTriplet = 2987,
        kMidiInput = 2988,
        kPreview = 2953,
        kVelocity = 2977,
        kOctaveEdit = 2264,
        kOctaveSpin = 2217,
        kOctaveLabel = 2981,
    };
    static constexpr int kDurationCount = 7;
    // The text-table row of the octave label.
    static constexpr int kOctaveLabelRow = 1475;
    // The velocity button's row, and the input methods' values of "NOTE_INPUT_MODE".
    static constexpr int kVelocityRow = 992;
    enum InputMethod : int { kPaletteInput = 0, kComputerKeyboard = 1, kMidiKeyboard = 2 };

    // The painter, which draws the glyphs and the preview, outlives the window.
    CInputToolDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                  CNotationPainter& painter, const NoteInputPeers& peers, Actions actions);
    ~CInputToolDlg() override;

    // The input duration one step up (6 wraps to 0) or down (0 wraps to 6).
    void CycleDuration(bool up) override;
    // The typed code is the computer-keyboard input window's.
    void FocusInput() override;
    void AppendCode(const QString& code, int key) override;
    // A rest: the input cursor moves on by the input note.
    void EnterRest() override;
    void UpdateInputButtons() override;

    // The octave edit and its up-down control from the input octave.
    void UpdateOctave();
    // The duration, dot, triplet and accidental buttons from the input state;
    // the editing view shows the input marks again.
    void RefreshButtons();
    // "M" checked for the computer keyboard, "MI" for the MIDI keyboard; the
    // method becomes the setting.
    void SetInputMethodButtons(int method);

    CNotePreviewCtrl& Preview() const { return *m_preview; }

protected:
    void OnInitDialog() override;
    void LoadTexts() override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void reject() override;

private:
    CSymbolButtonST* AddGlyphButton(int id, int glyph);
    void BuildControls();
    void OnDuration(int index);
    void OnAccidental(int button);
    void OnDots(int kind);
    void OnTriplet();
    void OnOctaveSpun(int position);
    void OnInputMethod(int method);
    void CheckDuration(int index);
    void CheckInputMethod(int method);
    void ShowInputMarks() const;
    // A key the palette does not take goes to the editing view.

    CShellServices& m_services;
    CNotationPainter& m_painter;
    const NoteInputPeers m_peers;
    Actions m_actions;
    std::array<CSymbolButtonST*, kDurationCount> m_durations{};
    CSymbolButtonST* m_flat = nullptr;
    CSymbolButtonST* m_sharp = nullptr;
    CSymbolButtonST* m_dotted = nullptr;
    CSymbolButtonST* m_doubleDotted = nullptr;
    CSymbolButtonST* m_triplet = nullptr;
    CSymbolButtonST* m_keyboardInput = nullptr;
    CSymbolButtonST* m_midiInput = nullptr;
    CNotePreviewCtrl* m_preview = nullptr;
    QLineEdit* m_octaveEdit = nullptr;
    CSpinButton* m_octaveSpin = nullptr;
};
