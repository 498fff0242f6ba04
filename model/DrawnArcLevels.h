#pragma once

#include "model/ByTrackObject.h"

#include <vector>

// How many chord layers the highest slur of each bar of a track stands over,
// as the row painter last drew it: the rows make room for it, and a score file
// stores it with the bar. Derived while drawing, so kept beside the song for
// the track object (CByTrackObject); an edit's copy of a track starts from the
// levels of the track it copied.
//
// User-interface thread, like the song.
class CDrawnArcLevels {
public:
    using SharedTrack = CByTrackObject<std::vector<int>>::SharedTrack;

    // The bar's level as last drawn for the track; before the bar of this
    // track object was drawn, the level its bar record holds.
    int Level(const midi::CMidiTrack& track, int bar) const;
    // The level the bar's record holds.
    static int StoredLevel(const midi::CMidiTrack& track, int bar);
    void Set(const SharedTrack& track, int bar, int level);
    void CarryOver(const midi::CMidiTrack& original, const SharedTrack& copy) { m_levels.CarryOver(original, copy); }
    void DropGone() { m_levels.DropGone(); }

private:
    // By bar; -1 for a bar not drawn.
    CByTrackObject<std::vector<int>> m_levels;
};
