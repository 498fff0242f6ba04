#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace nvtest {

// The pages of the glyph-sheet window, drawn through the glyph painter.

// Every code of every music face in a grid labelled by face and code.
QImage DrawGlyphCodesPage();

// Engraved elements: bar lines with repeat dots and marks, staff starts of the
// five clefs in every key, heads, rests, ledger lines, dots, accidentals and
// flags, slurs, ties, tuplet arcs, beams, system brackets, key marks and time
// signatures. The painter is given a song of its own for the length of the
// drawing and left without one afterwards.
QImage DrawEngravingPage();

// The named bands of the engraving page, top to bottom.
struct SheetSection {
    QString name;
    QRect area;
};
std::vector<SheetSection> EngravingSections();

} // namespace nvtest
