/*
 * Keeps copies of the painter's pen, brush, font, anti-aliasing and clip, and passes a new value
 * on only when it differs from its copy. The constructor reads the copies and then saves the
 * painter; the destructor restores what was saved. A change made past these setters would leave a
 * copy stale, and a needed call would then be skipped.
 */
#include "platform/gdi/PainterState.h"

#include <QPainter>

namespace gdi {

CPainterState::CPainterState(QPainter& painter)
    : m_painter(painter), m_pen(painter.pen()), m_brush(painter.brush()), m_font(painter.font()),
      m_antialiasing(painter.testRenderHint(QPainter::Antialiasing)), m_foundAntialiasing(m_antialiasing) {
    m_painter.save();
}

CPainterState::~CPainterState() { m_painter.restore(); }

void CPainterState::Clip(const std::optional<QRect>& clip, const std::optional<QRectF>& further) {
    const ClipState wanted{clip, further};
    if (m_clip == wanted)
        return;
    if (clip)
        m_painter.setClipRect(*clip);
    else
        m_painter.setClipping(false);
    // Two rectangles narrow each other: 0 to 100 and 50 to 150 across leave 50 to 100. `further`
    // alone replaces what was set before.
    if (further)
        m_painter.setClipRect(*further, clip ? Qt::IntersectClip : Qt::ReplaceClip);
    m_clip = wanted;
}

void CPainterState::Pen(const QPen& pen) {
    if (pen == m_pen)
        return;
    m_pen = pen;
    m_painter.setPen(pen);
}

void CPainterState::Brush(const QColor& colour) {
    // The style is compared too, since a default QBrush is black with no fill: by colour alone,
    // black after NoBrush would be skipped.
    if (m_brush.style() == Qt::SolidPattern && m_brush.color() == colour)
        return;
    m_brush = QBrush(colour);
    m_painter.setBrush(m_brush);
}

void CPainterState::NoBrush() {
    if (m_brush.style() == Qt::NoBrush)
        return;
    m_brush = QBrush();
    m_painter.setBrush(m_brush);
}

void CPainterState::Font(const QFont& font) {
    if (font == m_font)
        return;
    m_font = font;
    m_painter.setFont(font);
}

void CPainterState::Antialiasing(bool on) {
    if (on == m_antialiasing)
        return;
    m_antialiasing = on;
    m_painter.setRenderHint(QPainter::Antialiasing, on);
}

} // namespace gdi
