#include "model/MarkerList.h"

#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"

void CMarkerList::Collect(const CMusicScore& song) {
    m_markers.clear();
    for (int t = 0; t < song.GetTrackCount(); ++t) {
        const midi::EventList& events = song.GetTrack(t)->GetEvents();
        for (std::size_t e = 0; e < events.size(); ++e) {
            if (events[e].IsMarker())
                m_markers.push_back({t, static_cast<int>(e), events[e].AsMetaMessage()->GetText()});
        }
    }
}
