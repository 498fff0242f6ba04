/*
 * Paints text, lines, shapes and images through a QPainter, records them as commands in device
 * coordinates, or does both, in the manner of a GDI device context. A drawing call records its
 * command first and stops there if it has no painter. Text, lines and paths are then offered to a
 * batch, when the surface has one; whatever is not held is drawn at once under a CCallState. Held
 * ink must reach the painter before later drawing or a change of scale, so CCallState, Painter,
 * SetViewScale and the destructor draw it first.
 */
#include "platform/gdi/DcState.h"

#include "platform/gdi/ColorRef.h"
#include "platform/gdi/InkBatch.h"
#include "platform/gdi/PainterState.h"
#include "platform/gdi/ShapedTexts.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

namespace gdi {

CDcState::CDcState() = default;

// Without a painter the commands are the only result, so recording is on whatever the caller asked
// for.
CDcState::CDcState(QPainter* painter, Recording recording)
    : m_painter(painter), m_recording(painter == nullptr || recording == Recording::On) {}

// For a painter with no other user: its state and the held ink last from call to call, and nothing
// is recorded. m_lasting, m_shapes and m_held are set together here, so code that finds m_held
// uses the others unchecked. The painter must still be usable when the destructor draws what is
// held.
CDcState::CDcState(QPainter& painter, CShapedTexts& shapes)
    : m_painter(&painter), m_lasting(std::make_unique<CPainterState>(painter)), m_shapes(&shapes),
      m_held(std::make_unique<CInkBatch>()), m_recording(false) {}

CDcState::~CDcState() { DrawHeld(); }

QPainter* CDcState::Painter() {
    DrawHeld();
    return m_painter;
}

void CDcState::DrawHeld() {
    if (m_held && !m_held->IsEmpty())
        m_held->Draw(*m_painter, *m_lasting);
}

// Gives back the previous setting, as the setters below with a return value do, so that the caller
// can restore it.
CDcState::SelectedFont CDcState::SelectFont(const QFont& font, int escapement) {
    return std::exchange(m_font, SelectedFont{font, escapement});
}

std::uint32_t CDcState::SetTextColor(std::uint32_t colour) { return std::exchange(m_textColour, colour); }

int CDcState::SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }

std::uint32_t CDcState::SetBkColor(std::uint32_t colour) { return std::exchange(m_bkColour, colour); }

QPen CDcState::SelectPen(const QPen& pen) { return std::exchange(m_pen, pen); }

// Only noted here: the painter is clipped when a later call needs it, and ink already held keeps
// the clip it was given.
void CDcState::SetClip(const QRect& clip) { m_clip = clip; }

void CDcState::ClearClip() { m_clip.reset(); }

// The scale is absolute, so the painter gets the ratio to the old one: going from 2 to 3 scales by
// 1.5. Held ink is in the old units and goes out first. The scale must not be 0, since the next
// call divides by it.
void CDcState::SetViewScale(double scale) {
    DrawHeld();
    if (m_painter != nullptr)
        m_painter->scale(scale / m_scale, scale / m_scale);
    // A clip set before stands where the old scale put it.
    if (m_lasting)
        m_lasting->ForgetClip();
    m_scale = scale;
}

