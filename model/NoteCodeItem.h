#pragma once

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// A slur mark carried by an imported note: the mark's type ("start" opens a
// slur, anything else ends one), a second text and the slur's number.
struct NoteSlurMark {
    std::int32_t reserved[5] = {};
    QString type;
    QString second;
    std::int32_t number = 0;
};

// One note of note entry: a typed note code, or a note read from a MusicXML file.
// Copied by value; owns its texts and lists.
struct NoteCodeItem {
    // 0 rest, 1..7 the scale step (movable do).
    std::int32_t step = 0;
    // The octave code: key = code × 12 + the step's offset, so code 5 holds key 60.
    std::int32_t octave = 5;
    // The duration code: 0 a 32nd, 1 a 16th, 2 an eighth, 3 a quarter, 4 a half,
    // 5 a dotted half, 6 a whole, more for longer typed notes; -1 unset.
    std::int32_t duration = -1;
    // 0 double flat, 1 flat, 2 none, 3 sharp, 4 double sharp.
    std::int32_t accidental = 2;
    std::int32_t ticks = 96;
    std::int32_t tie = 0;
    std::int32_t dots = 0;
    std::int32_t triplet = 0;
    std::int32_t chordMark = 0;
    // A marker that is not inserted as a note (bar line, chord bracket, dash).
    std::int32_t skip = 0;
    // Shown instead of the digit; empty for ordinary notes.
    QString text;
    std::int32_t reserved = 0;
    // Set by the MusicXML import when the file wrote the accidental.
    std::int32_t accidentalShown = 0;
    // The lyrics of an imported note: (verse number text, syllable) pairs.
    std::vector<std::pair<QString, QString>> lyrics;
    std::vector<NoteSlurMark> slurs;
};
