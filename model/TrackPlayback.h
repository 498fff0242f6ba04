#pragma once

#include "model/EventList.h"

#include <memory>
#include <vector>

class CSymbolScene;

namespace midi {

class CMidiTrack;

// A track's play list: the events of its edit list, shared, and the notes its
// score symbols play (see PlayList), which this keeps.
class CTrackPlayback {
public:
    explicit CTrackPlayback(CMidiTrack& track);
    CTrackPlayback(const CTrackPlayback&) = delete;
    CTrackPlayback& operator=(const CTrackPlayback&) = delete;

    // The list built again from the edit list and the symbols, which sound
    // through the scene (without one, those that need it add nothing); its size.
    int Build(const CSymbolScene* scene = nullptr);
    void Clear();
    const PlayList& List() const { return m_playList; }
    // For a score symbol building the play list: adds a note on (and its note off,
    // its length later) that the track keeps; the note on's index in the play
    // list, or -1 (adding nothing) when the event is not a note on.
    int AddPlayNote(int tick, CMidiEvent&& note);

private:
    // Keeps an event a symbol added to the play list; where it stays.
    const CMidiEvent* KeepPlayEvent(CMidiEvent&& event);

    CMidiTrack& m_track;
    PlayList m_playList;
    // The events the symbols added to the play list, each where the list points.
    std::vector<std::unique_ptr<CMidiEvent>> m_symbolPlayEvents;
};

} // namespace midi
