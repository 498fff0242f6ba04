#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace picture {

// Metafiles are drawn by a module of the program's own (libnv_metafile.so),
// loaded when the first metafile is drawn: the converters and the SVG renderer
// it links are used by few songs, and linking them into the program cost every
// start their loading. The module's one entry point draws the bytes of an
// enhanced (or else a Windows) metafile at `scale` times its own size on the
// background (none: transparent) into the image; false when they do not decode.
using RenderMetafileEntry = bool (*)(const QByteArray& bytes, bool enhanced, double scale, const QColor* background,
                                     QImage& image);
inline constexpr const char* kRenderMetafileEntryName = "NvRenderMetafile";

} // namespace picture
