#pragma once

class CScoreToolHost;
class CScoreTools;
class QMouseEvent;

// A view's mouse handed to the tool of the work mode: the Qt event becomes a
// score event, the left button's gestures go to the tool's left handlers and
// the right button's to its right ones. A failure inside a handler is shown
// in a message box; the gesture is forgotten and the view goes on.
// User-interface thread only.
class CScoreToolMouse {
public:
    CScoreToolMouse(const CScoreTools& tools, CScoreToolHost& host) : m_tools(tools), m_host(host) {}

    void Press(const QMouseEvent& event);
    void Release(const QMouseEvent& event);
    void Move(const QMouseEvent& event);
    void DoubleClick(const QMouseEvent& event);

private:
    template <class Handler>
    void Guarded(Handler&& handler);

    const CScoreTools& m_tools;
    CScoreToolHost& m_host;
};
