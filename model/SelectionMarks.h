#pragma once

#include <unordered_map>

namespace midi {
class CMidiMessage;
class CMidiTrack;
} // namespace midi
class CMusicScore;
class CSymbolBase;

// Which note events and score symbols of a song's tracks the user has
// selected. The song's tracks are shared with the undo history's and the
// player's snapshots, so the selection is kept here, beside the song, keyed by
// the events' messages and the symbols themselves with the track that holds
// them, never inside the shared objects.
//
// One rule for events and symbols alike: an edit's copy of a track takes over
// the marks of the track it copied, object for object (CarryOver), so a
// selection survives the edit; once the edit ends the marks of the objects it
// deleted are dropped (KeepLiveObjects) and so are the marks of tracks no
// longer in the song (KeepTracks). A step through the undo history therefore
// clears the selection of every track it replaced and keeps that of the tracks
// it left as they were. An object an edit makes may take the place in memory
// of one the same edit deleted from its track, and with it that one's mark.
//
// A lookup is one hash probe, for the drawing that asks for every note and symbol.
// User-interface thread, like the song.
class CSelectionMarks {
public:
    bool IsSelected(const midi::CMidiMessage& message) const { return m_messages.count(&message) != 0; }
    bool IsSelected(const CSymbolBase& symbol) const { return m_symbols.count(&symbol) != 0; }
    // Marks or unmarks an event or a symbol of the track.
    void Select(const midi::CMidiTrack& track, const midi::CMidiMessage& message, bool selected);
    void Select(const midi::CMidiTrack& track, const CSymbolBase& symbol, bool selected);
    // Whether any event or symbol is marked.
    bool HasSelection() const { return !m_messages.empty() || !m_symbols.empty(); }

    // Unmarks every event, or every symbol, of the track.
    void ClearEvents(const midi::CMidiTrack& track);
    void ClearSymbols(const midi::CMidiTrack& track);
    void Clear();

    // The copy an edit made of a track (with or without the events its symbols
    // generate, always with every symbol) takes the marks of the original's
    // events and symbols at the same places.
    void CarryOver(const midi::CMidiTrack& original, const midi::CMidiTrack& copy, bool withSymbolEvents);
    // Drops the marks of the track's events and symbols that it no longer holds.
    void KeepLiveObjects(const midi::CMidiTrack& track);
    // Drops the marks of every track the song no longer holds.
    void KeepTracks(const CMusicScore& song);

private:
    // Which track holds each marked object.
    template <class Object>
    using MarkMap = std::unordered_map<const Object*, const midi::CMidiTrack*>;

    void CarryOverEvents(const midi::CMidiTrack& original, const midi::CMidiTrack& copy, bool withSymbolEvents);
    void CarryOverSymbols(const midi::CMidiTrack& original, const midi::CMidiTrack& copy);

    MarkMap<midi::CMidiMessage> m_messages;
    MarkMap<CSymbolBase> m_symbols;
};
