#pragma once

#include "app/toolwindows/PianoCtrl.h"
#include "app/toolwindows/ToolWindow.h"
#include "dialogs/KeybordInputSettingDlg.h"

#include <QRect>
#include <QString>

#include <filesystem>
#include <functional>
#include <vector>

class CEditCtrlEx;
class CKeybordInputDialogs;
class CMidiKeyboardDlg;
class CNotationPainter;
class CNoteCodeParser;
class CNoteEditCtrl;
class CPianoOctNumCtrl;
class CRhythmCandidateEngine;
class CScoreKeyCommands;
class CShellServices;
class QFont;
class QKeyEvent;
class QPushButton;

// The computer-keyboard input window (tool window 5): numbered-notation codes
// typed into an upper-case field, the note edit control under it with the
// typed code's rhythm candidates, and an on-screen piano. Enter, a candidate's
// key or a click on a candidate inserts the chosen candidate at the note-input
// cursor through the note-code parser, each insert one undo step. While the
// field is empty its keys step the input cursor, delete notes at it, undo and
// redo. OK and Cancel end note input. The piano plays as the MIDI keyboard
// window's does: its keys sound, and in note input a click adds the key's code
// to the typed code (its rest key a rest). User-interface thread only, the
// piano's calls included (it is played with the mouse only).
class CKeybordInputDlg final : public CToolWindow, private CPianoCtrlListener, private CPianoCtrlPlayer {
public:
    struct Services {
        CShellServices& shell;
        CNotationPainter& painter;
        // The number font of note entry.
        const QFont& numberFont;
        // Where the user dictionary is saved when an entry is removed.
        std::filesystem::path dictionaryPath;
        // Every view refreshed after the notes at the cursor were deleted.
        std::function<void()> refreshScore;
        // The MIDI keyboard window, which sounds the piano's keys and makes
        // the code of a clicked one; null when there is none.
        std::function<CMidiKeyboardDlg*()> midiKeyboard;
        // The edit commands that Delete and the clipboard keys run.
        CScoreKeyCommands& scoreKeys;
    };

    enum : int {
        kCodeEdit = 3297, kNoteEdit = 3473, kPianoPlace = 3596, kMouseInput = 3300, kMidiInput = 3301,
        kSettings = 3303, kClearInput = 3304, kRemoveFavourite = 3302, kEditFavourites = 3590, kRules = 3299
    };
    static constexpr int kInitialWidth = 693;
    static constexpr int kPianoHeight = 95;
    // The rows under the note edit control and the piano, in the height sum.
    static constexpr int kBottomRoom = 88;
    // The caption and borders, which the window's outer height includes.
    static constexpr int kFrameHeight = 30;
    static constexpr int kDefaultKeyboardSize = 1;

    CKeybordInputDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, Services services);
    ~CKeybordInputDlg() override;

    // The buttons "设置", "输入规则" and "编辑收藏" work once they are set; null
    // disables them.
    void SetDialogs(CKeybordInputDialogs* dialogs);
    CKeybordInputDialogs* Dialogs() const { return m_dialogs; }

    // The window active, the code field focused with the caret at its end.
    void FocusInput();
    // A key the frame withheld from every window (F6, F10) taken as if typed
    // into the code field; 0.
    int ForwardKey(const QKeyEvent& key);
    // The code of a clicked piano key goes to the end of the typed code and is
    // previewed; the key that is this window's piano's rest key gives "0".
    void AppendCode(const QString& code, int key);
    // A text holding a line break after its start inserts the chosen candidate
    // and empties the code; no chosen candidate inserts nothing and keeps it.
    // Without the combination the whole text goes in.
    void CommitInput(const QString& text);
    // "键盘输入：%1" and the chosen candidate's code.
    void UpdateTitle();
    // 0: a click on a candidate inserts it; 1: a click selects, a double click inserts.
    void SetChoiceMode(int mode);
    int ChoiceMode() const { return m_choiceMode; }
    void SetKeyboardSize(int index) { m_keyboardSize = index; }
    int KeyboardSize() const { return m_keyboardSize; }
    // 1 shows the piano from the next layout on.
    void SetShowPiano(int show) { m_showPiano = show; }
    int ShowPiano() const { return m_showPiano; }
    // What the settings dialog edits, as the window holds it, and set anew
    // (laid out again at once).
    KeybordInputSettings Settings() const;
    void ApplySettings(const KeybordInputSettings& settings);
    // The code read back from the field, committed, previewed and drawn; an
    // empty code is previewed as "|". Done each time the window is shown: the
    // preview note is the parser's, which others parse into meanwhile.
    void RefreshPreview();
    // The controls placed for the width (the present one when not above 0).
    void Layout(int width);

    const QString& Code() const { return m_code; }
    CNoteEditCtrl& NoteEdit() const { return *m_noteEdit; }
    CPianoOctNumCtrl& Piano() const { return *m_piano; }
    int PianoHeight() const { return m_pianoHeight; }

protected:
    // The caption and the buttons' texts in the interface's language.
    void LoadTexts() override;
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void accept() override;
    void reject() override;

private:
    struct KeyPress {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool repeat = false;
    };
    // The piano's keys, played through the MIDI keyboard window.
    void OnKeyPressed(CPianoCtrl& piano, int note) override;
    void OnKeyReleased(CPianoCtrl& piano, int note) override;
    void OnPlayedDown(int note, PlayedBy by) override;
    void OnPlayedUp(int note, PlayedBy by) override;
    CMidiKeyboardDlg* MidiKeyboard() const;
    // The buttons' places in a window as wide as right, each button as large
    // as its text needs and no smaller than its place: the left ones grow
    // rightwards and push the next along, the right ones keep their right edge
    // and push the next leftwards. In the order of the button table.
    std::vector<QRect> ButtonPlaces(int right, int top) const;

    void BuildControls();
    CNoteCodeParser& Parser() const;
    CRhythmCandidateEngine& Engine() const;
    void OnKeyDown(const KeyPress& press);
    // The key picks the candidate of its label; afterSpace, digits pick too.
    void ChooseByKey(const KeyPress& press, bool afterSpace);
    // The press on the note edit control, which has selected what it hit.
    void OnCandidatePressed();
    void Preview(const QString& text);
    // Steps and deletions at the input cursor, undo and redo, while no code is typed.
    void OnEditingKey(const KeyPress& press);
    // The code field shows the code.
    void ShowCode();
    void SwitchInputMethod(int method);
    void OnClearInput();
    void OnSettings();
    void OnRemoveFavourite();
    void EnableButtons();
    void EndNoteInput();

    Services m_services;
    CKeybordInputDialogs* m_dialogs = nullptr;
    CEditCtrlEx* m_codeEdit = nullptr;
    CNoteEditCtrl* m_noteEdit = nullptr;
    CPianoOctNumCtrl* m_piano = nullptr;
    QString m_code;
    int m_keyboardSize = kDefaultKeyboardSize;
    int m_pianoHeight = kPianoHeight;
    int m_choiceMode = 0;
    int m_showPiano = 1;
    bool m_layingOut = false;
};
