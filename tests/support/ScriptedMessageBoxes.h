#pragma once

#include "platform/MessageBox.h"

#include <deque>
#include <functional>
#include <iosfwd>
#include <vector>

namespace platform {

// How a box reads in a failed assertion.
void PrintTo(const MessageBoxRequest& request, std::ostream* os);

} // namespace platform

namespace nvtest {

// The box of a dialog's field that could not be read or was refused.
inline platform::MessageBoxRequest ExchangeErrorBox(int control) {
    return {QStringLiteral("DDX error during exchange with control: %1").arg(control), QStringLiteral("DovizezEredo1"),
            platform::MsgButtons::Ok, platform::MsgIcon::Warning};
}

// Answers the program's message boxes without a window: records each box and
// gives the queued answers in order, then each box's first button. Installed for
// its lifetime.
class CScriptedMessageBoxes : public platform::CMessageBoxPresenter {
public:
    CScriptedMessageBoxes();
    ~CScriptedMessageBoxes() override;

    void QueueAnswer(platform::MsgResult answer) { m_answers.push_back({answer}); }
    // The button and the state the box's check box is left in.
    void QueueAnswer(platform::MessageBoxAnswer answer) { m_answers.push_back(answer); }
    const std::vector<platform::MessageBoxRequest>& Shown() const { return m_shown; }
    // Called with each box while it is shown, as the program waits for it.
    void WhileShown(std::function<void(const platform::MessageBoxRequest&)> look) { m_look = std::move(look); }

    platform::MessageBoxAnswer Present(const platform::MessageBoxRequest& request) override;

private:
    platform::CMessageBoxPresenter* m_previous;
    std::deque<platform::MessageBoxAnswer> m_answers;
    std::vector<platform::MessageBoxRequest> m_shown;
    std::function<void(const platform::MessageBoxRequest&)> m_look;
};

} // namespace nvtest
