#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace midi {
class CMidiTrack;
}

// How many chord layers the highest slur of each bar of a track stands over,
// as the row painter last drew it: the rows make room for it, and a score file
// stores it with the bar. It is derived while drawing, so it is kept here,
// beside the song, keyed by the track object, never inside a track the undo
// history's and the player's snapshots share. A track's levels last as long
// as the track does anywhere (the song or a step of the undo history), so a
// step back finds the levels its tracks were drawn with; an edit's copy of a
// track starts from the levels of the track it copied.
//
// User-interface thread, like the song.
class CDrawnArcLevels {
public:
    using SharedTrack = std::shared_ptr<const midi::CMidiTrack>;

    // The bar's level as last drawn for the track; before the bar of this
    // track object was drawn, the level its bar record holds.
    int Level(const midi::CMidiTrack& track, int bar) const;
    // The level the bar's record holds.
    static int StoredLevel(const midi::CMidiTrack& track, int bar);
    void Set(const SharedTrack& track, int bar, int level);
    // The copy an edit made of the track takes the levels drawn for it.
    void CarryOver(const midi::CMidiTrack& original, const SharedTrack& copy);
    // Drops the levels of tracks nothing holds any more.
    void DropGone();

private:
    struct Drawn {
        // Tells a live track from a later one made where a gone one was.
        std::weak_ptr<const midi::CMidiTrack> track;
        // By bar; -1 for a bar not drawn.
        std::vector<int> levels;
    };
    const Drawn* Find(const midi::CMidiTrack& track) const;

    std::unordered_map<const midi::CMidiTrack*, Drawn> m_tracks;
};
