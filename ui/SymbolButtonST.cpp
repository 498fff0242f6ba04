#include "ui/SymbolButtonST.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {

// The focus rectangle lies this far inside the button.
constexpr int kFocusInset = 3;

} // namespace

CSymbolButtonST::CSymbolButtonST(QWidget* parent) : QPushButton(parent) {
    const QPalette& system = palette();
    m_colours[kForegroundIn] = system.color(QPalette::ButtonText);
    m_colours[kBackgroundIn] = system.color(QPalette::Button);
    m_colours[kForegroundOut] = system.color(QPalette::ButtonText);
    m_colours[kBackgroundOut] = system.color(QPalette::Button);
    setAttribute(Qt::WA_Hover);
}

void CSymbolButtonST::SetSymbolText(const QString& text) {
    m_symbolText = text;
    update();
}

QSize CSymbolButtonST::sizeHint() const {
    const QRect ink = fontMetrics().tightBoundingRect(m_symbolText);
    return {ink.width() + 2 * kFocusInset, ink.height() + 2 * kFocusInset};
}

QSize CSymbolButtonST::minimumSizeHint() const { return sizeHint(); }

void CSymbolButtonST::SetColour(ColourSlot slot, const QColor& colour) {
    m_colours[slot] = colour;
    update();
}

void CSymbolButtonST::enterEvent(QEnterEvent* event) {
    m_pointed = true;
    update();
    QPushButton::enterEvent(event);
}

void CSymbolButtonST::leaveEvent(QEvent* event) {
    m_pointed = false;
    update();
    QPushButton::leaveEvent(event);
}

void CSymbolButtonST::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    const bool pressed = isDown() || isChecked();
    const bool in = pressed || m_pointed;
    painter.fillRect(area, m_colours[in ? kBackgroundIn : kBackgroundOut]);
    if (in) {
        // The flat button shows its edge only when pointed at or pressed.
        painter.setPen(palette().color(pressed ? QPalette::Dark : QPalette::Light));
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(palette().color(pressed ? QPalette::Light : QPalette::Dark));
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = area.adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    if (m_symbolText.isEmpty())
        return;
    QRect textArea = area;
    if (pressed && !isCheckable())
        textArea.translate(1, 1);
    // The glyph is smoothed here, whatever the desktop's font settings say.
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    // The glyph's ink, not its line, is centred: a music glyph may stand far
    // above or below its font's line.
    const QRect ink = fontMetrics().tightBoundingRect(m_symbolText);
    const QPoint origin = textArea.center() - ink.center();
    if (!isEnabled()) {
        // Embossed: a highlight one pixel right and down, the shadow over it.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(origin + QPoint(1, 1), m_symbolText);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(origin, m_symbolText);
        return;
    }
    painter.setPen(m_colours[in ? kForegroundIn : kForegroundOut]);
    painter.drawText(origin, m_symbolText);
}
