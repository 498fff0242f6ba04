/*
 * Records one paint as metafile records: begin makes a fresh writer, updateState keeps the
 * painter's state, the draw calls turn shapes into records, and end finishes the bytes. Shapes are
 * mapped to page units here, so no transform reaches the file. Pen, brush, fill mode and clip are
 * each remembered as last written, and a record goes out only when the wanted value differs. Pens
 * and brushes are chosen lazily by the draw calls, while a clip is written as soon as the state
 * changes.
 */
#include "platform/emf/EmfPaintEngine.h"

#include "platform/emf/EmfFormat.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <vector>

namespace emf {

namespace {

QPoint Rounded(const QPointF& p) { return p.toPoint(); }

// The inclusive rectangle of device pixels a shape covers.
QRect CoveredRect(const QRectF& area) {
    // Grows outwards to whole pixels: an area from 1.2 to 3.7 covers the pixels 1 to 3. An empty
    // result becomes one pixel, so the size is never zero.
    const QRect whole = area.toAlignedRect();
    return whole.isEmpty() ? QRect(whole.topLeft(), QSize(1, 1)) : whole;
}

std::uint32_t PenStyle(Qt::PenStyle style) {
    switch (style) {
    case Qt::DashLine:
        return kPenDash;
    case Qt::DotLine:
        return kPenDot;
    case Qt::DashDotLine:
        return kPenDashDot;
    case Qt::DashDotDotLine:
        return kPenDashDotDot;
    default:
        return kPenSolid;
    }
}

// How much the transform scales lengths, for the widths of pens that scale.
double LengthScale(const QTransform& transform) { return std::sqrt(std::abs(transform.determinant())); }

} // namespace

// Claiming the transform features means that shapes and images arrive untransformed, which is why
// the draw methods apply m_transform themselves.
CEmfPaintEngine::CEmfPaintEngine()
    : QPaintEngine(PrimitiveTransform | PainterPaths | PixmapTransform) {}

bool CEmfPaintEngine::begin(QPaintDevice* device) {
    m_writer.emplace(QSize(device->width(), device->height()));
    m_bytes.clear();
    m_transform = QTransform();
    m_pen = QPen();
    m_brush = QBrush();
    // Handles belong to the writer of one paint, so the slots must forget those of the paint
    // before.
    m_penSlot = {};
    m_brushSlot = {};
    // Zero is neither of the two fill modes, so the first filled shape always writes its mode.
    m_fillMode = 0;
    m_clipEnabled = false;
    m_clip.reset();
    m_writtenClip.reset();
    return true;
}

bool CEmfPaintEngine::end() {
    // The deletions are records too, so they must be written before the writer finishes.
    ReleaseObjects();
    m_bytes = m_writer->Finish();
    m_writer.reset();
    return true;
}

void CEmfPaintEngine::updateState(const QPaintEngineState& changed) {
    const DirtyFlags dirty = changed.state();
    // The transform is taken over before the clips, because they are mapped through m_transform
    // below.
    if (dirty & DirtyTransform)
        m_transform = changed.transform();
    if (dirty & DirtyPen)
        m_pen = changed.pen();
    if (dirty & DirtyBrush)
        m_brush = changed.brush();
    // A clip comes in the coordinates of the transform it was set under.
    if (dirty & DirtyClipPath)
        ChangeClip(changed.clipOperation(), m_transform.map(changed.clipPath()));
    if (dirty & DirtyClipRegion) {
        QPainterPath region;
        region.addRegion(changed.clipRegion());
        ChangeClip(changed.clipOperation(), m_transform.map(region));
    }
    if (dirty & DirtyClipEnabled)
        m_clipEnabled = changed.isClipEnabled();
    // Written once after all clip changes are taken in, so that a new path and a new enabled flag
    // together make one clip change.
    if (dirty & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled))
        WriteClip();
}

void CEmfPaintEngine::ChangeClip(Qt::ClipOperation operation, const QPainterPath& devicePath) {
    switch (operation) {
    case Qt::NoClip:
        // The enabled flag may stay set: without a path WriteClip treats the page as unclipped.
        m_clip.reset();
        break;
    case Qt::ReplaceClip:
        m_clip = devicePath;
        m_clipEnabled = true;
        break;
    case Qt::IntersectClip:
        // With no clip yet the whole page is visible, so the intersection is the new path itself.
        m_clip = m_clip ? m_clip->intersected(devicePath) : devicePath;
        m_clipEnabled = true;
        break;
    }
}

