#pragma once

#include <vector>

class CMeasureInfo;
class CMusicScore;

namespace midi {
struct LyricSyllable;
}

// A syllable and the next one of its verse, later on the grid, with the
// layout units their notes must stand apart for their texts, as the rows draw
// them, to keep a space apart.
struct LyricGap {
    const midi::LyricSyllable* from = nullptr;
    const midi::LyricSyllable* to = nullptr;
    int units = 0;
};

// The room the shown lyrics of a song's visible melody tracks need on its bar
// grid, in every verse and across bar lines. A syllable's text is measured in
// the font the rows draw it in, and its room taken at the scale the grid is
// shown at.
class CLyricRoom {
public:
    explicit CLyricRoom(const CMeasureInfo& grid) : m_grid(grid) {}

    // Every gap, track by track and verse by verse; none from a track whose
    // lyrics are hidden or turned, nor on a grid whose widths lyrics leave
    // alone (fixed-width or equal mode). The gaps point into the tracks'
    // verses.
    std::vector<LyricGap> Gaps(const CMusicScore& song) const;
    // The layout units from one syllable's note to the next one's, or more
    // once past `enough`.
    int Distance(const midi::LyricSyllable& from, const midi::LyricSyllable& to, int enough) const;

private:
    const CMeasureInfo& m_grid;
};

// What a page line must keep of its bars' units for the syllables: a line
// shrinks its bars evenly, and two syllables on it must not come closer than
// their gap.
class CLyricLineFit {
public:
    explicit CLyricLineFit(CMusicScore& song);

    // The largest share of its notes' distance that a gap ending in `bar` and
    // starting no earlier than `firstBar` needs; 0 without one.
    float TightestShare(int firstBar, int bar) const;

private:
    struct Need {
        int fromBar = 0;
        int toBar = 0;
        float share = 0.0f;
    };
    std::vector<Need> m_needs;
};
