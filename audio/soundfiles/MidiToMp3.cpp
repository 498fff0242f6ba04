/*
 * A placeholder conversion that ignores both paths and returns 0.
 */
#include "audio/soundfiles/MidiToMp3.h"

namespace audio {

int CMidiToMp3::Convert(const QString&, const QString&) {
    return 0;
}

} // namespace audio
