#pragma once

#include "model/ScoreFont.h"
#include "model/SymbolBase.h"
#include "symbols/NewSymbolStyle.h"
#include "symbols/RecordFields.h"
#include "symbols/RecordSymbol.h"

#include <array>
#include <cstdint>

// One grace note of an ornament.
struct GraceNoteEntry {
    // 0 to 6 for the digits 1 to 7.
    std::int32_t step = 0;
    // 0 double flat, 1 flat, 2 none, 3 sharp, 4 double sharp.
    std::int32_t accidental = 2;
    // 0 to 6; 3 is the middle octave, 0 three octaves down.
    std::int32_t octave = 3;
    // The note-code duration the note sounds with; it follows the ornament's
    // note value and is not stored.
    std::int32_t durationCode = 1;
    // 1 when this grace note exists.
    std::int32_t used = 0;

    friend bool operator==(const GraceNoteEntry&, const GraceNoteEntry&) = default;
};

// A grace-note ornament (symbol kind 8): up to four grace notes in small
// numbered-notation digits before or after a main note, with one note value for
// the group.
class COrnamentCtrls : public CRecordSymbol<COrnamentCtrls> {
public:
    static constexpr int kEntryCount = 4;
    enum Side : std::int32_t { kFront = 0, kBack = 1 };
    // Shown as one, two or three duration lines.
    enum NoteValue : std::int32_t { kEighth = 0, kSixteenth = 1, kThirtySecond = 2 };

    explicit COrnamentCtrls(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows,
                            const NewSymbolStyle& style = {});

    // Colours the digits too.
    void SetColor(std::uint32_t colour) override;
    // The base comparison, then the grace notes, the side and the note value; a
    // symbol of another class is never equal.
    int IsEqual(const CSymbolBase& other) const override;

    // The symbol-tool code the ornament was made with; only 78 opens its dialog.
    std::int32_t GetGlyphCode() const { return m_glyphCode; }
    // Index 0 to 3, in playing order; the entry's duration code follows the note value.
    const GraceNoteEntry& GetEntry(int index) const { return m_entries.at(static_cast<std::size_t>(index)); }
    void SetEntry(int index, const GraceNoteEntry& entry);
    std::int32_t GetSide() const { return m_side; }
    void SetSide(std::int32_t side) { m_side = side; }
    std::int32_t GetNoteValue() const { return m_noteValue; }
    void SetNoteValue(std::int32_t value);
    const CScoreFont& GetDigitFont() const { return m_digitFont; }
    CScoreFont* GetTrackWideFont() override { return &m_digitFont; }
    const CScoreFont& GetOrnamentFont() const { return m_ornamentFont; }

private:
    friend CRecordSymbol<COrnamentCtrls>;

    // Four words of each grace note are stored; the duration codes follow the
    // note value read.
    template <class Self, class Io>
    static void Fields(Self& self, Io& io) {
        symbol_record::WordFields(self.m_reserved, io);
        io.Int(self.m_glyphCode);
        for (auto& entry : self.m_entries)
            symbol_record::WordFields(std::array{&entry.step, &entry.accidental, &entry.octave, &entry.used}, io);
        io.Int(self.m_side);
        io.Int(self.m_noteValue);
        if constexpr (Io::kReads)
            self.SetNoteValue(self.m_noteValue);
        io.Font(self.m_digitFont);
        io.Font(self.m_ornamentFont);
    }
    void CopyClassFrom(const COrnamentCtrls& source);

    symbol_record::SpareWords m_reserved{};
    std::int32_t m_glyphCode = 0;
    std::array<GraceNoteEntry, kEntryCount> m_entries{};
    std::int32_t m_side = kFront;
    std::int32_t m_noteValue = kSixteenth;
    // Its colour word is the colour of the digits.
    CScoreFont m_digitFont;
    // Accidentals and the slur glyph.
    CScoreFont m_ornamentFont;
};
