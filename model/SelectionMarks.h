#pragma once

#include <unordered_map>

namespace midi {
class CMidiMessage;
class CMidiTrack;
} // namespace midi
class CMusicScore;

// Which note events of a song the user has selected. The song's tracks are
// shared with the undo history's and the player's snapshots, so the selection
// is kept here, beside the song, keyed by the messages themselves and the track
// that holds them, never inside the shared objects.
//
// An edit's copy of a track takes over the marks of the track it copied, event
// for event (CarryOver), so a selection survives the edit; once the edit ends
// the marks of the events it deleted are dropped (KeepLiveObjects) and so are
// the marks of tracks no longer in the song (KeepTracks). A step through the
// undo history therefore clears the selection of every track it replaced and
// keeps that of the tracks it left as they were. An event an edit makes may
// take the place in memory of one the same edit deleted from its track, and
// with it that one's mark.
//
// A lookup is one hash probe, for the drawing that asks for every note.
// User-interface thread, like the song.
class CSelectionMarks {
public:
    bool IsSelected(const midi::CMidiMessage& message) const { return m_messages.count(&message) != 0; }
    // Marks or unmarks an event of the track.
    void Select(const midi::CMidiTrack& track, const midi::CMidiMessage& message, bool selected);
    bool HasSelection() const { return !m_messages.empty(); }

    // Unmarks every event of the track.
    void ClearEvents(const midi::CMidiTrack& track);
    void Clear() { m_messages.clear(); }

    // The copy an edit made of a track (with or without the events its symbols
    // generate) takes the marks of the original's events at the same places.
    void CarryOver(const midi::CMidiTrack& original, const midi::CMidiTrack& copy, bool withSymbolEvents);
    // Drops the marks of the track's events that it no longer holds.
    void KeepLiveObjects(const midi::CMidiTrack& track);
    // Drops the marks of every track the song no longer holds.
    void KeepTracks(const CMusicScore& song);

private:
    bool HasMarksOf(const midi::CMidiTrack& track) const;

    std::unordered_map<const midi::CMidiMessage*, const midi::CMidiTrack*> m_messages;
};
