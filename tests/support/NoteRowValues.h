#pragma once

#include <QString>

namespace nvtest {

// A note row of either hand-built kind (free note, staff note) with the values
// a builder dialog sets: its text, accidental, octave column, augmentation
// dots, duration and cell width.
template <class Row>
Row NoteRowOf(const char* text, int accidental, int octave, int dots, int duration, int cellWidth = 0) {
    Row row;
    row.text = QString::fromUtf8(text);
    row.accidental = accidental;
    row.octave = octave;
    row.dots = dots;
    row.duration = duration;
    row.cellWidth = cellWidth;
    return row;
}

} // namespace nvtest
