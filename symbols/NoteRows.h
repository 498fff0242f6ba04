#pragma once

#include "model/ScoreFont.h"
#include "symbols/NewSymbolDefaults.h"
#include "symbols/RecordFields.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

// The rows, leading words and fonts that both kinds of hand-built notes (the free
// note and the free staff-note group) keep, with the record fields they share.
namespace note_rows {

// What a note row of both kinds holds with the same meaning. A row type lists its
// stored words with a static Words(row), in record order; its text follows them
// in both records.
struct NoteRowBase {
    // 0 double flat, 1 flat, 2 none, 3 sharp, 4 double sharp.
    std::int32_t accidental = 2;
    // 0 to 2: three to one octaves up; 3 none; 4 to 6: one to three down.
    static constexpr std::int32_t kNoOctave = 3;
    std::int32_t octave = kNoOctave;
    std::int32_t dots = 0;
    // 0 quarter, 1 eighth, ... 5 hundred-twenty-eighth.
    std::int32_t duration = 0;
    // Measured in pixels when the notes are drawn; a cell set wider than its
    // content keeps its width.
    std::int32_t accidentalWidth = 0;
    std::int32_t dotsWidth = 0;
    std::int32_t textHeight = 0;
    std::int32_t cellWidth = 0;
    // The step: "1" to "7" or "C" to "B"; "0" or "O" a rest.
    QString text = QStringLiteral("1");

    // The scale step the text names, letters in either case: 1 to 7, 0 for a
    // rest, -1 for any other text (a blank, a separator).
    int GetStep() const;
};

// A row count and the rows, each its words and its text; the texts are UTF-16 in
// the file when `wide` is set. A count the stream cannot hold fails it before
// anything is allocated, and a failed stream ends the list; a stream that failed
// before the count leaves the rows as they were.
template <class Rows, class Io>
void RowFields(Rows& rows, Io& io, bool wide = false) {
    using Row = typename std::remove_const_t<Rows>::value_type;
    const auto rowFields = [&io, wide](auto& row) {
        symbol_record::WordFields(Row::Words(row), io);
        io.Text(row.text, wide);
    };
    if constexpr (Io::kReads) {
        std::int32_t count = 0;
        io.Int(count);
        if (!io.Good())
            return;
        // The smallest row is its words and the count of an empty text.
        constexpr auto kWords = std::tuple_size_v<decltype(Row::Words(std::declval<Row&>()))>;
        constexpr int kSmallestRow = 4 * static_cast<int>(kWords) + 4;
        std::vector<Row> read;
        if (io.CanHold(count, kSmallestRow)) {
            for (std::int32_t i = 0; i < count && io.Good(); ++i)
                rowFields(read.emplace_back());
        }
        rows = std::move(read);
    } else {
        io.Int(static_cast<std::int32_t>(rows.size()));
        for (const Row& row : rows)
            rowFields(row);
    }
}

// Inserts a copy before the index, clamped into the list, so that an index past
// the end appends.
template <class Row>
void InsertRow(std::vector<Row>& rows, int index, const Row& row) {
    const int at = std::clamp(index, 0, static_cast<int>(rows.size()));
    rows.insert(rows.begin() + at, row);
}

// 1 when the index named a row, which is removed; else 0.
template <class Row>
int DeleteRow(std::vector<Row>& rows, int index) {
    if (index < 0 || index >= static_cast<int>(rows.size()))
        return 0;
    rows.erase(rows.begin() + index);
    return 1;
}

// The six words that open the class part of both hand-built note symbols.
struct NoteGroupWords {
    // 1: the notes sound as one tuplet.
    std::int32_t tuplet = 0;
    std::int32_t reserved1 = 0;
    std::int32_t reserved2 = 0;
    // 1: the notes sound so that the last one ends at the symbol's tick.
    std::int32_t playBefore = 0;
    std::int32_t reserved3 = 0;
    std::int32_t catalogueCode = 0;

    template <class Self>
    static auto Words(Self& group) {
        return std::array{&group.tuplet,     &group.reserved1, &group.reserved2,
                          &group.playBefore, &group.reserved3, &group.catalogueCode};
    }
};

// What both hand-built note symbols keep: the leading words, the rows, and the
// fonts that measure the row texts and the accidentals (the glyph painter's
// initial ones for new symbols).
template <class Row>
struct NoteGroup {
    NoteGroupWords words;
    std::vector<Row> rows;
    CScoreFont textFont = MakePlainFont(CScoreFont::DefaultNumberedFace(), 18, 1.0f);
    CScoreFont accidentalFont = MakePlainFont(new_symbol::SymbolFace(), 16, 1.0f);
};

// The words, the rows with code-page texts, then both fonts: the staff-note
// group's layout, and the free note's in the clipboard and in older files.
template <class Group, class Io>
void RowsFirstFields(Group& group, Io& io) {
    symbol_record::WordFields(NoteGroupWords::Words(group.words), io);
    RowFields(group.rows, io);
    io.Font(group.textFont);
    io.Font(group.accidentalFont);
}

} // namespace note_rows