void CEmfPaintEngine::WriteClip() {
    // A disabled clip stays in m_clip, so switching clipping on again brings it back without a new
    // path.
    const std::optional<QPainterPath> wanted = m_clipEnabled ? m_clip : std::nullopt;
    if (wanted == m_writtenClip)
        return;
    if (wanted) {
        m_writer->BeginPath();
        WritePath(*wanted);
        m_writer->EndPath();
        m_writer->SelectClipPath();
    } else {
        m_writer->ResetClip();
    }
    m_writtenClip = wanted;
}

// Brings the slot to the wanted object with the fewest records. Nothing wanted selects the stock
// object but keeps the created one alive, so that going back to it costs one selection. A
// different object is created, selected, and only then is the old one deleted. The same object is
// selected again only if the stock one took its place.
template <class Log, class Create>
void CEmfPaintEngine::Use(ObjectSlot<Log>& slot, const std::optional<Log>& wanted, std::uint32_t stock,
                          Create create) {
    if (!wanted) {
        if (slot.selected != stock) {
            m_writer->SelectObject(stock);
            slot.selected = stock;
        }
        return;
    }
    if (slot.created != wanted) {
        // The replaced object is deleted only once the new one is selected:
        // a player may not delete what is selected.
        const std::optional<std::uint32_t> replaced =
            slot.created ? std::optional<std::uint32_t>(slot.createdHandle) : std::nullopt;
        slot.createdHandle = create(*wanted);
        slot.created = wanted;
        m_writer->SelectObject(slot.createdHandle);
        slot.selected = slot.createdHandle;
        if (replaced)
            m_writer->DeleteObject(*replaced);
        return;
    }
    if (slot.selected != slot.createdHandle) {
        m_writer->SelectObject(slot.createdHandle);
        slot.selected = slot.createdHandle;
    }
}

void CEmfPaintEngine::UsePen(bool stroke) {
    std::optional<LogPen> wanted;
    if (stroke) {
        // A cosmetic pen (width 0 among them) is as wide on the page whatever the transform.
        const double width = m_pen.isCosmetic() ? m_pen.widthF() : m_pen.widthF() * LengthScale(m_transform);
        // A pen 0.5 wide under a scale of 4 becomes 2 units wide. Rounding comes before the
        // comparison in Use, so pens that differ only below a unit share one object.
        wanted = LogPen{PenStyle(m_pen.style()), static_cast<std::int32_t>(std::lround(width)), m_pen.color().rgb()};
    }
    Use(m_penSlot, wanted, kStockNullPen, [this](const LogPen& pen) { return m_writer->CreatePen(pen); });
}

void CEmfPaintEngine::UseBrush(bool fill) {
    std::optional<LogBrush> wanted;
    if (fill)
        wanted = LogBrush{m_brush.color().rgb()};
    Use(m_brushSlot, wanted, kStockNullBrush, [this](const LogBrush& brush) { return m_writer->CreateBrush(brush); });
}

// Selects the stock pen and brush first, so that neither created object is selected when it is
// deleted. Each slot has at most one object left, since Use deletes those it replaces; handle 0
// means that none was ever created.
void CEmfPaintEngine::ReleaseObjects() {
    UsePen(false);
    UseBrush(false);
    for (auto* handle : {&m_penSlot.createdHandle, &m_brushSlot.createdHandle}) {
        if (*handle != 0)
            m_writer->DeleteObject(*handle);
    }
}

void CEmfPaintEngine::UseFillRule(Qt::FillRule rule) {
    const std::uint32_t mode = rule == Qt::OddEvenFill ? kFillAlternate : kFillWinding;
    if (mode != m_fillMode) {
        m_writer->SetPolyFillMode(mode);
        m_fillMode = mode;
    }
}

