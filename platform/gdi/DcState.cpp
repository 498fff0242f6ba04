#include "platform/gdi/DcState.h"

#include "platform/gdi/ColorRef.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

namespace gdi {

namespace {

// The union of the text's glyph boxes around its baseline's start. Qt's own
// tight box always takes in that start, and so reaches far past a glyph that
// stands wholly above (or right of) it.
QRectF GlyphInk(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QRectF ink;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont glyphs = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            ink |= glyphs.boundingRect(indexes[i]).translated(positions[i]);
    }
    return ink.translated(0.0, -line.ascent());
}

} // namespace

CDcState::CDcState() = default;

CDcState::CDcState(QPainter* painter, Recording recording)
    : m_painter(painter), m_recording(painter == nullptr || recording == Recording::On) {}

CDcState::SelectedFont CDcState::SelectFont(const QFont& font, int escapement) {
    return std::exchange(m_font, SelectedFont{font, escapement});
}

std::uint32_t CDcState::SetTextColor(std::uint32_t colour) { return std::exchange(m_textColour, colour); }

int CDcState::SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }

std::uint32_t CDcState::SetBkColor(std::uint32_t colour) { return std::exchange(m_bkColour, colour); }

QPen CDcState::SelectPen(const QPen& pen) { return std::exchange(m_pen, pen); }

void CDcState::SetClip(const QRect& clip) { m_clip = clip; }

void CDcState::ClearClip() { m_clip.reset(); }

void CDcState::SetViewScale(double scale) {
    if (m_painter != nullptr)
        m_painter->scale(scale / m_scale, scale / m_scale);
    m_scale = scale;
}

void CDcState::Record(DrawCommand command) {
    if (!m_recording)
        return;
    if (m_scale != 1.0) {
        const auto device = [this](QPoint point) {
            return QPoint(static_cast<int>(std::lround(point.x() * m_scale)),
                          static_cast<int>(std::lround(point.y() * m_scale)));
        };
        const QTransform scaling = QTransform::fromScale(m_scale, m_scale);
        command.pos = device(command.pos);
        command.end = device(command.end);
        command.path = scaling.map(command.path);
        if (command.pathClip)
            command.pathClip = scaling.mapRect(*command.pathClip);
        command.ink = scaling.mapRect(command.ink);
        command.penWidth *= m_scale;
    }
    m_commands.push_back(std::move(command));
}

int CDcState::RecordedCellHeight() const {
    return m_recording ? static_cast<int>(std::lround(QFontMetricsF(m_font.font).height() * m_scale)) : 0;
}

void CDcState::PreparePainter() const {
    if (m_clip)
        m_painter->setClipRect(*m_clip);
    else
        m_painter->setClipping(false);
}

void CDcState::TextOut(int x, int y, const QString& text, int code) {
    if (m_recording) {
        DrawCommand command{DrawCommand::Kind::Text, m_font.font.family(), code, text, {x, y}, {}, m_textColour,
                            m_font.escapement, m_font.font.bold(), m_font.font.italic()};
        command.cellHeight = RecordedCellHeight();
        if (m_font.escapement == 0 && !text.isEmpty()) {
            // Drawn on the baseline a whole ascent under the cell's top, as below.
            command.ink = GlyphInk(m_font.font, text).translated(x, y + QFontMetrics(m_font.font).ascent());
        }
        Record(std::move(command));
    }
    if (m_painter == nullptr || text.isEmpty())
        return;
    const QFontMetrics metrics(m_font.font);
    m_painter->save();
    PreparePainter();
    m_painter->translate(x, y);
    // GDI turns counter-clockwise by tenths of a degree; Qt's y runs down.
    if (m_font.escapement != 0)
        m_painter->rotate(-m_font.escapement / 10.0);
    if (m_bkMode == kOpaque)
        m_painter->fillRect(QRect(0, 0, metrics.horizontalAdvance(text), metrics.height()),
                            ColorFromColorRef(m_bkColour));
    m_painter->setFont(m_font.font);
    m_painter->setPen(ColorFromColorRef(m_textColour));
    m_painter->drawText(0, metrics.ascent(), text);
    m_painter->restore();
}

