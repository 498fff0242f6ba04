#pragma once

#include "model/ScoreFont.h"
#include "model/SymbolBase.h"
#include "symbols/NewSymbolStyle.h"
#include "symbols/RecordFields.h"
#include "symbols/RecordSymbol.h"

#include <QSize>

#include <array>
#include <cstdint>

namespace gdi {
class CDcState;
}
class CSymbolDrawBracket;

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
    // A chosen digit font, with the accidentals and the slur scaled to it.
    void SetDigitFont(const CScoreFont& font, const CScoreFont& scaledOrnamentFont);
    // The digit font of new ornaments where the scene keeps one.
    void TakeNewStyle(const CSymbolScene& scene);

    // The glyph of an accidental in the ornament font, measured on the DC (on
    // the display without one); 0 x 0 for a note not used or an accidental
    // without a glyph, 7 x 14 for a size past 300.
    QSize MeasureAccidental(gdi::CDcState* dc, std::int32_t accidental, std::int32_t used);
    // The digit of a step in the digit font, 3 wider in staff rows; 0 x 0 for a
    // note not used, 8 x 16 for a size past 300.
    QSize MeasureDigit(gdi::CDcState* dc, std::int32_t step, std::int32_t used);
    // The used notes' accidentals and digits side by side, and the tallest digit.
    QSize MeasureGraceNotes(gdi::CDcState* dc);

    // The measured size at the tick snapped from the left edge.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    // The body only: no handles.
    int HitTest(QPoint point, const platform::Rect& bounds) const override;
    // The group as numbered notation (in numbered-notation rows) or over a
    // staff, centred in the rectangle, through the scene's painter.
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;
    // The group as numbered notation: digits over note value + 1 duration
    // lines, accidentals before them, octave dots and a slur glyph under them.
    void DrawNumbered(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect);
    // When the sounds flag is set and the symbol hangs on a track, the used
    // notes go one after another into the play list through the scene, the
    // last ending at the symbol's tick (before the main note whichever side
    // they are drawn on). 0 when nothing sounds.
    int AppendPlayEvents(midi::CTrackPlayList& list, const midi::CMidiTrack& track,
                         const CSymbolScene* scene) const override;
    // The scene's grace-note dialog for the glyph code that opens it, its
    // answer; other ornaments open nothing and answer 1.
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;

    // The symbol-tool code whose ornaments open the grace-note dialog.
    static constexpr std::int32_t kDialogGlyphCode = 78;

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

    // The measured parts of the used notes, in playing order.
    struct GraceLayout {
        std::array<QSize, kEntryCount> accidentals{};
        std::array<QSize, kEntryCount> digits{};
        int width = 0;
        int height = 0;
        int used = 0;
    };
    GraceLayout Measure(gdi::CDcState* dc);
    // The realised fonts go until the next drawing or measuring makes them again.
    void ReleaseFonts();
    // The group over a staff: the duration lines hang from the rectangle's top
    // with a stem and a hook toward the side's end, the digits above them.
    void DrawStaff(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect);
    // The accidentals and digits of the used notes from x, each digit's top
    // by its entry; calls the function with each digit's x, top and entry.
    template <class EachDigit>
    void DrawDigits(const CSymbolDrawBracket& bracket, const GraceLayout& layout, int x,
                    const std::array<int, kEntryCount>& tops, const EachDigit& eachDigit);
    // The duration lines from x1 to x2, 3 pixels apart from y; the y of the last.
    int DrawDurationLines(gdi::CDcState& dc, int x1, int x2, int y) const;
    // How far each used note's digit stands above the first's on the staff,
    // in pixels; 0 where the scene builds no notes.
    std::array<int, kEntryCount> StaffRises(const CSymbolScene& scene);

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
