#include "platform/picture/PictureDecoder.h"

#include "platform/LoadedLibrary.h"
#include "platform/picture/MetafileModule.h"

#include <QBuffer>
#include <QImageReader>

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

// The metafile module, loaded on the first call from any thread and kept for
// the rest of the run.
RenderMetafileEntry MetafileRenderer() {
    static const platform::COwnModule module(NV_METAFILE_MODULE, kRenderMetafileEntryName, "Metafiles");
    return module.Entry<RenderMetafileEntry>();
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
    const PictureFormat format = DetectFormat(bytes);
    const RenderMetafileEntry render = MetafileRenderer();
    QImage image;
    if (format == PictureFormat::kRaster || render == nullptr ||
        !render(bytes, format == PictureFormat::kEnhancedMetafile, scale, background ? &*background : nullptr, image))
        return {};
    return image;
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
