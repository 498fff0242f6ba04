#include "ui/ColorStatic.h"

#include "platform/gdi/ColorRef.h"

#include <QPainter>

CColorStatic::CColorStatic(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMinimumSize(24, 20);
}

void CColorStatic::SetColor(std::uint32_t colour) {
    m_colour = colour;
    update();
}

void CColorStatic::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(contentsRect(), ColorFromColorRef(m_colour));
    painter.end();
    QFrame::paintEvent(event);
}
