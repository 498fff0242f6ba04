#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QRect>
#include <QRectF>

#include <optional>

class QPainter;

namespace gdi {

// The pen, brush, font, clip and anti-aliasing a drawing surface wants on its
// painter, set only where they differ from what was set last: a device that
// writes every state change out (a PDF page) is then told each change once.
// The painter's state is saved when this starts and given back when it ends,
// and nothing else may change the painter's state in between.
class CPainterState {
public:
    explicit CPainterState(QPainter& painter);
    ~CPainterState();
    CPainterState(const CPainterState&) = delete;
    CPainterState& operator=(const CPainterState&) = delete;

    // The surface's clip (none when empty) and, when given, a further one
    // inside it.
    void Clip(const std::optional<QRect>& clip, const std::optional<QRectF>& further = {});
    // Whether the painter holds this clip (and further one) now.
    bool HasClip(const std::optional<QRect>& clip, const std::optional<QRectF>& further = {}) const {
        return m_clip == ClipState{clip, further};
    }
    // The painter's transform changed, so the clip is set again next time.
    void ForgetClip() { m_clip.reset(); }
    void Pen(const QPen& pen);
    void NoPen() { Pen(QPen(Qt::NoPen)); }
    void Brush(const QColor& colour);
    void NoBrush();
    void Font(const QFont& font);
    void Antialiasing(bool on);
    // Anti-aliasing as the painter had it at the start.
    void AntialiasingAsFound() { Antialiasing(m_foundAntialiasing); }

private:
    struct ClipState {
        std::optional<QRect> clip;
        std::optional<QRectF> further;
        friend bool operator==(const ClipState&, const ClipState&) = default;
    };

    QPainter& m_painter;
    // What the painter holds now; the clip is unknown until first set.
    std::optional<ClipState> m_clip;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    bool m_antialiasing;
    const bool m_foundAntialiasing;
};

} // namespace gdi
