#pragma once

#include "model/ScoreFont.h"
#include "model/SymbolBase.h"
#include "symbols/BeamCtrl.h"
#include "symbols/NewSymbolStyle.h"
#include "symbols/NoteRows.h"
#include "symbols/RecordSymbol.h"

#include <QSize>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace gdi {
class CDcState;
}
namespace midi {
class CMidiTrack;
class CNoteOnMessage;
} // namespace midi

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

    // What the layout gives the note, not stored: its x from the symbol's left
    // edge, its staff position and the staff position where the beam line
    // meets its stem (in staff steps up from the middle line), and whether its
    // group holds this one note position alone (a longer stem for its flags).
    float x = 0.0f;
    float staffPosition = 0.0f;
    float beamPosition = 0.0f;
    std::int32_t single = 0;

    // The staff value code: 0 to 2 a filled head with 0 to 2 dots, 3 to 5 a
    // half head with 0 to 2 dots, 8 a whole head.
    int GetValueCode() const;
    // The staff rest code: 0 to 5 by the duration, 7 half, 8 whole.
    int GetRestCode() const;
    // Extra stem length in pixels for the flags of a note alone in its group
    // (grace notes have shorter ones); 0 for a note beamed with others.
    int GetStemExtension(bool grace) const;
    // The number of beams its duration takes: 1 for an eighth to 5 for a
    // hundred-twenty-eighth, else 0.
    int GetBeamCount() const;

    template <class Self>
    static auto Words(Self& row) {
        return std::array{&row.accidental, &row.octave,     &row.dots,       &row.duration,  &row.accidentalWidth,
                          &row.dotsWidth,  &row.baseWidth,  &row.textHeight, &row.cellWidth, &row.chord,
                          &row.noteHead,   &row.reserved12, &row.stem,       &row.reserved24, &row.reserved26};
    }
};

// Where a beam meets one note position of a beam group (a chord counts once,
// rests have none).
struct StaffBeamPoint {
    // Staff steps up from the middle line.
    float beamPosition = 0.0f;
    // Pixels from the symbol's left edge.
    std::int32_t x = 0;
    std::int32_t beamCount = 0;
    // 1 stems up, 0 down.
    std::int32_t stemDirection = 1;
    // 1 when the group holds this one note position alone: flags, no beam.
    std::int32_t single = 0;
};

// One beam group of a free staff-note group, as the layout builds it: copies
// of its rows, its beam points and the stem direction of its symbol. It
// carries a beam symbol too, which its drawing does not use.
struct StaffNoteGroup {
    StaffNoteGroup() = default;
    StaffNoteGroup(const StaffNoteGroup& other);
    StaffNoteGroup& operator=(const StaffNoteGroup& other);

    std::vector<StaffNoteRow> rows;
    std::vector<StaffBeamPoint> beamPoints;
    CBeamCtrl beam;
    std::int32_t stemDirection = 0;
};

class CFreeStaffNoteCtrl;

// What draws free staff-note groups: the glyph painter, which lies above the
// symbols; the scene's painter offers it where it has one.
class CFreeStaffNotePainter {
public:
    // Every note of every group on the staff of the symbol's track in the row
    // (the scroll view without one), framed in blue when selected.
    virtual void DrawFreeStaffNote(gdi::CDcState& graphics, const CSymbolScene& scene, CFreeStaffNoteCtrl& symbol,
                                   const CSymbolRow* row) = 0;
    // One group's beams, hooks or (alone) flags from its beam points, against
    // the staff's middle y and the symbol's x.
    virtual void DrawBeamGroup(gdi::CDcState& graphics, const CSymbolScene& scene,
                               const std::vector<StaffBeamPoint>& points,
                               const CFreeStaffNoteCtrl& symbol, int middleY, int x0, bool grace) = 0;

protected:
    ~CFreeStaffNotePainter() = default;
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
    // Turns the rows into beam groups, positions their notes and ties the
    // symbol's top to the first note, as every score refresh and every change
    // of the rows asks. Staff positions and beams need the symbol's track in
    // the scene's song and the scene's note input; without them the notes get
    // their x only.
    void Layout(const CSymbolScene* scene);
    // Rebuilds the groups from the rows: a separator ends a group; a rest joins
    // the open group or, with none open, stands alone; a quarter note stands
    // alone with the chord members that follow it. The number of groups.
    int BuildGroups();
    // Positions a group's notes from x0 on (chord members at their chord's x)
    // and, with a track, their staff positions and beams. The x after the group.
    float LayoutGroup(const CSymbolScene* scene, float x0, StaffNoteGroup& group);
    // The group's beam line, stems and beam points; 0 for a group without rows.
    int ComputeBeams(const CSymbolScene* scene, StaffNoteGroup& group);
    // The y offset that puts the symbol's top at the first note's stem end
    // (stems up) or 4 pixels above the first note (stems down).
    void UpdateVerticalOffset();
    // Measures every row: accidental, text height and dots, each cell at least
    // as wide as its content with the default width (exactly that with reset).
    // The sum of the cell widths (at least 16) and the tallest text. On the DC
    // when given, else on the display.
    QSize MeasureRows(gdi::CDcState* dc, bool reset, int defaultWidth);

