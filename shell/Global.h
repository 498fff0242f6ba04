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
    // carried out by the work mode's tool as the key map says
    // (shell/ScoreKeyMap.h), through the tools the peers name; nothing without
    // them. A key held down acts once. The result of Undo and Redo, else 0.
    int OnKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

private:
    Global() = default;
};
