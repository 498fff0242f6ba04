#pragma once

#include <QByteArray>

#include <optional>

namespace picture {

// Metafiles converted to SVG documents: enhanced metafiles by libemf2svg,
// Windows metafiles by libwmf. None when the converter refuses the bytes.
std::optional<QByteArray> EnhancedMetafileToSvg(const QByteArray& bytes);
std::optional<QByteArray> WindowsMetafileToSvg(const QByteArray& bytes);

} // namespace picture
