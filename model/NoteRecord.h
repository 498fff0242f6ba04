#pragma once

#include "model/NoteCodeItem.h"

namespace midi {
class CMidiTrack;
}

// A length times 1.5 with one dot and 1.75 with two, truncated; other dot counts
// leave it.
int DottedTicks(int ticks, int dots);

// The length in ticks of a note-entry duration code (0 a 32nd, 1 a 16th, 2 an
// eighth, 3 a quarter, 4 a half, 5 a dotted half, 6 a whole) at the ticks per
// quarter, with its dots. Code -1 stands
// for the note-input duration; any other code gives one quarter.
int InputDurationTicks(int code, int dots, int ticksPerQuarter);

// The key an imported note is written at: its step, octave code and accidental,
// with the alteration the key signature gives its step in the clef.
int PitchFromNoteRecord(const NoteCodeItem& item, int key, int clef);

// Inserts the note an imported note record describes into the track at the tick,
// with its note off, and hands its lyrics and slur marks to the track. The key
// signature is the bar grid's at the tick; the velocity comes from the velocity
// table by the tick's beat. A rest (step 0) inserts nothing. The cursor tick and
// the triplet input follow the item, as for notes typed in. A caller that inserts
// many notes may leave the track's normalisation to one call at its end.
enum class NoteRecordPairing { kNormalize, kLeaveToCaller };
void InsertNoteRecord(midi::CMidiTrack& track, int tick, const NoteCodeItem& item, int clef,
                      NoteRecordPairing pairing = NoteRecordPairing::kNormalize);
