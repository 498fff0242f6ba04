/*
 * Stands in for the program's message boxes. Construction installs the object as presenter and
 * keeps the one it displaced; destruction puts that one back, so nested instances must end in
 * reverse order of their making.
 */
#include "tests/support/ScriptedMessageBoxes.h"

#include <ostream>

namespace platform {

void PrintTo(const MessageBoxRequest& request, std::ostream* os) {
    *os << "[" << request.caption.toStdString() << "] " << request.text.toStdString() << " (buttons "
        << static_cast<int>(request.buttons) << ", icon " << static_cast<int>(request.icon) << ")";
    if (!request.checkBox.isEmpty())
        *os << " [ ] " << request.checkBox.toStdString();
}

} // namespace platform

namespace nvtest {

CScriptedMessageBoxes::CScriptedMessageBoxes()
    : m_previous(platform::CMessageBox::Install(this)) {}

CScriptedMessageBoxes::~CScriptedMessageBoxes() { platform::CMessageBox::Install(m_previous); }

platform::MessageBoxAnswer CScriptedMessageBoxes::Present(const platform::MessageBoxRequest& request) {
    m_shown.push_back(request);
    // The box is already recorded and the queue not yet looked at, so the hook can still queue
    // this box's answer.
    if (m_look)
        m_look(request);
    if (m_answers.empty())
        return {platform::DefaultAnswer(request.buttons)};
    const platform::MessageBoxAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace nvtest
