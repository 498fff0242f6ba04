#pragma once

#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"

// The painter's drawing bracket for the length of the object, opened only when
// none is: a drawing inside another's leaves that one open.
class CBracketIfNone {
public:
    CBracketIfNone(CNotationPainter& painter, gdi::CDcState& graphics)
        : m_painter(painter), m_graphics(graphics), m_opened(painter.BracketDepth() == 0) {
        if (m_opened)
            m_painter.BeginDraw(graphics);
    }
    ~CBracketIfNone() {
        if (m_opened)
            m_painter.EndDraw(m_graphics);
    }
    CBracketIfNone(const CBracketIfNone&) = delete;
    CBracketIfNone& operator=(const CBracketIfNone&) = delete;
    gdi::CDcState& Dc() const { return *m_painter.CurrentDc(); }

private:
    CNotationPainter& m_painter;
    gdi::CDcState& m_graphics;
    bool m_opened;
};
