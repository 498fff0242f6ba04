#pragma once

#include <QPoint>

class CSymbolRow;
struct TripletGroup;
namespace midi {
class CMidiTrack;
}

// Where the parts of drawn notes stand, for the rows and the symbols placed at notes.

// The staff steps a beam spans on a row of the kind: 4 numbered notation, else 7.
inline int GetRowKindSpan(int kind) { return kind == 1 ? 4 : 7; }
// The dots above the digit of the track's event: its octave above octave 5,
// 0 for event -1 and for an event that is no note on. Raises
// std::out_of_range for another index outside the edit list.
int GetHighOctaveDots(const midi::CMidiTrack& track, int eventIndex);
// The base y of the track's row of a kind (1 numbered notation, 2 staff): in
// the row when one is given, else where the scroll view laid the track out.
int GetRowBaseY(const midi::CMidiTrack& track, int kind, const CSymbolRow* row);
// Where the head glyph of an analysed note stands against its x and staff
// line: of the entry's lowest note with the stem up (first), else of its
// top chord member; {0, 0} for a note without an event. The head follows
// the entry's draw code (the note model keeps no head type). Raises
// std::out_of_range for indexes outside the analysis.
QPoint GetNoteGlyphPos(const midi::CMidiTrack& track, int measure, int beat, int entry, bool first);
// The same for the lowest (first) or top note of one slot of a triplet
// group, by the group's head kind; {0, 0} for an empty slot. Raises
// std::out_of_range for a slot past the third.
QPoint GetBeamGroupEndPos(const TripletGroup& group, int voice, bool first);
