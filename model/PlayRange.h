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

    friend bool operator==(const PlayRange&, const PlayRange&) = default;
};

// The range over the bars [startBar, endBar) (0-based; the start bar inside the
// song's bar grid), played that many times, its ticks from the grid. Without the
// end bar's record the range ends just after the song's last event.
PlayRange BarsRange(const CMusicScore& song, int startBar, int endBar, int repeatCount);
// The whole song as one range: its bars in use, from tick 0 to the start of the
// bar after them; no range for a song without content.
std::vector<PlayRange> WholeSongRanges(const CMusicScore& song);

namespace midi {

// The song's play ranges in the order they play, each a number of times. They
// belong to the document: the score file stores them after the bar grid, the
// player and the MIDI export take a copy.
class CPlayRanges {
public:
    const std::vector<PlayRange>& Get() const { return m_ranges; }
    // The whole song as one range.
    void Reset(const CMusicScore& song) { m_ranges = WholeSongRanges(song); }
    void Add(const PlayRange& range) { m_ranges.push_back(range); }
    // An index outside the list inserts at its nearer end.
    void Insert(int index, const PlayRange& range);
    // Indices outside the list change nothing.
    void Remove(int index);
    void Set(int index, const PlayRange& range);

    void Write(std::ostream& os) const;
    // Reads the file form. A count the stream cannot hold fails the stream and
    // leaves the list empty; ranges that end before they start or never play are
    // dropped. False when anything was refused.
    bool Read(std::istream& is);

private:
    std::vector<PlayRange> m_ranges;
};

// The order the song plays in: the ranges when there are two or more, else the
// whole song.
std::vector<PlayRange> PlayOrder(const std::vector<PlayRange>& ranges, const CMusicScore& song);

} // namespace midi
