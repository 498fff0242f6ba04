#include "ui/ColorStatic.h"

#include "platform/gdi/ColorRef.h"

#include <QPainter>

CColorStatic::CColorStatic(QWidget* parent) : QFrame(parent) {
    // The frame is drawn black by the paint itself, whatever the palette.
    setFrameStyle(QFrame::NoFrame);
    setMinimumSize(24, 20);
}

void CColorStatic::SetColor(std::uint32_t colour) {
    m_colour = colour;
    repaint();
}

void CColorStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ColorFromColorRef(m_colour));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
