#pragma once

#include "shell/ShellServices.h"

// The process's one set of the application state's services, for the callers
// that are not handed theirs yet.
class Global : public CShellServices {
public:
    static Global& Instance();

    // The services' constants under the names the program has long used.
    using enum CWorkState::WorkMode;
    using enum CWorkState::EditingView;
    using enum CWorkState::BatchState;
    using enum CWorkState::RowKind;
    using enum CNoteInput::AccidentalChoice;

private:
    Global() = default;
};
