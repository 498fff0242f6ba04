/*
 * Works out the keys for a measure or a tick of a track from the song's bar grid and the track's
 * transposition, and hands them to notes.
 */
#include "model/MeasureNoteKeys.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"

MeasureNoteKeys MeasureNoteKeys::Of(const midi::CMidiTrack& track, int measure) {
    const CMusicScore* song = track.GetSong();
    if (song == nullptr)
        return {};
    const CTrackTranspose& transpose = track.GetTranspose();
    MeasureNoteKeys keys;
    keys.entry = song->GetMeasureInfo().GetKey(measure);
    keys.shift = transpose.GetKeyShift();
    // Without transposed display the notation uses the entry key, even on a track that transposes.
    keys.display = song->GetOptions().transposedDisplay ? transpose.TransposeKey(keys.entry) : keys.entry;
    keys.octaveCorrection = transpose.GetOctaveCorrection(keys.entry, keys.shift);
    return keys;
}

MeasureNoteKeys MeasureNoteKeys::AtTick(const midi::CMidiTrack& track, int tick) {
    const CMusicScore* song = track.GetSong();
    if (song == nullptr)
        return {};
    int measure = 0;
    int beat = 0;
    int split = 0;
    // Rounding to the nearest point means that a tick just before a bar line can take the keys of
    // the next measure.
    TickToMeasureBeatStep(song->GetMeasureInfo(), tick, GridRounding::kNearest, measure, beat, split);
    return Of(track, measure);
}

void MeasureNoteKeys::Assign(midi::CNoteOnMessage& note) const {
    note.SetEntryKey(entry);
    note.SetKeyShift(shift);
    note.SetDisplayKey(display);
    note.SetOctaveCorrection(octaveCorrection);
}

void MeasureNoteKeys::Place(midi::CNoteOnMessage& note, PitchSpelling spelling) const {
    // Must be asked before Assign, which overwrites the note's display key and would make this
    // false each time.
    const bool writtenElsewhere = note.GetDisplayKey() != display;
    Assign(note);
    if (writtenElsewhere)
        note.UpdateNotationFromPitch(display, spelling);
}
