/*
 * Paints one centred line of text in a score font and its colour, starting with the application
 * font and its family name.
 */
#include "ui/FontNameCtrl.h"

#include "platform/gdi/ColorRef.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>

CFontNameCtrl::CFontNameCtrl(QWidget* parent) : CBaseCtrl(parent) {
    const QFont system = QApplication::font();
    // pixelSize() is -1 for a font set in points, so QFontInfo supplies the real size. A size of
    // 12 pixels is handed on as -12.
    const int pixels = system.pixelSize() > 0 ? system.pixelSize() : QFontInfo(system).pixelSize();
    m_font.Describe(CScoreFont::PlainDescription(system.family(), -pixels));
    m_text = system.family();
}

CFontNameCtrl* CFontNameCtrl::MakeInPlaceOf(QWidget& parent, QWidget* placeholder) {
    auto* sample = new CFontNameCtrl(&parent);
    if (sample->CreateInPlaceOf(placeholder))
        return sample;
    delete sample;
    return nullptr;
}

void CFontNameCtrl::SetScoreFont(const CScoreFont& font, int sample) {
    m_font = font;
    m_text = sample != 0 ? QStringLiteral("1234567") : font.GetDescription().FaceName();
    RepaintAll();
}

void CFontNameCtrl::SetText(const QString& text) {
    // The font stays; the next SetScoreFont replaces this text.
    m_text = text;
    RepaintAll();
}

void CFontNameCtrl::OnDrawForeground(QPainter& painter) {
    painter.setFont(m_font.Font());
    painter.setPen(ColorFromColorRef(m_font.GetTextColor()));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
    // Comes last, after the drawing that uses Font().
    m_font.DeleteFont();
}
