#pragma once

#include "model/NoteCodeItem.h"

#include <QChar>

// The character classes of typed note codes. Letters are matched in upper case,
// as the keyboard window delivers them, but for the flat prefix, which codes
// built from played keys spell as "b". A character outside ASCII is never
// anything but a text note.

// What a character starts: the digits 0 to 7 give themselves, a blank 8, a text
// note ("x", "X" or a character above U+0100) 9, the bar line 10, a chord
// bracket 12; -1 for anything else.
int NoteCodeItemClass(QChar c);
// The accidental code a prefix sets: "v" 0, "B" or "b" 1, "#" 3; -1 for none.
int NoteCodeAccidentalPrefix(QChar c);
// The duration a letter gives pending notes: "E" 0, "F" 1, "T" 2, "-" 3, "." 7,
// "S" 8, "W" 9, "Q" 10; -1 for no duration letter.
int NoteCodeDurationIndex(QChar c);
// The digits 0 to 7; -1 for any other character.
int NoteCodeStepIndex(QChar c);
// The digits 0 to 8 give themselves, "-" 9, anything else 0.
int NoteCodeDashIndex(QChar c);
// The comma 0 (an octave down), the apostrophe 1 (up); -1 for anything else.
int NoteCodeOctaveMark(QChar c);
bool IsNoteCodeTie(QChar c);
bool IsNoteCodeDot(QChar c);
bool IsNoteCodeTriplet(QChar c);
// Equal accidental, step and octave.
bool IsSameNoteCodePitch(const NoteCodeItem& a, const NoteCodeItem& b);
