#pragma once

namespace midi {
class CMidiTrack;
class CNoteOnMessage;
} // namespace midi

// Where notes sit on a staff and how long their stems are, in staff positions:
// diatonic steps above the middle line (even on a line, odd in a space).

// The staff position of a note in a clef (0 treble, 1 bass, 2 alto, 3 tenor),
// on the letter the note's display key spells; 0 for another clef or no note. A
// rest (scale step 0) lies at -6, 0 or 6 by its octave. The track gives the
// transposition and, through its song's options, the spelling; it may be null.
int NoteStaffLine(int clef, const midi::CMidiTrack* track, const midi::CNoteOnMessage* note);

// Stem length in staff positions: 4 for grace notes (mode 1), else 7.
int StemLength(int mode);
