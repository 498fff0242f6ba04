#pragma once

#include <QString>

// The duration pattern of the MIDI keyboard window: the note code of an input
// duration, its dots and the triplet flag, with "G" standing for the note
// ("E" .. "G---", then "." or "..", then "S").
namespace duration_pattern {

// Input durations 0..6 (a thirty-second to a whole) with 0, 1 or 2 dots. A
// dot after a dash would make a dotted quarter of the note, so a dotted note
// longer than a quarter is written as whole beats of dashes and, when its
// length is no whole number of beats, the rest tied before them: a dotted
// half is "G--", a double-dotted half "T+G--" (an eighth and three beats).
QString Make(int duration, int dots, bool triplet);

// The code that enters a note (or with "0", a rest) of the pattern: each tied
// part of the pattern after the note's own code.
QString NoteCode(const QString& note, const QString& pattern);

} // namespace duration_pattern
