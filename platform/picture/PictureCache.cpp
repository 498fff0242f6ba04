/*
 * Loads picture files through a cache keyed by path. Load() first takes the file's status, size
 * and modification time and returns the kept entry when both values still match; otherwise it lets
 * Decode() read the file and replaces the entry. A failure while looking at the file returns at
 * once and leaves the entries as they were, so what is kept comes from a read or from the size
 * check.
 */
#include "platform/picture/PictureCache.h"

#include "platform/RegularFile.h"
#include "platform/picture/PictureDecoder.h"

#include <QByteArray>

#include <string>
#include <system_error>

namespace picture {

namespace {

PictureFault FaultOf(platform::FileReadFault fault) {
    switch (fault) {
    case platform::FileReadFault::kNone: return PictureFault::kNone;
    case platform::FileReadFault::kMissing: return PictureFault::kMissing;
    case platform::FileReadFault::kNotAFile: return PictureFault::kNotAFile;
    case platform::FileReadFault::kUnreadable: return PictureFault::kUnreadable;
    // An empty file was read without trouble but holds no image, so it counts as undecodable, not
    // unreadable.
    case platform::FileReadFault::kEmpty: return PictureFault::kUndecodable;
    case platform::FileReadFault::kTooLarge: return PictureFault::kTooLarge;
    }
    return PictureFault::kUnreadable;
}

} // namespace

PictureLoad CPictureCache::Load(const QString& path) {
    const std::filesystem::path file(path.toStdU16String());
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status))
        return {nullptr, PictureFault::kMissing};
    if (!std::filesystem::is_regular_file(status))
        return {nullptr, PictureFault::kNotAFile};
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return {nullptr, PictureFault::kUnreadable};
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file, error);
    if (error)
        return {nullptr, PictureFault::kUnreadable};
    const auto found = m_entries.find(path);
    if (found != m_entries.end() && found->second.size == size && found->second.modified == modified)
        return found->second.load;
    // The size test comes before Decode(), so a file over the limit costs no read and m_decodes
    // does not count it.
    Entry entry{size, modified,
                size > kMaxPictureFileBytes ? PictureLoad{nullptr, PictureFault::kTooLarge} : Decode(file)};
    PictureLoad load = entry.load;
    m_entries.insert_or_assign(path, std::move(entry));
    return load;
}

PictureLoad CPictureCache::Decode(const std::filesystem::path& path) {
    ++m_decodes;
    std::string bytes;
    // The limit is passed on because the file may have grown since Load() took its size.
    const platform::FileReadFault read = platform::ReadRegularFile(path, bytes, kMaxPictureFileBytes);
    if (read != platform::FileReadFault::kNone)
        return {nullptr, FaultOf(read)};
    QImage image = DecodePicture(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (image.isNull())
        return {nullptr, PictureFault::kUndecodable};
    return {std::make_shared<const QImage>(std::move(image)), PictureFault::kNone};
}

} // namespace picture
