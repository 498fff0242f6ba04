/*
 * Builds the snapshot so that tracks and play lists share one index, the song's track number, with
 * null standing for the track left out.
 */
#include "playback/SongSnapshot.h"

#include "model/SongPlayLists.h"

#include <algorithm>

namespace midi {

std::shared_ptr<const CSongSnapshot> CSongSnapshot::Take(CMusicScore& song, const std::vector<PlayRange>& ranges,
                                                         int leftOut, const CSymbolScene* scene) {
    auto snapshot = std::make_shared<CSongSnapshot>();
    snapshot->ticksPerQuarter = song.GetPPQ();
    snapshot->endTick = song.GetLastTick();
    snapshot->playOrder = PlayOrder(ranges, song);
    snapshot->playLists = song.PlayLists().Current(song, scene);
    for (int t = 0; t < song.GetTrackCount(); ++t)
        snapshot->tracks.push_back(t == leftOut ? nullptr : song.ShareTrack(t));
    // The default of -1 fails the first test, so every list stays; the second keeps an index past
    // the last list from writing outside the vector.
    if (leftOut >= 0 && leftOut < static_cast<int>(snapshot->playLists.size()))
        snapshot->playLists[static_cast<std::size_t>(leftOut)] = nullptr;
    return snapshot;
}

bool CSongSnapshot::Holds(const CMidiTrack* track) const {
    return std::any_of(tracks.begin(), tracks.end(),
                       [track](const CMusicScore::SharedTrack& held) { return held.get() == track; });
}

} // namespace midi
