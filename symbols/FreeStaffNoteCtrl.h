#pragma once

#include "model/ScoreFont.h"
#include "model/SymbolBase.h"
#include "symbols/NewSymbolStyle.h"
#include "symbols/NoteRows.h"
#include "symbols/RecordSymbol.h"

#include <array>
#include <cstdint>
#include <vector>

// One note of a free staff-note group, as the builder edits it. Its text may
// also be the separator "分隔符", which ends a beam group and is no note; its
// duration may also be 6 (whole) or 7 (half).
struct StaffNoteRow : note_rows::NoteRowBase {
    // The default width the last measurement was given.
    std::int32_t baseWidth = 0;
    // 1: the note stands at the x of the note before it, in its chord.
    std::int32_t chord = 0;
    // 0 normal, 1 cross, 2 diamond.
    std::int32_t noteHead = 0;
    std::int32_t reserved12 = 0;
    // 1: this note draws the stem of its chord.
    std::int32_t stem = 1;
    // Stored, but a copy starts them afresh: nothing reads them.
    std::int32_t reserved24 = 1;
    std::int32_t reserved26 = 0;

    template <class Self>
    static auto Words(Self& row) {
        return std::array{&row.accidental, &row.octave,     &row.dots,       &row.duration,  &row.accidentalWidth,
                          &row.dotsWidth,  &row.baseWidth,  &row.textHeight, &row.cellWidth, &row.chord,
                          &row.noteHead,   &row.reserved12, &row.stem,       &row.reserved24, &row.reserved26};
    }
};

// A short passage of staff notation built by hand (symbol kind 21): its rows,
// the fonts that measure their texts and accidentals, and how the notes are
// drawn and sounded. A grace group is drawn smaller. Its beam groups come from
// the layout and are not stored.
class CFreeStaffNoteCtrl : public CRecordSymbol<CFreeStaffNoteCtrl> {
public:
    explicit CFreeStaffNoteCtrl(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows,
                                std::int32_t grace = 0, const NewSymbolStyle& style = {});

    // Colours both fonts too.
    void SetColor(std::uint32_t colour) override;
    // Turns the rows into beam groups and positions their notes, as every score
    // refresh asks; the groups are built by the staff-note layout, which is not
    // part of the program yet, so the rows stay as they are.
    void Layout(int) {}

    const std::vector<StaffNoteRow>& GetRows() const { return m_group.rows; }
    void InsertRow(int index, const StaffNoteRow& row) { note_rows::InsertRow(m_group.rows, index, row); }
    int DeleteRow(int index) { return note_rows::DeleteRow(m_group.rows, index); }

    // 1: all notes share the length of one note of an n-tuplet when they sound.
    std::int32_t GetTuplet() const { return m_group.words.tuplet; }
    void SetTuplet(std::int32_t tuplet) { m_group.words.tuplet = tuplet; }
    std::int32_t GetPlayBefore() const { return m_group.words.playBefore; }
    void SetPlayBefore(std::int32_t flag) { m_group.words.playBefore = flag; }
    std::int32_t GetCatalogueCode() const { return m_group.words.catalogueCode; }
    std::int32_t GetGrace() const { return m_flags.grace; }
    std::int32_t GetShortGrace() const { return m_flags.shortGrace; }
    void SetShortGrace(std::int32_t flag) { m_flags.shortGrace = flag; }
    // 1 stems up, 0 down.
    std::int32_t GetStemDirection() const { return m_flags.stemDirection; }
    void SetStemDirection(std::int32_t direction) { m_flags.stemDirection = direction; }
    // 1: pitched as written; 0: in the key of the measure that holds the tick.
    std::int32_t GetFixedKey() const { return m_flags.fixedKey; }
    void SetFixedKey(std::int32_t flag) { m_flags.fixedKey = flag; }
    const CScoreFont& GetTextFont() const { return m_group.textFont; }
    const CScoreFont& GetAccidentalFont() const { return m_group.accidentalFont; }

private:
    friend CRecordSymbol<CFreeStaffNoteCtrl>;

    // The words that close both records.
    struct Flags {
        std::int32_t grace = 0;
        std::int32_t shortGrace = 0;
        std::int32_t reserved8 = 0;
        std::int32_t stemDirection = 1;
        std::int32_t reserved10 = 0;
        std::int32_t reserved11 = -1;
        std::int32_t reserved12 = -1;
        std::int32_t fixedKey = 1;
        std::int32_t reserved14 = 0;

        template <class Self>
        static auto Words(Self& flags) {
            return std::array{&flags.grace,      &flags.shortGrace, &flags.reserved8,  &flags.stemDirection,
                              &flags.reserved10, &flags.reserved11, &flags.reserved12, &flags.fixedKey,
                              &flags.reserved14};
        }
    };

    // Both records hold every flag word, so that a pasted group sounds in the key
    // its original did.
    template <class Self, class Io>
    static void Fields(Self& self, Io& io) {
        note_rows::RowsFirstFields(self.m_group, io);
        symbol_record::WordFields(Flags::Words(self.m_flags), io);
    }
    void CopyClassFrom(const CFreeStaffNoteCtrl& source);

    note_rows::NoteGroup<StaffNoteRow> m_group;
    Flags m_flags;
};
