#pragma once

#include "model/FileOperater.h"
#include "model/RecordIo.h"
#include "model/ScoreFont.h"
#include "symbols/NewSymbolDefaults.h"
#include "symbols/RecordSymbol.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

namespace symrecord {

// What a note row of both kinds of hand-built notes holds with the same meaning.
// A row type lists its stored words with a static Words(row), in record order;
// its text follows them in both records.
struct NoteRowBase {
    // 0 double flat, 1 flat, 2 none, 3 sharp, 4 double sharp.
    std::int32_t accidental = 2;
    // 0 to 2: three to one octaves up; 3 none; 4 to 6: one to three down.
    std::int32_t octave = 3;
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
};

// A row count and the rows; texts in the file are UTF-16 when `wide` is set.
template <class Row>
void WriteRows(std::ostream& os, const std::vector<Row>& rows, bool wide) {
    midi::CFileOperater::WriteInt32(os, static_cast<std::int32_t>(rows.size()));
    for (const Row& row : rows) {
        WriteWords(os, Row::Words(row));
        midi::CFileOperater::WriteString(os, row.text, wide);
    }
}

// A count the stream cannot hold fails the stream before anything is allocated,
// and a failed stream ends the list.
template <class Row>
std::vector<Row> ReadRows(std::istream& is, bool wide) {
    std::int32_t count = 0;
    midi::CFileOperater::ReadInt32(is, count);
    std::vector<Row> rows;
    // The smallest row is its words and the count of an empty text.
    if (!is || !midi::CFileOperater::CountFits(is, static_cast<std::uint32_t>(count), kWordBytes<Row> + 4))
        return rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count && is; ++i) {
        Row& row = rows.emplace_back();
        ReadWords(is, Row::Words(row));
        row.text = midi::CFileOperater::ReadString(is, wide);
    }
    return rows;
}

// The memory form: a row count, then each row with its text in the code page.
template <class Row>
int RowsMemorySize(const std::vector<Row>& rows) {
    int size = 4;
    for (const Row& row : rows)
        size += kWordBytes<Row> + midi::CFileOperater::GetAnsiRecordSize(row.text);
    return size;
}

template <class Row>
void WriteRowsToBuffer(midi::MutableBytes buffer, int& offset, const std::vector<Row>& rows) {
    midi::record::WriteLE32(buffer, offset, static_cast<std::int32_t>(rows.size()));
    for (const Row& row : rows) {
        WriteWordsToBuffer(buffer, offset, Row::Words(row));
        midi::CFileOperater::WriteStringToBuffer(buffer, offset, row.text, false);
    }
}

// Rows are added one by one, so that a damaged count runs into the buffer's end
// (which raises CTextError) instead of sizing an allocation.
template <class Row>
std::vector<Row> ReadRowsFromBuffer(midi::ConstBytes buffer, int& offset) {
    const std::int32_t count = midi::record::ReadLE32(buffer, offset);
    std::vector<Row> rows;
    for (std::int32_t i = 0; i < count; ++i) {
        Row& row = rows.emplace_back();
        ReadWordsFromBuffer(buffer, offset, Row::Words(row));
        row.text = midi::CFileOperater::ReadStringFromBuffer(buffer, offset, false);
    }
    return rows;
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

// What both hand-built note symbols keep, with the record forms they share: the
// leading words, the rows, and the fonts that measure the row texts and the
// accidentals (the glyph painter's initial ones for new symbols).
template <class Row>
struct NoteGroup {
    NoteGroupWords words;
    std::vector<Row> rows;
    CScoreFont textFont = MakePlainFont(CScoreFont::DefaultNumberedFace(), 18, 1.0f);
    CScoreFont accidentalFont = MakePlainFont(new_symbol::SymbolFace(), 16, 1.0f);

    // The words, the rows with code-page texts, then both fonts.
    void WriteRowsFirst(std::ostream& os) const {
        WriteWords(os, NoteGroupWords::Words(words));
        WriteRows(os, rows, false);
        textFont.Write(os);
        accidentalFont.Write(os);
    }

    void ReadRowsFirst(std::istream& is) {
        ReadWords(is, NoteGroupWords::Words(words));
        rows = ReadRows<Row>(is, false);
        if (!is)
            return;
        textFont.Read(is);
        accidentalFont.Read(is);
    }

    // The memory form, in the same order, with the fonts' 116-byte records.
    int MemorySize() const {
        return kWordBytes<NoteGroupWords> + RowsMemorySize(rows) + 2 * CScoreFont::GetBufferSize();
    }

    void WriteToBuffer(midi::MutableBytes buffer, int& offset) const {
        WriteWordsToBuffer(buffer, offset, NoteGroupWords::Words(words));
        WriteRowsToBuffer(buffer, offset, rows);
        textFont.WriteToBuffer(buffer, offset);
        accidentalFont.WriteToBuffer(buffer, offset);
    }

    void ReadFromBuffer(midi::ConstBytes buffer, int& offset) {
        ReadWordsFromBuffer(buffer, offset, NoteGroupWords::Words(words));
        rows = ReadRowsFromBuffer<Row>(buffer, offset);
        textFont.ReadFromBuffer(buffer, offset);
        accidentalFont.ReadFromBuffer(buffer, offset);
    }
};

} // namespace symrecord
