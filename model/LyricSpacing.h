#pragma once

class CMeasureInfo;

namespace midi {
class CMidiTrack;
struct LyricSyllable;
}

// Widens the bars of a grid so that the syllables of a track's shown lyrics
// keep a space apart, in every verse and across bar lines, measured in the
// lyric font. A syllable's room is taken from the split (or beat) of its own
// note; a bar whose width the user set by hand (its width factor, or every
// bar's in fixed-width mode) keeps it, and equal mode keeps its equal splits.
class CLyricSpacing {
public:
    explicit CLyricSpacing(CMeasureInfo& grid) : m_grid(grid) {}

    void WidenFor(midi::CMidiTrack& track);

private:
    // The layout units from one syllable's note to the next one's, or more
    // once past `enough`.
    int Distance(const midi::LyricSyllable& from, const midi::LyricSyllable& to, int enough) const;
    // Raises the widths after the syllable's note by at least `units` between
    // it and the next syllable; false when it cannot.
    bool Widen(const midi::LyricSyllable& from, const midi::LyricSyllable& to, int units);
    bool IsWidenable(const midi::LyricSyllable& syllable) const;

    CMeasureInfo& m_grid;
};
