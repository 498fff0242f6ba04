// Global's selected notes: the note-ons of the song's tracks that commands act on.

#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "shell/Global.h"

int Global::GetFirstSelectedNote(midi::CNoteOnMessage& previewNote) const {
    // A note whose track or event is gone is passed over.
    for (const midi::NoteRef& ref : m_state.m_selectedNotes) {
        const midi::CMidiTrack* track = GetTrack(ref.track);
        if (track == nullptr || ref.eventIndex < 0 || ref.eventIndex >= track->GetEventCount())
            continue;
        const midi::CMidiEvent& event = track->GetEvents()[static_cast<std::size_t>(ref.eventIndex)];
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event)) {
            previewNote.CopyAllFrom(note);
            return event.GetTick();
        }
    }
    return 0;
}
