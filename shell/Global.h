#pragma once

#include "shell/ShellServices.h"

#include <Qt>

// The process's one set of the application state's services, for the callers
// that are not handed theirs yet, and the score views' key entry.
class Global : public CShellServices {
public:
    static Global& Instance();

    // The services' constants under the names the program has long used.
    using enum CWorkState::WorkMode;
    using enum CWorkState::EditingView;
    using enum CWorkState::BatchState;
    using enum CWorkState::RowKind;
    using enum CNoteInput::AccidentalChoice;

    // A key pressed in a score view (a Qt::Key code with the event's modifiers),
    // carried out as the work mode's key map says (shell/ScoreKeyMap.h). A key
    // held down acts once. The result of Undo and Redo, else 0.
    int OnKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);
    // The note-input keys: durations, accidentals, dots, triplets, chords and
    // rests; a keypad key by the keypad's table.
    void HandleNoteInputKey(int key, bool keypad);
    // In symbol-adding mode: the palette's shortcut key, and the chosen symbol
    // added to the selected notes on Space or its shortcut. Failures are ignored.
    void HandleSymbolKey(int key);
    // The selected symbol of the editing view by dx, dy pixels.
    void MoveSelectedSymbol(int dx, int dy);
    // The notes selected in the piano roll by the semitones.
    void TransposeRollSelection(int semitones);

private:
    Global() = default;
};
