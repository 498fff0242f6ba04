#pragma once

#include <QString>

#include <map>

// What a computer key plays on the on-screen piano: a semitone 0..11 (-1 plays
// nothing) in an octave relative to the chosen one, and the key's name.
struct PianoKeyMapEntry {
    int semitone = -1;
    int octave = 0;
    QString name;
};

// Keys are Qt::Key values, or'ed with Qt::KeypadModifier for the numeric pad.
using PianoKeyMap = std::map<int, PianoKeyMapEntry>;

// The three layouts: 0 white keys on four rows, 1 white keys on the letter
// rows with the black keys on the row above, 2 white keys arranged for a
// notebook's keyboard. Each maps the navigation and numeric-pad keys too.
enum class PianoKeyLayout { kDefault = 0, kTwoRow = 1, kNotebook = 2 };
PianoKeyMap MakePianoKeyMap(PianoKeyLayout layout);
