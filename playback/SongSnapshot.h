#pragma once

#include "model/MusicScore.h"
#include "model/PlayRange.h"

#include <memory>
#include <vector>

class CSymbolScene;

namespace midi {

class CTrackPlayList;

// What the timer thread needs of a song to play it, taken on the user-interface
// thread and never changed afterwards: the ticks per quarter, the end tick, the
// play order, the tracks and their play lists. It holds both, so the
// user-interface thread may edit or replace the song, and take other snapshots,
// while this one plays: an edit replaces a track by a copy (see CMusicScore)
// and a play list is never changed once made (see CSongPlayLists).
struct CSongSnapshot {
    using SharedList = std::shared_ptr<const CTrackPlayList>;

    // The song's current play lists (made again when they are out of date, see
    // CSongPlayLists) with their tracks; the score symbols sound through the
    // scene. The track at index `leftOut` (the one being recorded into) is left
    // out: the snapshot holds null in its place and for its list.
    static std::shared_ptr<const CSongSnapshot> Take(CMusicScore& song, const std::vector<PlayRange>& ranges,
                                                     int leftOut = -1, const CSymbolScene* scene = nullptr);
    // Whether the snapshot holds the track.
    bool Holds(const CMidiTrack* track) const;

    int ticksPerQuarter = 96;
    int endTick = 0;
    std::vector<PlayRange> playOrder;
    std::vector<CMusicScore::SharedTrack> tracks;
    // Each track's play list, at its index.
    std::vector<SharedList> playLists;
};

} // namespace midi
