#pragma once

#include "commands/CommandStates.h"

#include <functional>
#include <map>

namespace commands {

class CUpdateUiTable;

// One command of the main frame as it is registered: what choosing it does and
// the rules of its enabled and checked states.
struct RegisteredCommand {
    using Rule = std::function<bool(const CommandStateInputs&)>;

    // Empty for a command the program does not offer yet.
    std::function<void()> run;
    // Whether what the handler needs, such as its dialog, exists; empty where
    // it always does.
    std::function<bool()> ready;
    // Empty where the state is left to whoever else sets it.
    Rule enabled;
    Rule checked;
};

// The main frame's commands by id, registered at start: each command's handler
// next to the rules of its states. User-interface thread only.
class CCommandRegistry {
public:
    // A later registration of the same id replaces the earlier one.
    void Add(int id, RegisteredCommand command);

    // Runs the command's handler, ready or not; false when it has none.
    bool Run(int id) const;
    // Whether choosing the command does something: it has a handler and what
    // the handler needs exists.
    bool IsAvailable(int id) const;

    // Each rule sets its command's state in the table; commands without a rule
    // keep theirs. Then every state is pushed to the tool bars.
    void ApplyRules(CUpdateUiTable& table, const CommandStateInputs& inputs) const;

private:
    const RegisteredCommand* Find(int id) const;

    std::map<int, RegisteredCommand> m_commands;
};

} // namespace commands
