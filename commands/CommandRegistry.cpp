/*
 * Looks commands up in a map by id to run them, tell whether they are available and apply their
 * state rules; an unknown id yields false, not an error.
 */
#include "commands/CommandRegistry.h"

#include "commands/UpdateUiTable.h"

#include <utility>

namespace commands {

void CCommandRegistry::Add(int id, RegisteredCommand command) { m_commands.insert_or_assign(id, std::move(command)); }

const RegisteredCommand* CCommandRegistry::Find(int id) const {
    const auto found = m_commands.find(id);
    return found == m_commands.end() ? nullptr : &found->second;
}

bool CCommandRegistry::Run(int id) const {
    const RegisteredCommand* command = Find(id);
    if (command == nullptr || !command->run)
        return false;
    command->run();
    return true;
}

bool CCommandRegistry::IsAvailable(int id) const {
    const RegisteredCommand* command = Find(id);
    // The null test must come first; an empty ready counts as ready.
    return command != nullptr && command->run && (!command->ready || command->ready());
}

void CCommandRegistry::ApplyRules(CUpdateUiTable& table, const CommandStateInputs& inputs) const {
    // Goes by ascending id; empty rules are skipped, since calling an empty std::function throws.
    for (const auto& [id, command] : m_commands) {
        if (command.enabled)
            table.Enable(id, command.enabled(inputs));
        if (command.checked)
            table.SetCheck(id, command.checked(inputs));
    }
    // Once, after the loop, so the bars get the finished states.
    table.PushToToolBars(true);
}

} // namespace commands
