#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <optional>

namespace picture {

// The most a decoded raster picture may take in memory; a larger one is not
// decoded.
constexpr int kAllocationLimitMegabytes = 256;
// The longest side of its own size a metafile may state to be drawn.
constexpr int kMaxMetafileSide = 8192;

// The kinds of picture bytes, told by their first bytes.
enum class PictureFormat { kRaster, kEnhancedMetafile, kWindowsMetafile };
PictureFormat DetectFormat(const QByteArray& bytes);

// A picture file's bytes decoded: raster pictures (BMP, DIB, GIF, JPEG, ICO,
// PNG) as the image reader reads them, within the allocation limit; metafiles
// (EMF, WMF) drawn at their own size on a transparent image. A null image when
// the bytes do not decode.
QImage DecodePicture(const QByteArray& bytes);

// A metafile drawn at `scale` times its own size on the background (none:
// transparent, in ARGB; else an opaque RGB image). A null image when the bytes
// are no metafile that decodes or the size is out of bounds.
QImage RenderMetafile(const QByteArray& bytes, double scale, const std::optional<QColor>& background);

} // namespace picture
