/*
 * Gives a length to a note that is already in the track. SetNote and SetState leave the track,
 * event index, state and tick behind, and ApplyDuration reads them once a duration is chosen. It
 * then either repeats the cursor move with the new length or rewrites the stored note inside an
 * edit and moves the cursor on from it.
 */
#include "shell/LateDurationInput.h"

#include "model/EventList.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "shell/AppSettings.h"
#include "shell/NoteInput.h"
#include "shell/SongAccess.h"
#include "shell/SongDocument.h"
#include "shell/WorkState.h"

#include <memory>

void CLateDurationInput::StepCursor(CNoteInput& input, int force) {
    input.StepInputCursor(1, input.GetInputDurationTicks(), force);
}

void CLateDurationInput::SetState(std::int32_t value, const CWorkState& work) {
    if (work.GetWorkMode() != CWorkState::kWorkNoteInput)
        return;
    // Any value is stored, but the tick changes only with 1; another value leaves the older tick
    // in place.
    state = value;
    if (value == 1)
        tick = work.CursorTick();
}

namespace {

// The song's index of the track, -1 when the song no longer holds it.
int IndexOfTrack(const CMusicScore& song, const midi::CMidiTrack* track) {
    for (int i = 0; i < song.GetTrackCount(); ++i)
        if (song.GetTrack(i) == track)
            return i;
    return -1;
}

} // namespace

int CLateDurationInput::ApplyDuration(const Services& services) {
    if (services.settings.User().durationAfterPitch == 0)
        return event;
    const int length = services.input.GetInputDurationTicks();
    if (state == 1 && length != -1) {
        services.work.SetCursorTick(tick);
        services.input.StepInputCursor(1, length, 0);
        return -1;
    }
    CSongDocument* document = services.song.Document();
    const int trackIndex = document != nullptr ? IndexOfTrack(document->Song(), track) : -1;
    // The pointer is only compared until the song is known to hold the track, so the negative
    // index must be tested before GetEventCount is called.
    if (trackIndex < 0 || length == -1 || event < 0 || event >= track->GetEventCount())
        return event;
    const midi::CMidiEvent& noteEvent = track->GetEvents()[static_cast<std::size_t>(event)];
    const midi::CNoteOnMessage* note = midi::NoteOnOf(noteEvent);
    if (note == nullptr || !noteEvent.IsNoteOn())
        return event;
    const int noteTick = noteEvent.GetTick();
    const std::unique_ptr<midi::CMidiMessage> copy = note->Clone();
    auto& lengthened = static_cast<midi::CNoteOnMessage&>(*copy);
    lengthened.SetNoteLength(length);

    CSongEdit edit = document->Edit();
    midi::CMidiTrack* edited = edit.Track(trackIndex);
    edited->Events().UpdateNote(event, lengthened);
    // The edit may hand out another object for the track, and the next search goes by pointer.
    track = edited;
    edit.Commit();
    services.work.SetCursorTick(noteTick);
    services.input.StepInputCursor(1, length, 0);
    return event;
}
