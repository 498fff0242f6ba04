#pragma once

#include <QPoint>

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

// The accidental (a CNoteOnMessage::Accidental) written before the note on the
// staff, whose key signature is the note's display key; -1 for none. The
// note's accidental tells how its degree departs from the key, the staff's how
// its letter departs from C: F natural, the flat seventh of G major, takes a
// natural sign. A degree of the key takes none unless every accidental of the
// note is shown, and then the key's own.
int StaffAccidental(const midi::CNoteOnMessage& note);

// Stem length in staff positions: 4 for grace notes (mode 1), else 7.
int StemLength(int mode);

// The head glyph of a head type (0 by value code: 250 for the half values 3 to
// 5, 119 for a whole note, else 207; 1 a cross, 2 a diamond, another type 207).
int NoteheadGlyph(int headType, int value);
// How far a head glyph is moved for its stem's side (stemUp: the stem on the
// right).
QPoint NoteheadOffset(int glyph, bool stemUp);
