// The metafile module: the converters to SVG and Qt's SVG renderer, loaded by
// the program when it first draws a metafile (MetafileModule.h).
#include "platform/picture/MetafileModule.h"

#include "platform/picture/MetafileSvg.h"
#include "platform/picture/PictureDecoder.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <optional>
#include <type_traits>

namespace {

QImage RenderSvg(const QByteArray& svg, double scale, const QColor* background) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    const QSize own = renderer.defaultSize();
    if (own.width() > picture::kMaxMetafileSide || own.height() > picture::kMaxMetafileSide)
        return {};
    const int width = static_cast<int>(std::lround(own.width() * scale));
    const int height = static_cast<int>(std::lround(own.height() * scale));
    if (width < 1 || height < 1)
        return {};
    QImage image(width, height, background != nullptr ? QImage::Format_RGB888 : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(background != nullptr ? *background : QColor(Qt::transparent));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, width, height));
    return image;
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool NvRenderMetafile(const QByteArray& bytes, bool enhanced,
                                                                        double scale, const QColor* background,
                                                                        QImage& image) {
    const std::optional<QByteArray> svg =
        enhanced ? picture::EnhancedMetafileToSvg(bytes) : picture::WindowsMetafileToSvg(bytes);
    image = svg ? RenderSvg(*svg, scale, background) : QImage();
    return !image.isNull();
}

// The loader finds the entry by its name; its type is the one the loader calls.
static_assert(std::is_same_v<decltype(&NvRenderMetafile), picture::RenderMetafileEntry>);
