#include "symbols/NoteCodeRows.h"

#include <array>
#include <utility>

namespace {

// The octave column of a row, three octaves up to three down, and the octave
// codes they stand for; a column outside these is the middle octave.
constexpr std::array<std::int32_t, 7> kColumnOctaves = {8, 7, 6, 5, 4, 3, 2};
constexpr std::int32_t kMiddleColumn = 3;
constexpr std::int32_t kMiddleOctaveCode = 5;

std::int32_t OctaveToColumn(std::int32_t octave) {
    for (std::size_t column = 0; column < kColumnOctaves.size(); ++column) {
        if (kColumnOctaves[column] == octave)
            return static_cast<std::int32_t>(column);
    }
    return kMiddleColumn;
}

// A column outside the seven is the middle octave.
std::int32_t ColumnOctave(std::int32_t column) {
    if (column < 0 || column >= static_cast<std::int32_t>(kColumnOctaves.size()))
        return kMiddleOctaveCode;
    return kColumnOctaves[static_cast<std::size_t>(column)];
}

// Column 7, which no row offers, is read as one octave further down than 6.
std::int32_t ColumnToOctave(std::int32_t column) { return column == 7 ? 1 : ColumnOctave(column); }

// What a row's duration sounds as: its duration code in typed entry's scale
// and its length in quarters. Typed entry has no code below a sixteenth, so
// the 64th and 128th take the sixteenth's; 6 and 7 are the staff rows' whole
// and half notes.
struct RowValue {
    std::int32_t code;
    double quarters;
};
constexpr std::array<RowValue, 8> kRowValues = {{{3, 1.0},
                                                 {2, 0.5},
                                                 {1, 0.25},
                                                 {0, 0.125},
                                                 {1, 0.0625},
                                                 {1, 0.03125},
                                                 {6, 4.0},
                                                 {4, 2.0}}};
// A duration outside the table sounds as a quarter, with the sixteenth's code
// as typed entry falls back to.
constexpr RowValue kOtherValue = {1, 1.0};

RowValue ValueOf(std::int32_t duration) {
    if (duration < 0 || duration >= static_cast<std::int32_t>(kRowValues.size()))
        return kOtherValue;
    return kRowValues[static_cast<std::size_t>(duration)];
}

int RowNoteTicks(std::int32_t duration, std::int32_t dots, int ticksPerQuarter) {
    const int ticks = static_cast<int>(ticksPerQuarter * ValueOf(duration).quarters);
    if (dots == 1)
        return static_cast<int>(ticks * 1.5);
    if (dots == 2)
        return static_cast<int>(ticks * 1.75);
    return ticks;
}

// Free rows have no whole or half notes: their durations stop at the 128th.
constexpr std::int32_t kFreeRowDurations = 6;

std::int32_t FreeRowDuration(std::int32_t duration) { return duration < kFreeRowDurations ? duration : -1; }

template <class Row, class Duration>
int RowsToNoteCodeItems(const std::vector<Row>& rows, std::vector<NoteCodeItem>& items, int ticksPerQuarter,
                        Duration durationOf) {
    items.clear();
    for (const Row& row : rows) {
        const int step = row.GetStep();
        if (step < 0)
            continue;
        const std::int32_t duration = durationOf(row.duration);
        NoteCodeItem& item = items.emplace_back();
        item.step = step;
        item.accidental = row.accidental;
        item.octave = ColumnOctave(row.octave);
        item.dots = row.dots;
        item.duration = ValueOf(duration).code;
        item.ticks = RowNoteTicks(duration, row.dots, ticksPerQuarter);
    }
    return static_cast<int>(items.size());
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

int FreeNoteRowTicks(const FreeNoteRow& row, int ticksPerQuarter) {
    return RowNoteTicks(FreeRowDuration(row.duration), row.dots, ticksPerQuarter);
}

int FreeNoteRowsToNoteCodeItems(const std::vector<FreeNoteRow>& rows, std::vector<NoteCodeItem>& items,
                                int ticksPerQuarter) {
    return RowsToNoteCodeItems(rows, items, ticksPerQuarter, FreeRowDuration);
}

int StaffNoteRowsToNoteCodeItems(const std::vector<StaffNoteRow>& rows, std::vector<NoteCodeItem>& items,
                                 int ticksPerQuarter) {
    return RowsToNoteCodeItems(rows, items, ticksPerQuarter, [](std::int32_t duration) { return duration; });
}