// Gathers neighbouring points of one kind into a run and writes it as a single record. A move, two
// lines and a curve give MoveTo, PolylineTo with two points and PolyBezierTo with three (two
// controls and the end).
void CEmfPaintEngine::WritePath(const QPainterPath& devicePath) {
    std::vector<QPoint> run;
    bool curves = false;
    QPointF figureStart;
    QPointF last;
    bool figureOpen = false;
    const auto flush = [&] {
        if (run.empty())
            return;
        // The flag still tells the kind of the gathered points, so the callers flush before they
        // change it.
        if (curves)
            m_writer->PolyBezierTo(run);
        else
            m_writer->PolylineTo(run);
        run.clear();
    };
    const auto endFigure = [&] {
        flush();
        // Compares the exact points, not the rounded ones, so a figure whose ends merely round to
        // the same unit stays open. A move without lines or curves is not closed.
        if (figureOpen && last == figureStart)
            m_writer->CloseFigure();
        figureOpen = false;
    };
    for (int i = 0; i < devicePath.elementCount(); ++i) {
        const QPainterPath::Element e = devicePath.elementAt(i);
        const QPointF p(e.x, e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            endFigure();
            m_writer->MoveTo(Rounded(p));
            figureStart = p;
            break;
        case QPainterPath::LineToElement:
            if (curves)
                flush();
            curves = false;
            run.push_back(Rounded(p));
            figureOpen = true;
            break;
        case QPainterPath::CurveToElement:
            if (!curves)
                flush();
            curves = true;
            run.push_back(Rounded(p));
            figureOpen = true;
            break;
        case QPainterPath::CurveToDataElement:
            // Continues the curve begun by the CurveToElement before it, so the run is already one
            // of curves and is not split.
            run.push_back(Rounded(p));
            break;
        }
        last = p;
    }
    // No move follows the last figure, so it is ended here.
    endFigure();
}

void CEmfPaintEngine::drawPath(const QPainterPath& path) {
    const bool stroke = m_pen.style() != Qt::NoPen;
    const bool fill = m_brush.style() != Qt::NoBrush;
    if ((!stroke && !fill) || path.isEmpty())
        return;
    const QPainterPath mapped = m_transform.map(path);
    // Objects and fill mode are set before the path bracket opens, so the bracket holds nothing
    // but the figures.
    UsePen(stroke);
    UseBrush(fill);
    UseFillRule(path.fillRule());
    m_writer->BeginPath();
    WritePath(mapped);
    m_writer->EndPath();
    const QRect bounds = CoveredRect(mapped.boundingRect());
    if (stroke && fill)
        m_writer->StrokeAndFillPath(bounds);
    else if (fill)
        m_writer->FillPath(bounds);
    else
        m_writer->StrokePath(bounds);
}

void CEmfPaintEngine::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) {
    const bool stroke = m_pen.style() != Qt::NoPen;
    const bool fill = mode != PolylineMode && m_brush.style() != Qt::NoBrush;
    if ((!stroke && !fill) || pointCount < 2)
        return;
    std::vector<QPoint> mapped;
    mapped.reserve(static_cast<std::size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i)
        mapped.push_back(Rounded(m_transform.map(points[i])));
    UsePen(stroke);
    // An open line is never filled, so the brush and the fill mode stay as they are.
    if (mode == PolylineMode) {
        m_writer->Polyline(mapped);
        return;
    }
    UseBrush(fill);
    // Convex polygons take the winding rule as well; for them both rules fill the same area.
    UseFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    m_writer->Polygon(mapped);
}

void CEmfPaintEngine::drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) {
    drawImage(target, pixmap.toImage(), source);
}

void CEmfPaintEngine::drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                                Qt::ImageConversionFlags) {
    // Only pixels the image really has are taken; a source wholly outside it draws nothing.
    const QRect part = source.toAlignedRect() & image.rect();
    if (part.isEmpty() || target.isEmpty())
        return;
    const QImage cropped = part == image.rect() ? image : image.copy(part);
    // The transform types are ordered, so this holds for none, a shift and a scale, where the
    // target stays an upright rectangle.
    if (m_transform.type() <= QTransform::TxScale) {
        const QRectF area = m_transform.mapRect(target);
        // The corners of a QRectF are edges, while a QRect includes its last pixel, hence the step
        // back by one. A target from 10 to 30 covers the pixels 10 to 29, 20 wide.
        m_writer->DrawImage(QRect(Rounded(area.topLeft()), Rounded(area.bottomRight())).adjusted(0, 0, -1, -1),
                            cropped);
        return;
    }
    // A turned or sheared image: the bitmap records only stretch, so it is
    // drawn turned into a transparent image over its bounds first.
    const QRect area = CoveredRect(m_transform.mapRect(target));
    QImage turned(area.size(), QImage::Format_ARGB32_Premultiplied);
    turned.fill(Qt::transparent);
    {
        // The painter lives in its own scope, so that it has ended before the image is handed on.
        QPainter painter(&turned);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The page transform applies first, then the shift that brings the area's top left corner
        // to the image's origin: with an area at (100, 50), that page point lands on pixel (0, 0).
        painter.setTransform(m_transform * QTransform::fromTranslate(-area.left(), -area.top()));
        painter.drawImage(target, cropped);
    }
    m_writer->DrawImage(area, turned);
}

} // namespace emf