void CDcState::DrawPlaceholder(int x, int y, int code) {
    DrawCommand command{DrawCommand::Kind::Placeholder, m_font.font.family(), code, {}, {x, y}, {}, m_textColour,
                        m_font.escapement};
    command.cellHeight = RecordedCellHeight();
    Record(std::move(command));
    if (m_painter == nullptr)
        return;
    const QFontMetrics metrics(m_font.font);
    const int em = std::max(4, metrics.ascent());
    m_painter->save();
    PreparePainter();
    m_painter->setPen(QPen(ColorFromColorRef(m_textColour), std::max(1, em / 10)));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(QRect(x + em / 8, y + metrics.ascent() - em, em * 3 / 4, em));
    m_painter->restore();
}

void CDcState::DrawLine(int x1, int y1, int x2, int y2) {
    Record({DrawCommand::Kind::Line, {}, -1, {}, {x1, y1}, {x2, y2}, ColorRefFromColor(m_pen.color()), 0});
    if (m_painter == nullptr || m_pen.style() == Qt::NoPen)
        return;
    m_painter->save();
    PreparePainter();
    m_painter->setPen(m_pen);
    m_painter->drawLine(x1, y1, x2, y2);
    m_painter->restore();
}

void CDcState::FillRect(const QRect& rect, std::uint32_t colour) { FillRectArgb(rect, ColorFromColorRef(colour)); }

void CDcState::FillShape(std::uint32_t colour, const std::function<void(QPainter&)>& draw) {
    if (m_painter == nullptr)
        return;
    m_painter->save();
    PreparePainter();
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(ColorFromColorRef(colour));
    draw(*m_painter);
    m_painter->restore();
}

void CDcState::FillEllipse(const QRect& rect, std::uint32_t colour) {
    Record({DrawCommand::Kind::FillEllipse, {}, -1, {}, rect.topLeft(), rect.bottomRight(), colour, 0});
    FillShape(colour, [&rect](QPainter& painter) { painter.drawEllipse(rect); });
}

void CDcState::FillPolygon(const QPolygon& points, std::uint32_t colour) {
    const QRect bounds = points.boundingRect();
    Record({DrawCommand::Kind::FillPolygon, {}, -1, {}, bounds.topLeft(), bounds.bottomRight(), colour, 0});
    FillShape(colour, [&points](QPainter& painter) { painter.drawPolygon(points); });
}

void CDcState::FillRectArgb(const QRect& rect, const QColor& colour) {
    DrawCommand command{DrawCommand::Kind::FillRect, {}, -1, {}, rect.topLeft(), rect.bottomRight(),
                        ColorRefFromColor(colour), 0};
    command.alpha = colour.alpha();
    Record(std::move(command));
    if (m_painter == nullptr)
        return;
    m_painter->save();
    PreparePainter();
    m_painter->fillRect(rect, colour);
    m_painter->restore();
}

void CDcState::FillPath(const QPainterPath& path, const QColor& colour, const std::optional<QRectF>& clip) {
    DrawCommand command{DrawCommand::Kind::FillPath, {}, -1, {}, {}, {}, ColorRefFromColor(colour), 0};
    command.path = path;
    command.pathClip = clip;
    Record(std::move(command));
    if (m_painter == nullptr)
        return;
    m_painter->save();
    PreparePainter();
    if (clip)
        m_painter->setClipRect(*clip, m_clip ? Qt::IntersectClip : Qt::ReplaceClip);
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->fillPath(path, colour);
    m_painter->restore();
}

void CDcState::StrokePath(const QPainterPath& path, const QPen& pen) {
    DrawCommand command{DrawCommand::Kind::StrokePath, {}, -1, {}, {}, {}, ColorRefFromColor(pen.color()), 0};
    command.path = path;
    command.penWidth = pen.widthF();
    Record(std::move(command));
    if (m_painter == nullptr)
        return;
    m_painter->save();
    PreparePainter();
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->strokePath(path, pen);
    m_painter->restore();
}

QSize CDcState::TextExtent(const QString& text) const {
    const QFontMetrics metrics(m_font.font);
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

QRect CDcState::CalcTextRect(const QString& text) const {
    const QFontMetrics metrics(m_font.font);
    int width = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QRect(0, 0, width, metrics.height() * static_cast<int>(lines.size()));
}

int CDcState::Ascent() const { return QFontMetrics(m_font.font).ascent(); }

int CDcState::AverageCharWidth() const { return QFontMetrics(m_font.font).averageCharWidth(); }

void CDcState::Flush() {
    ++m_flushes;
    ClearClip();
}

} // namespace gdi
