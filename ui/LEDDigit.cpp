/*
 * Draws a short text at a fixed offset from the top-left corner, in the font and colour that the
 * constructor hands to the base class. SetText stores a new text and asks for the foreground to be
 * repainted.
 */
#include "ui/LEDDigit.h"

#include <QPainter>

namespace {

// Where the text starts in the field.
constexpr int kTextLeft = 10;
constexpr int kTextTop = 3;

} // namespace

CLEDDigit::CLEDDigit(QWidget* parent) : CBaseCtrl(parent) {
    SetBkColor(0, false);
    SetTextColor(kTextColour, false);
    QFont font = ControlFont();
    font.setPixelSize(kFontHeight);
    SetFont(font, false);
}

void CLEDDigit::SetText(const QString& text) {
    m_text = text;
    RepaintForeground();
}

void CLEDDigit::OnDrawForeground(QPainter& painter) {
    if (m_text.isEmpty())
        return;
    painter.setFont(ControlFont());
    painter.setPen(TextColor());
    painter.drawText(rect().adjusted(kTextLeft, kTextTop, 0, 0), Qt::AlignLeft | Qt::AlignTop, m_text);
}
