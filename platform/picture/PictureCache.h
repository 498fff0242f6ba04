#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>

namespace picture {

// Picture files larger than this are not read.
constexpr std::uintmax_t kMaxPictureFileBytes = 64u * 1024u * 1024u;

// Why a picture file gave no image.
enum class PictureFault {
    kNone,
    kMissing,     // nothing at the path
    kNotAFile,    // a folder, FIFO, device or socket: never opened
    kTooLarge,    // over kMaxPictureFileBytes: never read
    kUnreadable,  // could not be read
    kUndecodable, // read, but no decoder made an image of it
};

// A picture file's image, or why there is none.
struct PictureLoad {
    std::shared_ptr<const QImage> image;
    PictureFault fault = PictureFault::kMissing;
};

// The pictures of image files, each read and decoded once and handed to every
// user of that file: an entry is kept under the file's path with the size and
// modification time it had, and a file that changed either is read again. A
// file whose size or kind refuses it is never opened. Failures are kept as
// well, so a broken file is not read again at every paint until it changes.
// Lookups only look at the file's status. Owned by whoever draws (the symbol
// scene of a view); the thread that owns it alone uses it.
class CPictureCache {
public:
    PictureLoad Load(const QString& path);
    // How many files were read and decoded so far.
    int DecodeCount() const { return m_decodes; }

private:
    struct Entry {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        PictureLoad load;
    };
    PictureLoad Decode(const std::filesystem::path& path);

    std::unordered_map<QString, Entry> m_entries;
    int m_decodes = 0;
};

} // namespace picture
