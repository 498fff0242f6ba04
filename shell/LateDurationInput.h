#pragma once

#include <cstdint>

class CAppSettings;
class CNoteInput;
class CSongAccess;
class CWorkState;
namespace midi {
class CMidiTrack;
}

// A note whose length is given after it was entered: the track it went into,
// how its length is taken and the tick it starts at. Note input fills it in.
class CLateDurationInput {
public:
    // Moves the note-input cursor on by one input step (force: also during
    // chord entry from the MIDI keyboard).
    static void StepCursor(CNoteInput& input, int force);
    // In note input only: 1 says the cursor moved on after the note, and its
    // tick is remembered.
    void SetState(std::int32_t value, const CWorkState& work);
    // The note just entered: its track and its event index there.
    void SetNote(midi::CMidiTrack* noteTrack, int noteEvent) {
        track = noteTrack;
        event = noteEvent;
    }

    // What giving the length reaches; none is owned.
    struct Services {
        CNoteInput& input;
        const CSongAccess& song;
        const CAppSettings& settings;
        CWorkState& work;
    };
    // A duration was chosen in the duration-after-pitch mode. With the mode
    // off, the note's event index unchanged. After the cursor moved on (state
    // 1), the cursor goes back to the remembered tick and on by the input
    // length: -1. Otherwise the note takes the input length, one undo step,
    // and the cursor goes on from the note: its event index; a note that is
    // gone, or no length, leaves everything and gives the index unchanged.
    int ApplyDuration(const Services& services);

    midi::CMidiTrack* track = nullptr;
    std::int32_t event = -1;
    std::int32_t state = 0;
    std::int32_t tick = 0;
};
