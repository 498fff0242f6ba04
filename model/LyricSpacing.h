#pragma once

#include "model/LyricRoom.h"

class CMeasureInfo;
class CMusicScore;

namespace midi {
struct LyricSyllable;
}

// Widens the bars of a grid so that the syllables of the song's shown lyrics
// keep a space apart (CLyricRoom). A syllable's room is taken from the split
// (or beat) of its own note; a bar whose width the user set by hand (its width
// factor, or every bar's in fixed-width mode) keeps it, and equal mode keeps
// its equal splits.
class CLyricSpacing {
public:
    explicit CLyricSpacing(CMeasureInfo& grid) : m_grid(grid), m_room(grid) {}

    void WidenFor(CMusicScore& song);

private:
    // Raises the widths after the syllable's note by at least `units` between
    // it and the next syllable; false when it cannot.
    bool Widen(const midi::LyricSyllable& from, const midi::LyricSyllable& to, int units);
    bool IsWidenable(const midi::LyricSyllable& syllable) const;

    CMeasureInfo& m_grid;
    CLyricRoom m_room;
};
