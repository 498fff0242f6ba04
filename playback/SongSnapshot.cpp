#include "playback/SongSnapshot.h"

#include "playback/MidiPlayer.h"

#include <algorithm>

namespace midi {

std::shared_ptr<const CSongSnapshot> CSongSnapshot::Take(CMusicScore& song, const std::vector<PlayRange>& ranges,
                                                         int leftOut, const CSymbolScene* scene) {
    CMidiPlayer::RefreshPlayLists(song, scene);
    auto snapshot = std::make_shared<CSongSnapshot>();
    snapshot->ticksPerQuarter = song.GetPPQ();
    snapshot->endTick = song.GetLastTick();
    snapshot->playOrder = PlayOrder(ranges, song);
    for (int t = 0; t < song.GetTrackCount(); ++t)
        snapshot->tracks.push_back(t == leftOut ? nullptr : song.ShareTrack(t));
    return snapshot;
}

bool CSongSnapshot::Holds(const CMidiTrack* track) const {
    return std::any_of(tracks.begin(), tracks.end(),
                       [track](const CMusicScore::SharedTrack& held) { return held.get() == track; });
}

} // namespace midi
