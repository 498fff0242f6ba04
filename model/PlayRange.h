#pragma once

#include <cstdint>
#include <vector>

class CMusicScore;

// A range of the song that the player plays (and the MIDI export writes) a number
// of times, by bars and by ticks.
struct PlayRange {
    std::int32_t startBar = 0;
    std::int32_t endBar = 0;
    std::int32_t startTick = 0;
    std::int32_t endTick = 0;
    std::int32_t repeatCount = 1;
};

// The whole song as one range: its bars in use, from tick 0 to the start of the
// bar after them; no range for a song without content.
std::vector<PlayRange> WholeSongRanges(const CMusicScore& song);
