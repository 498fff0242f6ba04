#pragma once

#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"

#include <QString>

#include <tuple>
#include <vector>

namespace nvtest {

// One Marker event of a song: its track, tick and text.
using SongMarker = std::tuple<int, int, QString>;

// Every Marker event of the song, in track order, then event order.
inline std::vector<SongMarker> SongMarkers(const CMusicScore& song) {
    std::vector<SongMarker> markers;
    for (int t = 0; t < song.GetTrackCount(); ++t)
        for (const midi::CMidiEvent& event : song.GetTrack(t)->GetEvents())
            if (event.IsMarker())
                markers.emplace_back(t, event.GetTick(), event.AsMetaMessage()->GetText());
    return markers;
}

} // namespace nvtest
