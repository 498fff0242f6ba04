#pragma once

#include "platform/MessageBox.h"
#include "platform/RegularFile.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace fileio {

// How far a reader got with a song file.
enum class ReadStatus {
    kRead,    // the whole file was read
    kPartial, // the song holds what could be read; the messages say what was not
    kFailed,  // nothing usable was read: the open song stays as it was
};

// What a reader reports to the window layer, which shows the messages in order.
struct ReadResult {
    ReadStatus status = ReadStatus::kFailed;
    std::vector<platform::MessageBoxRequest> messages;

    bool Usable() const { return status != ReadStatus::kFailed; }
};

// The largest song file the readers take, far above any real song: a larger
// one is refused unread, rather than held whole in memory for minutes.
inline constexpr std::uintmax_t kMaxSongFileBytes = std::uintmax_t{256} << 20;

// A reader's progress runs from 0 to this as it reads the tracks.
inline constexpr int kReadProgressRange = 500;

// Why the bytes of a song file could not be had, in the interface's language:
// not found, a folder, not a regular file, no permission, unreadable, empty,
// larger than kMaxSongFileBytes.
QString RefusalReason(const std::filesystem::path& path, platform::FileReadFault fault);
// Where the reading of a damaged file stopped.
QString DamageReason(std::size_t byte);
// The message of a reader with, below it, where it found the file damaged.
platform::MessageBoxRequest WithDamageReason(platform::MessageBoxRequest message, std::size_t byte);
// The box of a song file that was not read at all: "不能打开所选文件!" and,
// below it, why; with the reader's caption.
platform::MessageBoxRequest OpenFailureBox(const QString& reason, const QString& caption);
// The box of a song file that brings that many tracks, more than a song holds
// (CMusicScore::kTrackLimit): "不能打开所选文件!" and, below it, both counts.
platform::MessageBoxRequest TooManyTracksBox(int count, const QString& caption);
// The box of a song file whose bytes could not be had. An empty file is refused
// too, since nothing in it can be mended by saving it again.
platform::MessageBoxRequest RefusedFileBox(const std::filesystem::path& path, platform::FileReadFault fault,
                                           const QString& caption);

} // namespace fileio
