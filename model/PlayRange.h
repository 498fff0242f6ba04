#pragma once

#include <cstdint>
#include <iosfwd>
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

namespace midi {
// The section the song player stores after the bar grid in the score file.
class CPlayRangeSection {
public:
    virtual ~CPlayRangeSection() = default;
    virtual void WritePlayRanges(std::ostream& os) const = 0;
    // False when the section is damaged.
    virtual bool ReadPlayRanges(std::istream& is) = 0;
};
} // namespace midi
