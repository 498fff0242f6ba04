#pragma once

#include "platform/MessageBox.h"
#include "platform/RegularFile.h"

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

// The box of a song file that was not read at all: "不能打开所选文件!" with the
// reader's caption; a missing file also says that it does not exist, with its
// path. An empty file gets the same box, since nothing in it can be mended by
// saving it again.
platform::MessageBoxRequest RefusedFileBox(const std::filesystem::path& path, platform::FileReadFault fault,
                                           const QString& caption);

} // namespace fileio
