#include "symbols/NoteCodeRows.h"

#include <array>
#include <utility>

namespace {

// The octave column of a row, three octaves up to three down, and the octave
// codes they stand for; a column outside these is the middle octave.
constexpr std::array<std::int32_t, 7> kColumnOctaves = {8, 7, 6, 5, 4, 3, 2};
constexpr std::int32_t kMiddleColumn = 3;
constexpr std::int32_t kMiddleOctave = 5;

std::int32_t OctaveToColumn(std::int32_t octave) {
    for (std::size_t column = 0; column < kColumnOctaves.size(); ++column) {
        if (kColumnOctaves[column] == octave)
            return static_cast<std::int32_t>(column);
    }
    return kMiddleColumn;
}

// Column 7, which no row offers, is read as one octave further down than 6.
std::int32_t ColumnToOctave(std::int32_t column) {
    if (column == 7)
        return 1;
    if (column < 0 || column >= static_cast<std::int32_t>(kColumnOctaves.size()))
        return kMiddleOctave;
    return kColumnOctaves[static_cast<std::size_t>(column)];
}

// What both kinds of rows carry over into a record.
NoteCodeItem FromRow(const note_rows::NoteRowBase& row) {
    NoteCodeItem item;
    item.accidental = row.accidental;
    item.octave = ColumnToOctave(row.octave);
    item.dots = row.dots;
    item.step = row.GetStep();
    item.text = row.text;
    return item;
}

} // namespace

FreeNoteRow NoteCodeItemToFreeNoteRow(const NoteCodeItem& item) {
    FreeNoteRow row;
    row.accidental = item.accidental;
    row.octave = OctaveToColumn(item.octave);
    row.dots = item.dots;
    // One line under an eighth, two under a sixteenth, three under a 32nd.
    row.duration = item.duration >= 0 && item.duration <= 2 ? 3 - item.duration : 0;
    row.accidentalWidth = 8;
    row.dotsWidth = 10;
    row.textWidth = 10;
    row.textHeight = 18;
    row.cellWidth = 12;
    row.tuplet = item.triplet != 0 ? 3 : 0;
    row.text = item.text.isEmpty() ? QString::number(item.step) : item.text;
    return row;
}

FreeNoteRow NoteCodeItemToBuilderRow(const NoteCodeItem& item) {
    // Duration codes 0 (a 32nd), 1, 2 (an eighth), then 9 and 10 (a 64th and a
    // 128th); longer notes have no line.
    constexpr std::array<std::pair<std::int32_t, std::int32_t>, 5> kLines = {{{0, 3}, {1, 2}, {2, 1}, {9, 4}, {10, 5}}};
    FreeNoteRow row;
    row.text = QString::number(item.step);
    row.accidental = item.accidental;
    row.octave = 8 - item.octave;
    row.dots = item.dots;
    row.duration = 0;
    for (const auto& [code, lines] : kLines) {
        if (item.duration == code)
            row.duration = lines;
    }
    row.tuplet = item.triplet;
    row.accidentalWidth = 10;
    row.dotsWidth = 10;
    row.textWidth = 12;
    row.cellWidth = 12;
    return row;
}

NoteCodeItem FreeNoteRowToNoteCodeItem(const FreeNoteRow& row) {
    NoteCodeItem item = FromRow(row);
    item.duration = row.duration;
    return item;
}

NoteCodeItem StaffNoteRowToNoteCodeItem(const StaffNoteRow& row) {
    NoteCodeItem item = FromRow(row);
    item.duration = row.duration == 7 ? 1 : row.duration;
    return item;
}

NoteCodeItem OrnamentNoteToNoteCodeItem(const GraceNoteEntry& note,
                                        const std::function<int(const NoteCodeItem&)>& lengthOf) {
    NoteCodeItem item;
    item.accidental = note.accidental;
    item.octave = note.octave + 2;
    const int kind = note.durationCode;
    item.duration = kind == 0 || kind == 2 || kind == 3 ? kind : 1;
    item.dots = 0;
    item.step = note.step + 1;
    item.ticks = lengthOf(item);
    return item;
}
