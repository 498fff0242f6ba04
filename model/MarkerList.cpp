#include "model/MarkerList.h"

#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"

#include <algorithm>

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

int InsertMarkerEvent(midi::CMidiTrack& track, int tick, const QString& text) {
    const midi::EventList& events = track.GetEvents();
    const auto before = std::count_if(events.begin(), events.end(), [tick](const midi::CMidiEvent& event) {
        return event.IsMarker() && event.GetTick() <= tick;
    });
    track.InsertEvent(tick, midi::CMidiEvent(midi::CMetaMessage::CreateText(midi::CMetaMessage::kMarker, text), 0, tick),
                      1);
    return static_cast<int>(before) + 1;
}
