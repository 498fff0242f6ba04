#pragma once

#include "platform/MessageBox.h"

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

} // namespace fileio
