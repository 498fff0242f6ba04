#pragma once

#include "platform/emf/EmfRecordWriter.h"

#include <QBrush>
#include <QByteArray>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <cstdint>
#include <optional>

namespace emf {

// Turns QPainter's drawing into enhanced-metafile records in logical units
// of the page (one unit a device pixel): lines and polygons as poly records,
// paths with their curves as path brackets filled or stroked, images as
// bitmap records. Pens and brushes become created objects, selected while
// they draw and deleted once replaced or at the end. Texts reach it as their
// glyph outlines (the engine's default text drawing fills them), so that a
// player lacking the score's fonts shows them all the same. What the format
// cannot say (gradients, patterns, translucency, opacity) QPainter paints
// into an image first, since the engine does not claim those features.
// Owned by its device; the thread that paints.
class CEmfPaintEngine final : public QPaintEngine {
public:
    CEmfPaintEngine();

    bool begin(QPaintDevice* device) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;
    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override;
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags = Qt::AutoColor) override;
    Type type() const override { return QPaintEngine::User; }

    // The picture of the paint that ended last; empty before one ends.
    const QByteArray& Bytes() const { return m_bytes; }

private:
    // A created object of one kind and which object of that kind is selected.
    template <class Log>
    struct ObjectSlot {
        std::optional<Log> created;
        std::uint32_t createdHandle = 0;
        std::uint32_t selected = 0; // 0: the player's default, none chosen yet
    };

    void UsePen(bool stroke);
    void UseBrush(bool fill);
    template <class Log, class Create>
    void Use(ObjectSlot<Log>& slot, const std::optional<Log>& wanted, std::uint32_t stock, Create create);
    void ReleaseObjects();
    void UseFillRule(Qt::FillRule rule);
    // The figures of a path already in device units, between BEGINPATH and ENDPATH.
    void WritePath(const QPainterPath& devicePath);
    void ChangeClip(Qt::ClipOperation operation, const QPainterPath& devicePath);
    void WriteClip();

    std::optional<CEmfRecordWriter> m_writer;
    QByteArray m_bytes;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    ObjectSlot<LogPen> m_penSlot;
    ObjectSlot<LogBrush> m_brushSlot;
    std::uint32_t m_fillMode = 0;
    bool m_clipEnabled = false;
    std::optional<QPainterPath> m_clip;
    std::optional<QPainterPath> m_writtenClip;
};

} // namespace emf
