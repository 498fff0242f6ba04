#pragma once

#include "model/TimeGrid.h"

class CClef;
class CNotationPainter;
class CSymbolRow;

namespace gdi {
class CDcState;
}
namespace midi {
class CMidiTrack;
}

// The staff-font glyph of a clef kind and how many line gaps below the middle
// line its reference point stands (negative: above); an unknown kind draws the
// treble clef on the middle line.
struct ClefGlyph {
    int code;
    int gapsDown;
};
ClefGlyph ClefGlyphOf(int clef);

// Draws the clef glyph where a track's clef changes at a measure: in the small
// staff font (two thirds of the staff's start clef) and the track's note colour, 32 pixels left of the measure, in the space
// at the end of the measure before. Nothing where the list has no change, at
// the row's first bar (the row's start draws its clef), or without a row (the
// scroll view) at the grid's origin measure, whose x the scale gives. y is the
// staff's middle line.
void DrawClefChange(CNotationPainter& painter, gdi::CDcState* dc, const CClef& clefs, int measure, int y,
                    const midi::CMidiTrack& track, const CSymbolRow* row, const GridXScale& scale);
