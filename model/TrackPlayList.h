#pragma once

#include "model/EventList.h"

#include <memory>
#include <vector>

class CSymbolScene;

namespace midi {

class CMidiTrack;

// A track's play list: the events of its edit list, shared, and the notes its
// score symbols play (see PlayList), which the list keeps. Once Build has made
// it, it never changes: the player's snapshots play it while the window thread
// edits the song, and a later build makes another list. It points into its
// track's events, so whoever holds the list holds the track beside it.
class CTrackPlayList {
public:
    // An empty list, for a symbol's notes alone.
    CTrackPlayList() = default;
    CTrackPlayList(const CTrackPlayList&) = delete;
    CTrackPlayList& operator=(const CTrackPlayList&) = delete;

    // The list of the track's edit list and symbols, which sound through the
    // scene (without one, those that need it add nothing).
    static std::shared_ptr<const CTrackPlayList> Build(const CMidiTrack& track, const CSymbolScene* scene = nullptr);

    const PlayList& List() const { return m_playList; }
    // For a score symbol while the list is built: adds a note on (and its note
    // off, its length later) that the list keeps; nothing when the event is not
    // a note on.
    void AddPlayNote(int tick, CMidiEvent&& note);

private:
    // Keeps an event a symbol added to the play list; where it stays.
    const CMidiEvent* KeepPlayEvent(CMidiEvent&& event);

    PlayList m_playList;
    // The events the symbols added to the play list, each where the list points.
    std::vector<std::unique_ptr<CMidiEvent>> m_symbolPlayEvents;
};

} // namespace midi
