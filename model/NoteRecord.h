#pragma once

#include "model/NoteCodeItem.h"

#include <array>
#include <functional>

namespace midi {
class CMidiTrack;
}

// A length times 1.5 with one dot and 1.75 with two, truncated; other dot counts
// leave it.
int DottedTicks(int ticks, int dots);

// The length in ticks of a note-entry duration code (0 a 32nd, 1 a 16th, 2 an
// eighth, 3 a quarter, 4 a half, 5 a dotted half, 6 a whole; 7 to 12 are typed
// notes lengthened by dashes, code - 2 quarters) at the ticks per quarter, with
// its dots. Code -1 stands for the note-input duration, a code of the same kind;
// any other code gives one quarter.
int InputDurationTicks(int code, int dots, int ticksPerQuarter, int inputDuration);

// The length of a triplet note of codes 1 to 4 (a sixteenth to a half triplet)
// from the song's four triplet lengths; -1 for any other code.
int TripletCodeTicks(int code, const std::array<int, 4>& tripletLengths);

// The length of one note of an n-tuplet of the value (0 a half up to 5 a
// thirty-second; others a quarter's factor) over a base length: base times the
// n-tuplet's factor over n, then scaled to the value and truncated.
int CalcTupletNoteTicks(int value, int n, int base);

// The velocity a new note takes on a beat of its measure (0 the first), as the
// note-input state gives it.
using BeatVelocity = std::function<int(int beat)>;

// The key an imported note is written at: its step, octave code and accidental,
// with the alteration the key signature gives its step in the clef.
int PitchFromNoteRecord(const NoteCodeItem& item, int key, int clef);

// Inserts the note an imported note record describes into the track at the tick,
// with its note off, and hands its lyrics and slur marks to the track. The key
// signature is the bar grid's at the tick; the velocity is the one of the tick's
// beat; the note sounds the given semitones above the key the record writes. A
// rest (step 0) inserts nothing. As for notes typed in, the caller moves
// the note-input cursor to the tick and sets triplet input as the item says. A
// caller that inserts many notes may leave the track's normalisation to one call
// at its end.
enum class NoteRecordPairing { kNormalize, kLeaveToCaller };
void InsertNoteRecord(midi::CMidiTrack& track, int tick, const NoteCodeItem& item, int clef,
                      const BeatVelocity& velocity, NoteRecordPairing pairing = NoteRecordPairing::kNormalize,
                      int transpose = 0);
