#include "tests/support/ScriptedMessageBoxes.h"

namespace nvtest {

CScriptedMessageBoxes::CScriptedMessageBoxes()
    : m_previous(platform::CMessageBox::Install(this)) {}

CScriptedMessageBoxes::~CScriptedMessageBoxes() { platform::CMessageBox::Install(m_previous); }

platform::MsgResult CScriptedMessageBoxes::Present(const platform::MessageBoxRequest& request) {
    m_shown.push_back(request);
    if (m_answers.empty())
        return platform::DefaultAnswer(request.buttons);
    const platform::MsgResult answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace nvtest