void CDcState::Record(DrawCommand command) {
    if (!m_recording)
        return;
    // At scale 1.5 the point (3, 5) is recorded as (5, 8), halves rounding away from zero, while
    // paths and their rectangles stay unrounded. cellHeight is left alone because
    // RecordedCellHeight has already scaled it.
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

// The painter's state for one call, clipped as the surface is (and by a
// further clip when given): the surface's lasting state while it is the
// painter's only user, after the texts it holds are drawn, else one of the
// call's own that gives the painter back as it was.
class CDcState::CCallState {
public:
    explicit CCallState(CDcState& dc, const std::optional<QRectF>& further = {})
        : m_state(dc.m_lasting ? dc.m_lasting.get() : &m_own.emplace(*dc.m_painter)) {
        // Held ink belongs under the clip in force until now, so it goes out before the clip
        // changes.
        dc.DrawHeld();
        m_state->Clip(dc.m_clip, further);
    }
    CPainterState* operator->() const { return m_state; }

private:
    // Must stay declared before m_state, whose initialiser emplaces into it; in the other order
    // the optional would not be constructed yet.
    std::optional<CPainterState> m_own;
    CPainterState* m_state;
};

int CDcState::FontAscent() const {
    return m_shapes != nullptr ? m_shapes->MetricsOf(m_font.font).ascent : QFontMetrics(m_font.font).ascent();
}

int CDcState::FontHeight() const {
    return m_shapes != nullptr ? m_shapes->MetricsOf(m_font.font).height : QFontMetrics(m_font.font).height();
}

int CDcState::Advance(const QString& text) const {
    return m_shapes != nullptr ? m_shapes->ShapeOf(m_font.font, text).advance
                               : QFontMetrics(m_font.font).horizontalAdvance(text);
}

// The position is the start of the baseline, not the cell's top, so callers add the ascent.
void CDcState::DrawTextAt(double x, double y, const QString& text) {
    // Shaped texts serve fonts sized in pixels, which measure the same on
    // every device; a font sized in points is shaped for the painter's.
    if (m_shapes == nullptr || m_font.font.pixelSize() <= 0) {
        m_painter->drawText(QPointF(x, y), text);
        return;
    }
    for (const QGlyphRun& run : m_shapes->ShapeOf(m_font.font, text).runs)
        m_painter->drawGlyphRun(QPointF(x, y), run);
}

// False means the caller must draw the shape itself; true means it is taken care of. The shape is
// added only after ReadyToHold, which may have to draw the batch first.
template <typename Add>
bool CDcState::Hold(bool holdable, const QColor& colour, const Add& add) {
    if (m_held == nullptr || !holdable)
        return false;
    ReadyToHold(colour);
    add(*m_held);
    return true;
}

bool CDcState::HoldText(double x, double y, const QString& text) {
    // pixelSize() is -1 for a font sized in points; DrawTextAt leaves those to the painter, so
    // they cannot be held as shaped runs.
    if (m_held == nullptr || m_font.font.pixelSize() <= 0)
        return false;
    const QList<QGlyphRun>& runs = m_shapes->ShapeOf(m_font.font, text).runs;
    const QColor colour = ColorFromColorRef(m_textColour);
    return Hold(CInkBatch::Holds(runs), colour,
                [&](CInkBatch& held) { held.Add(runs, QPointF(x, y), colour); });
}

// If the batch does not take the colour or the surface's clip has changed, the held ink is drawn
// through its old clip and only then is the new one set. The other order would cut earlier shapes
// to the new clip.
void CDcState::ReadyToHold(const QColor& colour) {
    // Held shapes are drawn through the clip they were given.
    if (!m_held->Takes(colour) || !m_lasting->HasClip(m_clip)) {
        DrawHeld();
        m_lasting->Clip(m_clip);
    }
}

void CDcState::TextOut(int x, int y, const QString& text, int code) {
    if (m_recording) {
        DrawCommand command{DrawCommand::Kind::Text, m_font.font.family(), code, text, {x, y}, {}, m_textColour,
                            m_font.escapement, m_font.font.bold(), m_font.font.italic()};
        command.cellHeight = RecordedCellHeight();
        if (m_font.escapement == 0 && !text.isEmpty()) {
            // The glyphs' outlines, drawn on the baseline a whole ascent under
            // the cell's top, as below.
            QPainterPath outline;
            outline.addText(x, y + QFontMetrics(m_font.font).ascent(), m_font.font, text);
            command.ink = outline.boundingRect();
        }
        Record(std::move(command));
    }
    if (m_painter == nullptr || text.isEmpty())
        return;
    // Only level text without a background is held: the batch is given glyph runs, a position and
    // a colour, but no box or rotation.
    if (m_font.escapement == 0 && m_bkMode != kOpaque && HoldText(x, y + FontAscent(), text))
        return;
    const CCallState state(*this);
    state->Font(m_font.font);
    // The cell serves only the opaque background, so transparent text skips the measuring.
    const QRect cell(0, 0, m_bkMode == kOpaque ? Advance(text) : 0, m_bkMode == kOpaque ? FontHeight() : 0);
    if (m_font.escapement == 0) {
        if (m_bkMode == kOpaque)
            m_painter->fillRect(cell.translated(x, y), ColorFromColorRef(m_bkColour));
        state->Pen(QPen(ColorFromColorRef(m_textColour)));
        DrawTextAt(x, y + FontAscent(), text);
        return;
    }
    // GDI turns counter-clockwise by tenths of a degree; Qt's y runs down.
    state->Pen(QPen(ColorFromColorRef(m_textColour)));
    // Turns about the cell's top left corner: an escapement of 900 becomes rotate(-90), text
    // running upwards. The pen is set before save so that it outlasts restore.
    m_painter->save();
    m_painter->translate(x, y);
    m_painter->rotate(-m_font.escapement / 10.0);
    if (m_bkMode == kOpaque)
        m_painter->fillRect(cell, ColorFromColorRef(m_bkColour));
    DrawTextAt(0, FontAscent(), text);
    m_painter->restore();
}

void CDcState::DrawPlaceholder(int x, int y, int code) {
    DrawCommand command{DrawCommand::Kind::Placeholder, m_font.font.family(), code, {}, {x, y}, {}, m_textColour,
                        m_font.escapement};
    command.cellHeight = RecordedCellHeight();
    Record(std::move(command));
    if (m_painter == nullptr)
        return;
    const int ascent = FontAscent();
    // The box stands on the baseline, three quarters as wide as it is high. An ascent of 20 gives
    // a pen 2 wide and a 15 by 20 box at x + 2, y. The minimum of 4 keeps the box visible for a
    // tiny font.
    const int em = std::max(4, ascent);
    const CCallState state(*this);
    state->Pen(QPen(ColorFromColorRef(m_textColour), std::max(1, em / 10)));
    state->NoBrush();
    state->AntialiasingAsFound();
    m_painter->drawRect(QRect(x + em / 8, y + ascent - em, em * 3 / 4, em));
}

void CDcState::DrawLine(int x1, int y1, int x2, int y2) {
    // Recorded even when the pen draws nothing. The code -1 marks a command that stands for no
    // character.
    Record({DrawCommand::Kind::Line, {}, -1, {}, {x1, y1}, {x2, y2}, ColorRefFromColor(m_pen.color()), 0});
    if (m_painter == nullptr || m_pen.style() == Qt::NoPen)
        return;
    if (Hold(CInkBatch::Holds(m_pen), m_pen.color(),
             [&](CInkBatch& held) { held.Add(QLineF(x1, y1, x2, y2), m_pen); }))
        return;
    const CCallState state(*this);
    state->Pen(m_pen);
    state->AntialiasingAsFound();
    m_painter->drawLine(x1, y1, x2, y2);
}

void CDcState::FillRect(const QRect& rect, std::uint32_t colour) { FillRectArgb(rect, ColorFromColorRef(colour)); }

// Fills with the brush alone, without an outline. These shapes are not held, so the CCallState
// first draws the ink held earlier, which therefore stays underneath.
template <typename Draw>
void CDcState::FillShape(const QColor& colour, const Draw& draw) {
    if (m_painter == nullptr)
        return;
    const CCallState state(*this);
    state->NoPen();
    state->Brush(colour);
    state->AntialiasingAsFound();
    draw(*m_painter);
}

void CDcState::FillEllipse(const QRect& rect, std::uint32_t colour) {
    Record({DrawCommand::Kind::FillEllipse, {}, -1, {}, rect.topLeft(), rect.bottomRight(), colour, 0});
    FillShape(ColorFromColorRef(colour), [&rect](QPainter& painter) { painter.drawEllipse(rect); });
}

void CDcState::FillPolygon(const QPolygon& points, std::uint32_t colour) {
    const QRect bounds = points.boundingRect();
    Record({DrawCommand::Kind::FillPolygon, {}, -1, {}, bounds.topLeft(), bounds.bottomRight(), colour, 0});
    FillShape(ColorFromColorRef(colour), [&points](QPainter& painter) { painter.drawPolygon(points); });
}

void CDcState::FillRectArgb(const QRect& rect, const QColor& colour) {
    DrawCommand command{DrawCommand::Kind::FillRect, {}, -1, {}, rect.topLeft(), rect.bottomRight(),
                        ColorRefFromColor(colour), 0};
    // A COLORREF has no room for alpha, so it is recorded in a field of its own.
    command.alpha = colour.alpha();
    Record(std::move(command));
    if (m_painter == nullptr)
        return;
    // A painter of its own fills a rectangle in the brush: fillRect swaps the
    // pen and brush out and back for every rectangle on a PDF page. A shared
    // one keeps fillRect, which a screen fills without anti-aliasing.
    if (m_lasting) {
        FillShape(colour, [&rect](QPainter& painter) { painter.drawRect(rect); });
        return;
    }
    const CCallState state(*this);
    state->AntialiasingAsFound();
    m_painter->fillRect(rect, colour);
}

void CDcState::FillPath(const QPainterPath& path, const QColor& colour, const std::optional<QRectF>& clip) {
    DrawCommand command{DrawCommand::Kind::FillPath, {}, -1, {}, {}, {}, ColorRefFromColor(colour), 0};
    command.path = path;
    command.pathClip = clip;
    Record(std::move(command));
    if (m_painter == nullptr)
        return;
    // A further clip would have to be held with the path.
    if (Hold(!clip && CInkBatch::Holds(colour), colour, [&](CInkBatch& held) { held.AddFill(path, colour); }))
        return;
    const CCallState state(*this, clip);
    state->NoPen();
    state->Brush(colour);
    state->Antialiasing(true);
    m_painter->drawPath(path);
}

void CDcState::DrawImage(const QRect& target, const QImage& image) {
    // The end is one past the last pixel, unlike that of the filled shapes: a target at 10 that is
    // 20 wide ends at 30, where FillRect records 29. The image is recorded by its cache key, not
    // its pixels.
    DrawCommand command{DrawCommand::Kind::Image, {}, -1, {}, target.topLeft(),
                        target.topLeft() + QPoint(target.width(), target.height()), 0, 0};
    command.imageKey = image.cacheKey();
    if (m_clip)
        command.pathClip = QRectF(*m_clip);
    Record(std::move(command));
    if (m_painter == nullptr || image.isNull())
        return;
    const CCallState state(*this);
    state->AntialiasingAsFound();
    // A lasting state outlives this call, so the hint is put back by hand.
    const bool smooth = m_painter->testRenderHint(QPainter::SmoothPixmapTransform);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter->drawImage(target, image);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void CDcState::StrokePath(const QPainterPath& path, const QPen& pen) {
    DrawCommand command{DrawCommand::Kind::StrokePath, {}, -1, {}, {}, {}, ColorRefFromColor(pen.color()), 0};
    command.path = path;
    command.penWidth = pen.widthF();
    Record(std::move(command));
    if (m_painter == nullptr)
        return;
    if (Hold(CInkBatch::Holds(pen), pen.color(), [&](CInkBatch& held) { held.AddStroke(path, pen); }))
        return;
    const CCallState state(*this);
    state->Pen(pen);
    // Without this drawPath would also fill the path with whatever brush is set.
    state->NoBrush();
    state->Antialiasing(true);
    m_painter->drawPath(path);
}

QSize CDcState::TextExtent(const QString& text) const { return QSize(Advance(text), FontHeight()); }

QRect CDcState::CalcTextRect(const QString& text) const {
    int width = 0;
    // Empty parts are kept, so a trailing line break adds a line to the height and empty text
    // still counts as one.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        width = std::max(width, Advance(line));
    return QRect(0, 0, width, FontHeight() * static_cast<int>(lines.size()));
}

int CDcState::Ascent() const { return FontAscent(); }

int CDcState::AverageCharWidth() const {
    return m_shapes != nullptr ? m_shapes->MetricsOf(m_font.font).averageCharWidth
                               : QFontMetrics(m_font.font).averageCharWidth();
}

bool CDcState::HasOwnGlyph(QChar character) const {
    // The gdi:: is needed because the member of the same name hides the free function here.
    return m_shapes != nullptr ? m_shapes->HasOwnGlyph(m_font.font, character) : gdi::HasOwnGlyph(m_font.font, character);
}

// Counts the call and drops the clip but draws nothing: held ink stays in the batch and still
// comes out through the clip it was held under.
void CDcState::Flush() {
    ++m_flushes;
    ClearClip();
}

} // namespace gdi
