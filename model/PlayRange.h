#pragma once

#include <cstdint>

// A range of the song that the player plays (and the MIDI export writes) a number
// of times, by bars and by ticks.
struct PlayRange {
    std::int32_t startBar = 0;
    std::int32_t endBar = 0;
    std::int32_t startTick = 0;
    std::int32_t endTick = 0;
    std::int32_t repeatCount = 1;
};
