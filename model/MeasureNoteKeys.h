#pragma once

#include "model/SongOptions.h"

namespace midi {
class CMidiTrack;
class CNoteOnMessage;
} // namespace midi

// The keys a note of a track takes from the measure it stands in: the key it is
// entered in (the bar grid's), the track's key shift, the key its notation is
// written in (the transposed one when the song shows transposing tracks as
// written) and the octave the transposition moves it by.
struct MeasureNoteKeys {
    int entry = 0;
    int shift = 0;
    int display = 0;
    int octaveCorrection = 0;

    // All 0 for a track without a song.
    static MeasureNoteKeys Of(const midi::CMidiTrack& track, int measure);
    // The keys of the measure that the note at the tick is placed in (the
    // nearest grid point's).
    static MeasureNoteKeys AtTick(const midi::CMidiTrack& track, int tick);

    // Gives the note these keys as they are; its notation is taken to be
    // written in them.
    void Assign(midi::CNoteOnMessage& note) const;
    // Gives the note these keys. A note whose notation was written in another
    // key (read from a file before the grid had its keys, pasted or moved into
    // a measure of another key) is spelled again from its pitch, so that it
    // shows its degree in this one; else its notation stays as entered.
    void Place(midi::CNoteOnMessage& note, PitchSpelling spelling) const;
};
