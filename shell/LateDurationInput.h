#pragma once

#include <cstdint>

class CNoteInput;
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

    midi::CMidiTrack* track = nullptr;
    std::int32_t event = -1;
    std::int32_t state = 0;
    std::int32_t tick = 0;
};
