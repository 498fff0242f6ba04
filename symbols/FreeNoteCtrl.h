#pragma once

#include "model/ScoreFont.h"
#include "model/SymbolBase.h"
#include "symbols/NewSymbolStyle.h"
#include "symbols/NoteRows.h"
#include "symbols/RecordSymbol.h"

#include <array>
#include <cstdint>
#include <vector>

// One note of a free note: its text (normally a digit 1 to 7, or 0 for a rest)
// with an accidental before it, octave dots, augmentation dots after it and one
// duration line under it per halving of the quarter note.
struct FreeNoteRow : note_rows::NoteRowBase {
    // The measured width of the text plus 2.
    std::int32_t textWidth = 0;
    // 3 when a typed triplet note made the row, else 0; only the preview of
    // typed codes draws it, so records neither store nor read it.
    std::int32_t tuplet = 0;

    template <class Self>
    static auto Words(Self& row) {
        return std::array{&row.accidental, &row.octave,    &row.dots,       &row.duration, &row.accidentalWidth,
                          &row.dotsWidth,  &row.textWidth, &row.textHeight, &row.cellWidth};
    }
};

// A short group of numbered-notation notes built by hand (symbol kind 7): its
// rows, the fonts of their texts and accidentals, and whether the group sounds
// as a tuplet and before or from the symbol's tick. The base's second reserved
// word is its auto-position flag.
class CFreeNoteCtrl : public CRecordSymbol<CFreeNoteCtrl> {
public:
    explicit CFreeNoteCtrl(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows,
                           const NewSymbolStyle& style = {});

    // Colours the texts too.
    void SetColor(std::uint32_t colour) override;
    // The scene's builder dialog; 0 when it was cancelled.
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;

    const std::vector<FreeNoteRow>& GetRows() const { return m_group.rows; }
    void ClearRows() { m_group.rows.clear(); }
    void InsertRow(int index, const FreeNoteRow& row) { note_rows::InsertRow(m_group.rows, index, row); }
    int DeleteRow(int index) { return note_rows::DeleteRow(m_group.rows, index); }

    // A flag of magnitude 100000 or more, as damaged records hold, counts as 0.
    std::int32_t GetTuplet() const;
    void SetTuplet(std::int32_t tuplet);
    std::int32_t GetSoundBefore() const { return m_group.words.playBefore; }
    void SetSoundBefore(std::int32_t flag) { m_group.words.playBefore = flag; }
    std::int32_t GetCatalogueCode() const { return m_group.words.catalogueCode; }
    // The text font's colour word is the colour of the texts.
    const CScoreFont& GetTextFont() const { return m_group.textFont; }
    CScoreFont* GetTrackWideFont() override { return &m_group.textFont; }
    const CScoreFont& GetAccidentalFont() const { return m_group.accidentalFont; }
    // Both fonts at once, as the builder chooses them.
    void SetFonts(const CScoreFont& text, const CScoreFont& accidental);

private:
    friend CRecordSymbol<CFreeNoteCtrl>;

    // From this version on the file holds the fonts before the rows, and the row
    // texts as UTF-16 when the text font asks for it.
    static constexpr int kFontsFirstVersion = 961;

    // The clipboard keeps the older layout.
    template <class Self, class Io>
    static void Fields(Self& self, Io& io) {
        if constexpr (Io::kFile) {
            if (io.Holds(kFontsFirstVersion)) {
                symbol_record::WordFields(note_rows::NoteGroupWords::Words(self.m_group.words), io);
                io.Font(self.m_group.textFont);
                io.Font(self.m_group.accidentalFont);
                note_rows::RowFields(self.m_group.rows, io, self.m_group.textFont.IsKoreanFont(io.Context().version));
                return;
            }
        }
        note_rows::RowsFirstFields(self.m_group, io);
    }
    void CopyClassFrom(const CFreeNoteCtrl& source);

    note_rows::NoteGroup<FreeNoteRow> m_group;
};
