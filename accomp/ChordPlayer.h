#pragma once

#include "accomp/PreviewPlayer.h"

namespace midi {

// Plays one chord or drum pattern, as written and transposed by a key offset
// (the threads are CPreviewPlayer's).
class CChordPlayer final : public CPreviewPlayer {
public:
    // The output and the poster outlive the player.
    CChordPlayer(CMidiOutSink& out, platform::CUiPoster& poster) : CPreviewPlayer(out, poster) {}

    // Stops what plays, then plays a copy of the pattern on the channel from
    // tick 0 at the pattern's tempo, each key moved by the offset; false, and
    // nothing starts, when the pattern has no events.
    bool Play(const CChordBase& pattern, int channel, int keyOffset);
};

} // namespace midi
