/*
 * Works out where the parts of drawn notes stand. Both head functions end in HeadOffset, which
 * turns an event index and a note value into the glyph's offset; they differ in how they pick the
 * event and in whether the note's own head type counts.
 */
#include "shell/NoteGlyphPlaces.h"

#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/StaffPosition.h"
#include "model/SymbolRow.h"
#include "model/TripletGroups.h"

int GetHighOctaveDots(const midi::CMidiTrack& track, int eventIndex) {
    if (eventIndex == -1)
        return 0;
    const midi::CNoteOnMessage* note = midi::NoteOnOf(track.GetEvents().at(static_cast<std::size_t>(eventIndex)));
    return note != nullptr ? note->GetHighOctaveDots() : 0;
}

int GetRowBaseY(const midi::CMidiTrack& track, int kind, const CSymbolRow* row) {
    if (row != nullptr)
        return row->BaseLineY();
    return track.Settings().GetScrollRowMetrics().BaseY(kind);
}

namespace {

// The offset of the head glyph of a note of the value for its stem's side (of
// the note's own head type when the track is known); {0, 0} without an event.
QPoint HeadOffset(const midi::CMidiTrack* track, int event, int value, bool first) {
    if (event < 0)
        return {0, 0};
    const midi::CNoteOnMessage* note = nullptr;
    // An index past the edit list falls back to head type 0 here, whereas the callers' own lookups
    // raise through at().
    if (track != nullptr && event < static_cast<int>(track->GetEvents().size()))
        note = midi::NoteOnOf(track->GetEvents()[static_cast<std::size_t>(event)]);
    return NoteheadOffset(NoteheadGlyph(note != nullptr ? note->GetHeadType() : 0, value), first);
}

} // namespace

QPoint GetNoteGlyphPos(const midi::CMidiTrack& track, int measure, int beat, int entry, bool first) {
    const midi::AnalysisNote& note = track.GetNotationStructure()
                                         .at(static_cast<std::size_t>(measure))
                                         .beats.at(static_cast<std::size_t>(beat))
                                         .entries.at(static_cast<std::size_t>(entry));
    // An entry at event 5 with members at 6 and 7 gives 5 for first and 7 otherwise; without
    // members both give 5.
    const int event = first || note.members.empty() ? note.EvIndex : note.members.back().EvIndex;
    return HeadOffset(&track, event, note.DrawCode, first);
}

QPoint GetBeamGroupEndPos(const TripletGroup& group, int voice, bool first) {
    const std::vector<TripletSlotNote>& notes = group.slotNotes.at(static_cast<std::size_t>(voice));
    if (notes.empty())
        return {0, 0};
    // With no track passed, the head type stays 0 and headKind alone picks the glyph.
    return HeadOffset(nullptr, first ? notes.front().event : notes.back().event, group.headKind, first);
}