    const std::vector<StaffNoteRow>& GetRows() const { return m_group.rows; }
    const std::vector<StaffNoteGroup>& GetGroups() const { return m_groups; }
    void InsertRow(int index, const StaffNoteRow& row) { note_rows::InsertRow(m_group.rows, index, row); }
    int DeleteRow(int index) { return note_rows::DeleteRow(m_group.rows, index); }
    void ClearRows() { m_group.rows.clear(); }

    // 1: all notes share the length of one note of an n-tuplet when they sound.
    std::int32_t GetTuplet() const { return m_group.words.tuplet; }
    void SetTuplet(std::int32_t tuplet) { m_group.words.tuplet = tuplet; }
    std::int32_t GetPlayBefore() const { return m_group.words.playBefore; }
    void SetPlayBefore(std::int32_t flag) { m_group.words.playBefore = flag; }
    std::int32_t GetCatalogueCode() const { return m_group.words.catalogueCode; }
    std::int32_t GetGrace() const { return m_flags.grace; }
    void SetGrace(std::int32_t flag) { m_flags.grace = flag; }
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
    CScoreFont& TextFont() { return m_group.textFont; }
    CScoreFont& AccidentalFont() { return m_group.accidentalFont; }

    // The note record a row gives at the symbol's tick in the track, as note
    // input builds it with the symbol's fixed-key flag; none for a rest, a
    // separator or where the scene has no note input.
    std::unique_ptr<midi::CNoteOnMessage> MakeNoteRecord(const CSymbolScene& scene, const StaffNoteRow& row,
                                                         const midi::CMidiTrack& track) const;

    // The clef the track's staff shows: its own, treble before the score's
    // analysis chose one.
    static int StaffClef(const midi::CMidiTrack& track);

    // Placed by its left edge alone: 15 x 36 (a grace group 10 x 23) at the
    // snapped tick, its top by the first note.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    // Always at its tick's x, even placed on the page.
    double GetLeft(const CSymbolScene& scene, const CSymbolRow* row) const override;
    // The body only: no handles.
    int HitTest(QPoint point, const platform::Rect& bounds) const override;
    // The notes, then each group's beams, through the scene's painter; nothing
    // while pages are printed or previewed when the symbol is not printable.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;
    // The same in the scroll view, whatever the rectangle.
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;
    // When the sounds flag is set, the notes go into the track's play list
    // through the scene: from the symbol's tick on, or (play-before) ending
    // there, never before tick 0; a tuplet's notes share the first row's
    // value. 0 when nothing sounds.
    int AppendPlayEvents(midi::CTrackPlayList& list, const midi::CMidiTrack& track,
                         const CSymbolScene* scene) const override;
    // The scene's builder dialog, on the symbol handed to it; its answer.
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;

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
    // The notes and beams of every group through the scene's painter.
    void DrawGroups(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row);

    note_rows::NoteGroup<StaffNoteRow> m_group;
    Flags m_flags;
    std::vector<StaffNoteGroup> m_groups;
};
