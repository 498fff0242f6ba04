/*
 * Turns Qt mouse events into score events in the view's coordinates and passes them to the current
 * mode's tool. Left and right buttons go to separate tool methods, and other buttons are ignored.
 * Every call runs inside one guard, where a standard exception ends the gesture and is shown as a
 * message.
 */
#include "views/tools/ScoreToolMouse.h"

#include "platform/MessageBox.h"
#include "texts/LangTexts.h"
#include "views/tools/ScoreTools.h"

#include <QMouseEvent>

#include <exception>

namespace {

// A failure inside a handler, shown as the program shows errors.
void ShowFailure(const std::exception& failure) {
    platform::CMessageBox::Show(QString::fromLocal8Bit(failure.what()),
                                g_LangTexts().Row(CLangTexts::kErrorCaptionRow),
                                platform::MsgButtons::Ok, platform::MsgIcon::Error);
}

ScoreMouseEvent ScoreEvent(const CScoreToolHost& host, const QMouseEvent& event, int clicks) {
    // Qt's buttons() gives the state after the event: when the left button is released, LeftHeld()
    // is already false. That is why the handlers choose by button() instead.
    return {host.ToScore(event.position()), event.buttons(), event.modifiers(), clicks};
}

} // namespace

template <class Handler>
void CScoreToolMouse::Guarded(Handler&& handler) {
    try {
        // The tool is looked up anew for each event, so a release goes to the mode current by
        // then, even if the press went to another.
        handler(m_tools.Current());
    } catch (const std::exception& failure) {
        // The gesture is forgotten before the message opens, so it is already gone while the
        // message is up.
        m_tools.ForgetGesture(m_host);
        ShowFailure(failure);
    }
}

void CScoreToolMouse::Press(const QMouseEvent& event) {
    const ScoreMouseEvent press = ScoreEvent(m_host, event, 1);
    if (event.button() == Qt::LeftButton)
        Guarded([&](const CScoreTool& tool) { tool.Press(m_host, press); });
    else if (event.button() == Qt::RightButton)
        Guarded([&](const CScoreTool& tool) { tool.RightPress(m_host, press); });
}

void CScoreToolMouse::Release(const QMouseEvent& event) {
    const ScoreMouseEvent release = ScoreEvent(m_host, event, 1);
    if (event.button() == Qt::LeftButton)
        Guarded([&](const CScoreTool& tool) { tool.Release(m_host, release); });
    else if (event.button() == Qt::RightButton)
        Guarded([&](const CScoreTool& tool) { tool.RightRelease(m_host, release); });
}

void CScoreToolMouse::Move(const QMouseEvent& event) {
    const ScoreMouseEvent move = ScoreEvent(m_host, event, 0);
    Guarded([&](const CScoreTool& tool) { tool.Move(m_host, move); });
}

void CScoreToolMouse::DoubleClick(const QMouseEvent& event) {
    const ScoreMouseEvent click = ScoreEvent(m_host, event, 2);
    if (event.button() == Qt::LeftButton)
        Guarded([&](const CScoreTool& tool) { tool.DoubleClick(m_host, click); });
}
