/*
 * Turns a tick range into index lists of the events and symbols inside it and returns the sum of
 * their sizes; both lists are emptied first, so an empty range gives empty lists and 0.
 */
#include "model/MidiTrack.h"

#include "model/NoteOnMessage.h"

namespace midi {

int CMidiTrack::CollectSelection(int from, int to, std::vector<int>& events, std::vector<int>& symbols,
                                 const FileContext& context, const CPitchRangeFilter* filter) const {
    events.clear();
    symbols.clear();
    if (from == to)
        return 0;
    int bytes = 0;
    int first = -1;
    int last = -1;
    m_events.FindEventsInRange(from, to, first, last);
    for (int i = first; first >= 0 && i <= last; ++i) {
        const CMidiEvent& event = m_events.List()[static_cast<std::size_t>(i)];
        if (const CNoteOnMessage* noteOn = NoteOnOf(event)) {
            if (filter != nullptr && !filter->IsInPitchRange(*noteOn))
                continue;
            // A note-on is listed together with its note-off, even one past the range, and left
            // out without one. Indices therefore run in pairs, not ascending, and the doubled size
            // counts the note-off too.
            const int noteOff = m_events.FindNoteOff(*noteOn, i);
            if (noteOff < 0)
                continue;
            events.push_back(i);
            events.push_back(noteOff);
            bytes += 2 * noteOn->GetBufferSize(context);
        } else if (event.IsPitchBend()) {
            events.push_back(i);
            bytes += event.AsChannelMessage()->GetBufferSize(context);
        }
    }
    m_symbols.FindInRange(from, to, first, last);
    for (int i = first; first >= 0 && i <= last; ++i) {
        symbols.push_back(i);
        bytes += m_symbols.List()[static_cast<std::size_t>(i)]->GetMemorySize(context);
    }
    return bytes;
}

} // namespace midi
