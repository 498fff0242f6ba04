/*
 * Converts a metafile on disk to a JPEG in a fixed chain of checks, reading, rendering and
 * encoding, where the first step that fails decides the result.
 */
#include "render/NvImage.h"

#include "platform/RegularFile.h"
#include "platform/picture/PictureCache.h"
#include "platform/picture/PictureDecoder.h"

#include <QByteArray>
#include <QImageWriter>

#include <filesystem>
#include <string>
#include <system_error>

CNvImage::Result CNvImage::ConvertEmfToJpeg(const QString& emfPath, const QString& jpegPath) {
    const std::filesystem::path file(emfPath.toStdU16String());
    std::error_code error;
    // The size is asked before reading, so that a file over the limit is never loaded into memory.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > picture::kMaxPictureFileBytes)
        return Result::kUnreadable;
    std::string bytes;
    if (platform::ReadRegularFile(file, bytes) != platform::FileReadFault::kNone)
        return Result::kUnreadable;
    const QByteArray metafile(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (picture::DetectFormat(metafile) != picture::PictureFormat::kEnhancedMetafile)
        return Result::kUndecodable;
    // JPEG has no transparency, so the drawing needs an opaque ground.
    const QImage image = picture::RenderMetafile(metafile, 2.0, QColor(Qt::white));
    if (image.isNull())
        return Result::kUndecodable;
    QImageWriter writer(jpegPath, "jpeg");
    return writer.write(image) ? Result::kSaved : Result::kUnsaved;
}
