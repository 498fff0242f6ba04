#pragma once

namespace midi {

// What went wrong in the playback engine, for the window layer to tell the user
// (app/PlaybackMessages.h holds the texts).
enum class PlaybackFault {
    kNone,
    kNoOutputDevice,
    kOutputOpenFailed,
    kNoInputDevice,
    kInputOpenFailed,
    kPlayStartFailed,
    kPauseFailed,
    kStopFailed,
    kNoRecordingTrack,
    kRecordStartFailed,
    kRecordStopFailed,
};

} // namespace midi
