#pragma once

#include "fileio/MusicXmlQuarters.h"

#include <QString>

// The names a MusicXML document uses for note types, steps, accidentals and
// clefs, and what they mean to the import. Names are compared as exact texts.
namespace musicxml {

// A note type's length in quarter notes ("whole" 4 ... "128th" 1/32); 0 for a
// name outside the table.
Quarters TypeQuarters(const QString& type);
// The note-entry duration code of a type: "32nd" 0, "16th" 1, "eighth" 2,
// "quarter" 3, "half" 4, "whole" 6; -1 for any other name, the 64th and 128th
// included, which have no code.
int TypeDurationCode(const QString& type);
// "C" 1 ... "B" 7; 0 for any other name.
int StepOf(const QString& name);
// "flat-flat" 0, "flat" 1, "natural" 2, "sharp" 3, "double-sharp" 4; -1 for any other name.
int AccidentalOf(const QString& name);
// The clef kind of a sign on a line: G on 2 treble (0), F on 4 bass (1), C on 3
// alto (2), C on 4 tenor (3); -1 for every other pair.
int ClefKindOf(const QString& sign, int line);
// The syllables a lyric sings on one note across an elision, as one syllable of
// the verse: joined by a space, which the verse text keeps inside its syllable.
QString JoinElided(const QString& before, const QString& after);

} // namespace musicxml
