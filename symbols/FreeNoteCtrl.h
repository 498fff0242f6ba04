#pragma once

#include "model/ScoreFont.h"
#include "model/SymbolBase.h"
#include "symbols/NoteRows.h"
#include "symbols/RecordSymbol.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <vector>

// One note of a free note: its text (normally a digit 1 to 7, or 0 for a rest)
// with an accidental before it, octave dots, augmentation dots after it and one
// duration line under it per halving of the quarter note.
struct FreeNoteRow : symrecord::NoteRowBase {
    // The measured width of the text plus 2.
    std::int32_t textWidth = 0;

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
    explicit CFreeNoteCtrl(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows);

    // Colours the texts too.
    void SetColor(std::uint32_t colour) override;

    const std::vector<FreeNoteRow>& GetRows() const { return m_group.rows; }
    void InsertRow(int index, const FreeNoteRow& row) { symrecord::InsertRow(m_group.rows, index, row); }
    int DeleteRow(int index) { return symrecord::DeleteRow(m_group.rows, index); }

    // A flag of magnitude 100000 or more, as damaged records hold, counts as 0.
    std::int32_t GetTuplet() const;
    void SetTuplet(std::int32_t tuplet);
    std::int32_t GetSoundBefore() const { return m_group.words.playBefore; }
    void SetSoundBefore(std::int32_t flag) { m_group.words.playBefore = flag; }
    std::int32_t GetCatalogueCode() const { return m_group.words.catalogueCode; }
    // The text font's colour word is the colour of the texts.
    const CScoreFont& GetTextFont() const { return m_group.textFont; }
    const CScoreFont& GetAccidentalFont() const { return m_group.accidentalFont; }

private:
    friend class CRecordSymbol<CFreeNoteCtrl>;

    void WriteClassPart(std::ostream& os) const;
    void ReadClassPart(std::istream& is);
    void WriteClassToMemory(midi::MutableBytes buffer, int& offset) const { m_group.WriteToBuffer(buffer, offset); }
    void ReadClassFromMemory(midi::ConstBytes buffer, int& offset) { m_group.ReadFromBuffer(buffer, offset); }
    int GetClassMemorySize() const { return m_group.MemorySize(); }
    void CopyClassFrom(const CFreeNoteCtrl& source);

    symrecord::NoteGroup<FreeNoteRow> m_group;
};
