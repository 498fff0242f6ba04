#pragma once

#include "model/MusicScore.h"
#include "model/PlayRange.h"

#include <memory>
#include <vector>

class CSymbolScene;

namespace midi {

// What the timer thread needs of a song to play it, taken on the user-interface
// thread and never changed afterwards: the ticks per quarter, the end tick, the
// play order and the tracks with their play lists built. It holds the tracks, so
// the user-interface thread may edit or replace the song while the snapshot
// plays: an edit replaces a track by a copy (see CMusicScore) and leaves the
// snapshot's track as it was.
struct CSongSnapshot {
    // Rebuilds the song's play lists when they are out of date, then takes the
    // snapshot; the score symbols sound through the scene. The track at index
    // `leftOut` (the one being recorded into) is left out: the snapshot holds
    // null in its place.
    static std::shared_ptr<const CSongSnapshot> Take(CMusicScore& song, const std::vector<PlayRange>& ranges,
                                                     int leftOut = -1, const CSymbolScene* scene = nullptr);
    // Whether the snapshot holds the track.
    bool Holds(const CMidiTrack* track) const;

    int ticksPerQuarter = 96;
    int endTick = 0;
    std::vector<PlayRange> playOrder;
    std::vector<CMusicScore::SharedTrack> tracks;
};

} // namespace midi
