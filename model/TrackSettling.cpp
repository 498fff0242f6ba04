#include "model/TrackSettling.h"

#include "model/Clef.h"
#include "model/MeasureInfo.h"
#include "model/MeasureNoteKeys.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/StaffPosition.h"
#include "model/TimeGrid.h"

#include <algorithm>

namespace midi {

namespace {

bool SameKeys(const MeasureNoteKeys& keys, const CNoteOnMessage& note) {
    return note.GetEntryKey() == keys.entry && note.GetKeyShift() == keys.shift &&
           note.GetDisplayKey() == keys.display && note.GetOctaveCorrection() == keys.octaveCorrection;
}

bool SpelledFromPitch(const CNoteOnMessage& note, int key, PitchSpelling spelling) {
    int octave = 0;
    int step = 0;
    int accidental = 0;
    CNoteOnMessage::PitchToNotation(CNoteOnMessage::KeyPitchToMovableDo(key, note.GetKey()), spelling, octave, step,
                                    accidental);
    return note.GetOctave() == octave && note.GetStep() == step && note.GetAccidental() == accidental;
}

// Calls visit(note, tick, keys) for each note of the track that settling
// spells, with the keys of its bar, until visit returns false. An ordinary
// track's notes are those the beat analysis places: not a symbol's, and
// within the grid's measures; an accompaniment part's are all its notes.
template <class Visit>
void ForEachPlacedNote(const CMidiTrack& track, Visit&& visit) {
    const CMusicScore* song = track.GetSong();
    if (song == nullptr)
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const bool accompaniment = track.IsAccompaniment();
    // Notes come in tick order, so a bar's keys are looked up once.
    CMeasureWalk measures(grid, GridRounding::kNearest);
    int keysMeasure = -1;
    MeasureNoteKeys keys;
    for (const CMidiEvent& event : track.GetEvents()) {
        CNoteOnMessage* note = NoteOnOf(event);
        if (note == nullptr)
            continue;
        if (accompaniment) {
            if (!visit(*note, event.GetTick(), MeasureNoteKeys::AtTick(track, event.GetTick())))
                return;
            continue;
        }
        if (note->GetSymbol() != 0)
            continue;
        const int measure = event.GetTick() >= 0 ? measures.MeasureOf(event.GetTick()) : 0;
        // Notes are in tick order: the rest lie past the last measure too.
        if (measure >= grid.GetMeasureCount())
            return;
        if (measure != keysMeasure) {
            keys = MeasureNoteKeys::Of(track, measure);
            keysMeasure = measure;
        }
        if (!visit(*note, event.GetTick(), keys))
            return;
    }
}

bool ChoosesClef(const CMidiTrack& track) { return !track.IsAccompaniment() && track.Settings().GetTrackClef() == -1; }

} // namespace

bool NeedsSettling(const CMidiTrack& track) {
    if (ChoosesClef(track) || !track.Properties().IsProgramListCurrent())
        return true;
    const PitchSpelling spelling = track.Options().spelling;
    const bool accompaniment = track.IsAccompaniment();
    bool needs = false;
    ForEachPlacedNote(track, [&](const CNoteOnMessage& note, int, const MeasureNoteKeys& keys) {
        needs = !SameKeys(keys, note) || (accompaniment && !SpelledFromPitch(note, keys.display, spelling));
        return !needs;
    });
    return needs;
}

std::optional<TickSpan> Settle(CMidiTrack& track) {
    const PitchSpelling spelling = track.Options().spelling;
    const bool accompaniment = track.IsAccompaniment();
    std::optional<TickSpan> spelled;
    ForEachPlacedNote(track, [&](CNoteOnMessage& note, int tick, const MeasureNoteKeys& keys) {
        if (SameKeys(keys, note) && (!accompaniment || SpelledFromPitch(note, keys.display, spelling)))
            return true;
        if (accompaniment) {
            keys.Assign(note);
            note.UpdateNotationFromPitch(keys.display, spelling);
        } else {
            keys.Place(note, spelling);
        }
        const TickSpan span{tick, tick + std::max(note.GetNoteLength(), 0)};
        spelled = spelled.has_value() ? (*spelled |= span) : span;
        return true;
    });
    // The chords' reach hangs on the octave dots spelled here.
    if (spelled.has_value())
        track.Analysis().ForgetReach();
    track.Properties().RebuildProgramList();
    if (ChoosesClef(track)) {
        const int clef = AutomaticClef(track);
        track.Settings().SetTrackClef(clef);
        track.Settings().GetClefs().SetInitialClef(clef);
    }
    return spelled;
}

int AutomaticClef(const CMidiTrack& track) {
    int below = 0;
    int others = 0;
    for (const CMidiEvent& event : track.GetEvents()) {
        if (!event.IsNoteOn())
            continue;
        (NoteStaffLine(ClefItem::kTreble, &track, NoteOnOf(event)) < -6 ? below : others) += 1;
    }
    return below > others ? ClefItem::kBass : ClefItem::kTreble;
}

int StaffClef(const CMidiTrack& track) {
    const int clef = track.Settings().GetTrackClef();
    return clef != -1 ? clef : AutomaticClef(track);
}

} // namespace midi
