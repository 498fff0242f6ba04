#include "platform/picture/PictureDecoder.h"

#include "platform/picture/MetafileSvg.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <cstdint>

namespace picture {

namespace {

std::uint32_t LittleEndian32(const QByteArray& bytes, qsizetype offset) {
    if (bytes.size() < offset + 4)
        return 0;
    const auto byte = [&](qsizetype i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    return byte(offset) | byte(offset + 1) << 8 | byte(offset + 2) << 16 | byte(offset + 3) << 24;
}

// An enhanced metafile starts with its header record (type 1) and carries
// " EMF" at offset 40; a Windows metafile with the placeable key or with the
// nine-word header of a memory or disk metafile.
constexpr std::uint32_t kEmfHeaderRecord = 1;
constexpr std::uint32_t kEmfSignature = 0x464D4520;
constexpr std::uint32_t kPlaceableWmfKey = 0x9AC6CDD7;
constexpr std::uint32_t kWmfMemoryHeader = 0x00090001;
constexpr std::uint32_t kWmfDiskHeader = 0x00090002;

QImage RenderSvg(const QByteArray& svg, double scale, const std::optional<QColor>& background) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    const QSize own = renderer.defaultSize();
    if (own.width() > kMaxMetafileSide || own.height() > kMaxMetafileSide)
        return {};
    const int width = static_cast<int>(std::lround(own.width() * scale));
    const int height = static_cast<int>(std::lround(own.height() * scale));
    if (width < 1 || height < 1)
        return {};
    QImage image(width, height, background ? QImage::Format_RGB888 : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(background ? *background : QColor(Qt::transparent));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, width, height));
    return image;
}

} // namespace

PictureFormat DetectFormat(const QByteArray& bytes) {
    if (LittleEndian32(bytes, 0) == kEmfHeaderRecord && LittleEndian32(bytes, 40) == kEmfSignature)
        return PictureFormat::kEnhancedMetafile;
    const std::uint32_t first = LittleEndian32(bytes, 0);
    if (first == kPlaceableWmfKey || first == kWmfMemoryHeader || first == kWmfDiskHeader)
        return PictureFormat::kWindowsMetafile;
    return PictureFormat::kRaster;
}

QImage RenderMetafile(const QByteArray& bytes, double scale, const std::optional<QColor>& background) {
    std::optional<QByteArray> svg;
    switch (DetectFormat(bytes)) {
    case PictureFormat::kEnhancedMetafile: svg = EnhancedMetafileToSvg(bytes); break;
    case PictureFormat::kWindowsMetafile: svg = WindowsMetafileToSvg(bytes); break;
    case PictureFormat::kRaster: break;
    }
    if (!svg)
        return {};
    return RenderSvg(*svg, scale, background);
}

QImage DecodePicture(const QByteArray& bytes) {
    if (DetectFormat(bytes) != PictureFormat::kRaster)
        return RenderMetafile(bytes, 1.0, std::nullopt);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAllocationLimitMegabytes);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace picture
