#pragma once

#include "model/ScoreFont.h"
#include "model/SymbolBase.h"
#include "symbols/NewSymbolStyle.h"
#include "symbols/NoteRows.h"
#include "symbols/RecordSymbol.h"

#include <QSize>

#include <array>
#include <cstdint>
#include <vector>

namespace gdi {
class CDcState;
}
struct NoteCodeItem;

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

// The glyph of an accidental index in the accidental font: double flat, flat,
// none (-1, no glyph), sharp, double sharp; any other index has none either.
int FreeNoteAccidentalGlyph(std::int32_t accidental);

class CFreeNoteCtrl;

// What draws free notes: the glyph painter, which lies above the symbols; the
// scene's painter offers it where it has one.
class CFreeNotePainter {
public:
    // The cells in the symbol's bounds for the row (the scroll view without
    // one); the symbol is measured for it but not changed.
    virtual void DrawFreeNote(gdi::CDcState& graphics, const CSymbolScene& scene, CFreeNoteCtrl& note,
                              const CSymbolRow* row) = 0;

protected:
    ~CFreeNotePainter() = default;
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
    // The text font of new free notes where the scene keeps one.
    void TakeNewStyle(const CSymbolScene& scene);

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
    CScoreFont& TextFont() { return m_group.textFont; }
    CScoreFont& AccidentalFont() { return m_group.accidentalFont; }
    // The base's second reserved word set, and the notes bound to a row: the
    // cells are laid out by time from the symbol's tick.
    bool IsAutoPositioned() const { return GetReservedWord2() == 1 && GetPlacement() != kNoRow; }

    // The rows with their measured fields: the accidental's width, the text's
    // width plus 2 and height, the dots' width, and a cell at least as wide as
    // its content (only as wide with reset). On the DC when given, else on the
    // display. The symbol keeps its rows as they were.
    std::vector<FreeNoteRow> MeasuredRows(gdi::CDcState* dc, bool reset);
    // Measures the rows into the symbol; the sum of the cell widths, at least
    // 16, and the tallest text.
    QSize MeasureRows(gdi::CDcState* dc, bool reset);
    // As MeasureRows, with room for a candidate list's margin.
    QSize MeasureRowsWithMargin(gdi::CDcState* dc, bool reset);
    // The accidental's glyph measured in the accidental font; empty without one.
    QSize MeasureAccidental(gdi::CDcState* dc, std::int32_t accidental);
    // The sum of the cell widths, at least 16, and the tallest text.
    static QSize RowsExtent(const std::vector<FreeNoteRow>& rows);
    // The duration lines under the cells from x0: one per run of adjacent notes
    // that have a line at a level, the level's line at y0 + level x spacing,
    // from the run's first cell to the end of its last note's content. Lines
    // are appended as rectangles of no height. Returns 1.
    int CollectUnderlines(int x0, int y0, int spacing, std::vector<platform::Rect>& lines) const;
    static void CollectUnderlines(const std::vector<FreeNoteRow>& rows, int x0, int y0, int spacing,
                                  std::vector<platform::Rect>& lines);

    // The size is the measured content's whatever the rectangle asks; hung on
    // a tick the symbol snaps to a tick as every symbol does.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    // The body only: no handles.
    int HitTest(QPoint point, const platform::Rect& bounds) const override;
    // Through the scene's painter; nothing while pages are printed or
    // previewed when the symbol is not printable.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;
    // At the symbol's own bounds in the scroll view, whatever the rectangle.
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;
    // When the sounds flag is set, the notes go into the track's play list
    // through the scene: from the symbol's tick on, or (sound-before) ending
    // there, never before tick 0; a tuplet's notes share the first row's value.
    // 0 when nothing sounds.
    int AppendPlayEvents(midi::CTrackPlayList& list, const midi::CMidiTrack& track,
                         const CSymbolScene* scene) const override;
    // The scene's property dialog, on the symbol handed to it; its answer.
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;

private:
    friend CRecordSymbol<CFreeNoteCtrl>;

    // From this version on the file holds the fonts before the rows, and the row
    // texts as UTF-16 when the text font asks for it.
    static constexpr int kFontsFirstVersion = 961;

    // The clipboard has the current layout: fonts first, so that the texts
    // can be as wide as the text font keeps them.
    template <class Self, class Io>
    static void Fields(Self& self, Io& io) {
        if (!io.Holds(kFontsFirstVersion)) {
            note_rows::RowsFirstFields(self.m_group, io);
            return;
        }
        symbol_record::WordFields(note_rows::NoteGroupWords::Words(self.m_group.words), io);
        io.Font(self.m_group.textFont);
        io.Font(self.m_group.accidentalFont);
        note_rows::RowFields(self.m_group.rows, io, self.m_group.textFont.IsKoreanFont(io.Context().version));
    }
    // The notes' records with their lengths, tuplet lengths applied; empty
    // without a song.
    std::vector<NoteCodeItem> PlayedNotes(const CSymbolScene& scene) const;
    void CopyClassFrom(const CFreeNoteCtrl& source);

    note_rows::NoteGroup<FreeNoteRow> m_group;
};
