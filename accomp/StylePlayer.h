#pragma once

#include "accomp/PreviewPlayer.h"
#include "accomp/StyleRecords.h"

#include <array>

namespace midi {

// Plays one section of a style with all seven parts at once: part p on
// channel 9 + p, each part's pattern moved by its root, at the tempo of the
// first melodic part that has a pattern (120 beats a minute when none has
// one). The threads are CPreviewPlayer's; what a run plays is copied at
// Start, so the style may change or go while it plays.
class CStylePlayer final : public CPreviewPlayer {
public:
    // What Start took for each part (the user-interface thread's).
    struct PartSlot {
        int channel = 0;
        // -1 none.
        int program = -1;
        int eventCount = 0;
        // Whether the part has nothing to play.
        bool done = true;
    };

    // The output and the poster outlive the player.
    CStylePlayer(CMidiOutSink& out, platform::CUiPoster& poster) : CPreviewPlayer(out, poster) {}

    // Stops what plays and takes the section's variation of the meter set: the
    // drums' variation-th major pattern of the section's group and each
    // melodic part's (see stylegroups::GetPartPattern). Each part's program
    // goes out on its channel, in part order (a part without a program sends
    // none, its channel keeps the sound it has). Returns whether any part has
    // events; a kind outside the groups plays nothing.
    bool Start(const StyleMeterSet& meterSet, int sectionKind, int variation);
    // Plays what Start took from tick 0; false when nothing is to be played
    // or the timer does not start.
    bool StartTimer();
    // As Stop.
    void StopPlayback() { Stop(); }

    const std::array<PartSlot, kPartCount>& Slots() const { return m_slots; }
    // Microseconds per quarter note of what Start took.
    int SectionTempo() const { return m_sectionTempo; }

private:
    std::array<PartSlot, kPartCount> m_slots{};
    int m_sectionTempo = CTickGenerator::kDefaultTempo;
    bool m_anyEvents = false;
};

} // namespace midi
