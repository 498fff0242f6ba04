#pragma once

#include <QString>

namespace audio {

// The engine's MIDI-to-MP3 conversion, which has never converted anything.
class CMidiToMp3 {
public:
    virtual ~CMidiToMp3() = default;
    // Always 0: no file is read or written.
    int Convert(const QString& midiPath, const QString& mp3Path);
};

} // namespace audio
