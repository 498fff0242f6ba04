/*
 * Remembers drawn note rectangles in one ordered map and checks them as they are read: Record
 * keeps the tick and key, and Find compares them with the event as it is now. Recording the same
 * track, event and kind again replaces the earlier entry.
 */
#include "symbols/DrawnNotes.h"

#include "model/EventList.h"
#include "model/MidiEvent.h"
#include "model/NoteOnMessage.h"

#include <limits>

void CDrawnNotes::Record(Kind kind, int track, int event, const midi::CMidiEvent& note, const platform::Rect& rect) {
    if (const midi::CNoteOnMessage* message = midi::NoteOnOf(note))
        m_notes.insert_or_assign(Key{track, event, kind}, Drawn{note.GetTick(), message->GetKey(), rect});
}

platform::Rect CDrawnNotes::Find(Kind kind, int track, int event, const midi::CMidiEvent* now) const {
    const auto found = m_notes.find(Key{track, event, kind});
    if (found == m_notes.end() || now == nullptr)
        return {};
    const midi::CNoteOnMessage* message = midi::NoteOnOf(*now);
    const Drawn& drawn = found->second;
    if (message == nullptr || now->GetTick() != drawn.tick || message->GetKey() != drawn.key)
        return {};
    return drawn.rect;
}

void CDrawnNotes::ForgetTrack(int track) {
    constexpr std::int32_t kFirst = std::numeric_limits<std::int32_t>::min();
    // Keys sort by track, then event, then kind, so these bounds enclose one track: for track 2,
    // from its lowest possible key up to the lowest of track 3, which stays.
    m_notes.erase(m_notes.lower_bound(Key{track, kFirst, Kind::kNumbered}),
                  m_notes.lower_bound(Key{track + 1, kFirst, Kind::kNumbered}));
}
