#pragma once

#include "platform/gdi/DcState.h"
#include "model/ChordLayerSpacing.h"
#include "render/GridQueries.h"
#include "symbols/DrawnNotes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class CMeasureInfo;
class CNotationPainter;
class CScoreFont;
class CScoreRowGeometry;
class CSymbolRow;
struct TripletGroup;
struct TripletSlotNote;
namespace midi {
class CChordBase;
class CMidiTrack;
class CNoteOnMessage;
struct AnalysisNote;
struct AnalysisBeat;
} // namespace midi

// One note's place in the bar's duration lines: its x and how many lines it has.
struct UnderlineItem {
    int x = 0;
    int lines = 0;
};

// One stem of a staff beat group that beams may join: its stem end in half
// staff spaces, the note's x, its flag count and stem direction, and whether
// it stands unbeamed.
struct BeamItem {
    float stemEnd = 0.0f;
    int x = 0;
    int lines = 0;
    bool stemUp = true;
    bool alone = false;
};

// A note the row painter draws, with the index of its event in the bound track,
// under which the view that draws records where it was drawn; no message for a
// rest.
struct EventNote {
    midi::CNoteOnMessage* message = nullptr;
    int event = -1;
};

// What the row painter remembers of the note it drew last, so that the next
// piece of the same note is tied to it or drawn as an extension dash.
struct TieMemory {
    int lastEvent = -1;
    int lastMeasure = 0;
    int lastBeat = 0;
    int lastNote = 0;
    // The x of the remembered note; negated when it came from the bar before the row.
    int lastX = 0;
    // The remembered entry filled its whole beat.
    bool lastWholeBeat = false;
};

// Where a tie into a note runs: its mode (0 whole, 1 open into the row, 2 open
// out of it), the note's x, the two ends and the bar's left.
struct TieSpan {
    int mode = 0;
    int x = 0;
    int x1 = 0;
    int x2 = 0;
    int barLeft = 0;
};

// Draws a track's numbered-notation row bar by bar from the beat analysis the
// track holds: digits, rests, octave and augmentation dots, extension dashes,
// ties, triplets with their arc and "3", and the duration lines of each beat
// group. Positions come from the bar grid through the row's system; the glyph
// painter (the drawing context's) draws every glyph, line and curve. The song, its
// grid and the state come from the drawing context the track is bound with.
// It only reads the track: the slur levels it draws bars with go to the song
// (CMusicScore::SetDrawnArcLevel).
//
// A staff row goes the same walk with staff heads, stems, flags and ties
// (render/StaffBars.cpp); the scroll view's staff row adds its staff lines
// (render/StaffBarsScroll.cpp).
//
// The walk takes its geometry from a page row, or from no row for the scroll
// view, whose base line is the track's scroll-view layout: without a row there
// are no hidden bars, no last measure and no open ties.
//
// The main frame owns one for the page rows and one for the scroll view. Each
// runs on the user-interface thread inside a paint, one row at a time.
class CRowPainter {
public:
    CRowPainter() = default;

    // Binds the painter to the track of the context's song, which it draws
    // through that context until it is bound again; 0 (and unbound) for a
    // negative index or a song without tracks. An index past the track count
    // raises std::out_of_range.
    int SetTrack(const CDrawContext& context, int trackIndex);
    const midi::CMidiTrack* GetTrack() const { return m_track; }
    // 1 when the bound track is the edit selection's.
    int IsSelectionTrack() const { return m_isSelectionTrack; }

    // The glyph painter's row metrics from the track's measured digit and the
    // notation layout's proportions.
    void SetupRowMetrics(gdi::CDcState& dc);

    // Every bar of a numbered-notation page row, and the bar after it for the
    // ties that leave the row. A bar that the analysis does not hold is skipped
    // (and logged once per row); the others are drawn.
    void DrawNumberedRow(const CDrawContext& context, gdi::CDcState& dc, const CSymbolRow& row);

    // Every bar of a staff page row, and the bar after it for the ties that
    // leave the row; each bar flushes its own drawing.
    void DrawStaffRow(const CDrawContext& context, gdi::CDcState& dc, const CSymbolRow& row);
    // The staff start with clef and key where the bar grid shows a key, the
    // time signature (a pickup bar shows the meter of the bar after it) and a
    // clef change; nothing in the numbered-only score type, while previewing
    // from the last measure to draw on, or outside the grid.
    void DrawStaffMarks(gdi::CDcState& dc, int measure, int size, const CScoreRowGeometry* system);
    // The staff variant of the bar walk.
    void DrawStaffBar(gdi::CDcState& dc, int measure, int barType);
    // The heads of the entry and its chord members, their stem from the
    // entry's stem end (none for rests and whole notes) and the flags of an
    // unbeamed note. Dash pieces are not drawn: held notes show as long values.
    void DrawStaffNote(gdi::CDcState& dc, int measure, int beat, int note, bool dash, int barType);
    // The tie into the entry, and into each chord member, in the note's colour.
    void DrawStaffTie(gdi::CDcState& dc, int measure, int beat, int note, int barType);
    // A triplet group on the staff: its three heads (or rests) with their stems,
    // and its bracket and "3"; moves the cursor past the beats it covers and
    // gives 1 when it fills only half a beat (the cursor stays). The bar after
    // the row only moves the cursor on.
    int DrawStaffTuplet(gdi::CDcState& dc, const TripletGroup& group, int barType, int& cursor, int denominator);
    // The heads of a slot's chord at x, its stem to the slot's stem end and the
    // flags of an unbeamed group; a rest at the middle line for an empty slot.
    void DrawStaffTupletNote(gdi::CDcState& dc, const TripletGroup& group, int slot, int x);
    // The bracket with hooks (when the group has one) over or under the slots
    // at x0..x2, sloping with the group, and the "3" in the tuplet font.
    void DrawStaffTupletBracket(gdi::CDcState& dc, const TripletGroup& group, int x0, int x1, int x2);
    // The beams of the bar's beat groups over their stems and the stems of
    // triplet slots: a triplet that fills a beat joins its group's beam, one in
    // half a beat is beamed on its own.
    void DrawStaffBeams(gdi::CDcState& dc, int measure, const std::vector<std::array<int, 2>>& pairs, int barType);
    // Up to three levels of beams, 1.5 half spaces apart, over runs of items
    // whose flag counts reach the level; a run of one item gets a stub, to the
    // left where it ends the group or stands after a deeper item, else to the
    // right. Nothing for fewer than two items or an unbeamed first item.
    void DrawBeamRuns(gdi::CDcState& dc, std::span<const BeamItem> items, int y0);
    // The colour (COLORREF) of a staff note; the note colour for none and while
    // previewing (the head drawer skips notes that are not printed).
    std::uint32_t GetStaffNoteColour(const midi::CNoteOnMessage* note) const;

    // The key and time signature at the start of the measure where the bar
    // grid shows them; while previewing, none from the last measure to draw on.
    void DrawNumberedMarks(gdi::CDcState& dc, int measure, int digitHeight, const CScoreRowGeometry* system);

    // The scroll view's row of the bound track over the measures first to last
    // (both drawn), at the track's scroll-row base line: the key (transposed
    // with the track) and time signature where the grid shows them and, while
    // the track shows its notes, its bars. Ties come in from the measure before
    // first; a bar the analysis does not hold is skipped as in a page row.
    void DrawScrollNumberedRow(gdi::CDcState& dc, int firstMeasure, int lastMeasure);
    // The scroll view's variants of the walk: the page operations without a row
    // (x from the scroll view's grid, every bar an inner bar, so no open ties,
    // no hidden bars and no last measure).
    void DrawScrollNumberedBar(gdi::CDcState& dc, int measure);
    void DrawScrollNumberedNote(gdi::CDcState& dc, int measure, int beat, int note, bool last, bool held, bool dash,
                                int& textWidth);
    void DrawScrollNumberedTie(gdi::CDcState& dc, int measure, int beat, int note);
    int DrawScrollNumberedTuplet(gdi::CDcState& dc, const TripletGroup& group, int& cursor, int denominator);
    void DrawScrollUnderlines(gdi::CDcState& dc, int measure, const std::vector<std::array<int, 2>>& pairs,
                              int textWidth);
    // Seeds the memory from the measure's last note, its x kept as it is.
    void InitScrollTieMemory(int measure);
    // The scroll view's staff row of the bound track over the measures first
    // to last (both drawn; last no further than the analysis), around the
    // track's scroll staff middle line: the staff lines in one stroke with
    // the track's clef kind, the staff start with that clef and key and the
    // time signature where the grid shows them (none at the song's start in
    // the numbered-only score type), the clef changes and, whether the track
    // shows its notes or not, its bars. Ties come in from the measure before
    // first.
    void DrawScrollStaffRow(gdi::CDcState& dc, int firstMeasure, int lastMeasure);
    // The staff walk's scroll variants; the bar also names an accompaniment
    // track's patterns at its numbered row's place, and does not flush.
    void DrawScrollStaffBar(gdi::CDcState& dc, int measure);
    void DrawScrollStaffNote(gdi::CDcState& dc, int measure, int beat, int note, bool dash);
    void DrawScrollStaffTie(gdi::CDcState& dc, int measure, int beat, int note);
    void DrawScrollStaffBeams(gdi::CDcState& dc, int measure, const std::vector<std::array<int, 2>>& pairs);
    // A triplet group at the scroll staff (see DrawStaffTuplet).
    int DrawScrollStaffTuplet(gdi::CDcState& dc, const TripletGroup& group, int& cursor, int denominator);

    // The bar walk. barType: 1 the row's first bar, 2 the bar after its last, 0
    // any other.
    void DrawNumberedBar(gdi::CDcState& dc, int measure, int barType);
    void DrawNumberedNote(gdi::CDcState& dc, int measure, int beat, int note, bool last, bool held, bool dash,
                          int& textWidth, int barType);
    void DrawNumberedTie(gdi::CDcState& dc, int measure, int beat, int note, int barType);
    // Draws the group's three notes and arc and moves the cursor past the beats it
    // covers; 1 when the group fills only half a beat (the cursor stays).
    int DrawNumberedTuplet(gdi::CDcState& dc, const TripletGroup& group, int barType, int& cursor, int denominator);
    void DrawTupletNote(gdi::CDcState& dc, const TripletGroup& group, int slot, int x);
    // The base line of the group's arc; writes the bar's arc level.
    int GetTupletArcY(const TripletGroup& group);
    void DrawNumberedUnderlines(gdi::CDcState& dc, int measure, const std::vector<std::array<int, 2>>& pairs,
                               int textWidth, int barType);

    // The tie memory.
    void RememberNote(int measure, int beat, int note);
    // Seeds the memory from the last note of the measure (none outside the grid
    // or the analysis).
    void InitTieMemory(int measure, bool negate);
    const TieMemory& GetTieMemory() const { return m_tie; }

    // Queries of the walk on the bound track's analysis.
    // The event of the entry after (beat, note): in the beat, the next beat or
    // the next measure; -1 after the last analysed measure.
    int GetNextEventIndex(int measure, int beat, int note) const;
    // The first entry of the beat's second half.
    int GetFirstNoteInSecondHalf(int measure, int beat) const;
    // How many entries stand before the beat's half.
    int GetLastNoteAtHalf(int measure, int beat) const;
    // The beats a triplet of a kind covers in a beat unit.
    static int GetTupletBeatSpan(int kind, int unit);
    static int GetTupletLineCount(int kind);
    // The visible width of an open tie: up to the bar's left (toRight) or from it.
    static int GetOpenTieWidth(int x1, int x2, int barLeft, bool toRight);
    // Up to three levels of lines under runs of items whose line counts reach
    // the level; each item's line ends the segment width after it.
    void DrawUnderlineRuns(gdi::CDcState& dc, std::span<const UnderlineItem> items, int segmentWidth, int y,
                           std::uint32_t argb);

    // Note glyphs. Positions are the note's left and its base line.
    // A note or rest ("0") of a glyph kind: -1 nothing, 0 plain, 1 and 2 with
    // dots, 3 an extension dash; with its accidental and octave dots. Main: the
    // analysis ranks the note lowest in its chord (an entry, not a chord
    // member), so its low dots go under the duration lines.
    void DrawNumberedDigit(gdi::CDcState& dc, float x, float y, const EventNote& note, int kind, int lines, bool main,
                           int& textWidth, const CScoreFont& mainFont, const CScoreRowGeometry* system);
    // The note's own text in place of its digit.
    void DrawNoteText(gdi::CDcState& dc, float x, float y, const EventNote& note, int kind, int lines,
                      int& textWidth, const CScoreRowGeometry* system);
    // A digit of a triplet, or its extension dash.
    void DrawTupletDigit(gdi::CDcState& dc, float x, float y, const EventNote& note, int lines, bool dash);
    // A note whose length has no single symbol: its digit and a tied digit for
    // each further quarter part, with their duration lines (main: the chord's
    // lowest note).
    void DrawSplitNote(gdi::CDcState& dc, int measure, float x, float y, const EventNote& note, int durSplit,
                       int splitWidth, int followingLines, bool main, int& textWidth);
    // The colour (COLORREF) of a digit or of a note text; none when the note is
    // not drawn (not printable, while previewing).
    std::optional<std::uint32_t> GetNumberedNoteColour(const midi::CNoteOnMessage* note, bool text) const;

    // What the row's texts are: drawn by the row-text operations.
    enum class RowText { kLyrics, kPatternNames, kInstrumentNames };

    // Row texts. The lyric verses under a numbered page row over its bars
    // first <= m < end (hidden bars skipped), each syllable without its line
    // breaks and drawn 0.3 of its width left of its note; nothing while the
    // track hides its lyrics.
    void DrawLyrics(gdi::CDcState& dc, int firstBar, int endBar);
    // The lyric verses under a staff page row, 3.5 staff spaces under its
    // middle line, over its bars first <= m < end (hidden bars skipped),
    // centred on their notes; the verses' own offsets do not apply.
    void DrawStaffLyrics(gdi::CDcState& dc, int firstBar, int endBar);
    // The scroll view's lyrics under the bound track's numbered row, or its
    // staff row, over the measures first to last (both drawn, hidden bars
    // too), centred on their notes and moved by their verses' offsets.
    void DrawScrollLyrics(gdi::CDcState& dc, int firstBar, int lastBar);
    void DrawScrollStaffLyrics(gdi::CDcState& dc, int firstBar, int lastBar);
    // The indices of the bound accompaniment track's patterns that start in
    // the measure (its first list for kind 0, its second for the others).
    void CollectPatternsInMeasure(int measure, std::vector<int>& list) const;
    // The chord names of the patterns that start in the measure, above the
    // numbered page row's base line, each named in the key of the measure
    // where its chord starts; a drum part's patterns name the bars' chords.
    void DrawPatternNames(gdi::CDcState& dc, int measure);
    // The scroll view's pattern names, and in display mode 0 a degree
    // pattern's second text and, with the tag switch on, each pattern's
    // "<name>" below them.
    void DrawScrollPatternNames(gdi::CDcState& dc, int measure);
    // Whether the scroll view's pattern names carry their "<name>" tags (off
    // from construction).
    void SetPatternTagsShown(bool shown) { m_patternTagsShown = shown; }
    // The General MIDI names of the program changes in the measure, at their
    // beats in the page row or the scroll view, above the row's base line.
    void DrawProgramNames(gdi::CDcState& dc, int measure);
    // A track's label: "<index>name", or "<index>" alone; a name of more than
    // 12 characters is cut to 10 and "..." follows. Without an index (-1) the
    // name; with fewer than two visible tracks the name, or nothing for the
    // number alone.
    static QString FormatTrackLabel(int trackIndex, const QString& name, bool numberOnly, int visibleTracks);

private:
    // Where a bar stands in its row.
    enum BarType : int { kInnerBar = 0, kFirstBar = 1, kBarAfterRow = 2 };
    // The glyph kind of an extension dash.
    static constexpr int kDashKind = 3;

    // The context of the bound track; raises std::logic_error while none is bound.
    const CDrawContext& Context() const;
    const CMeasureInfo& Grid() const;
    // Where the bound context's grid puts the row's notes.
    CGridQueries Queries() const { return CGridQueries(Context()); }
    // The bound context's glyph painter.
    CNotationPainter& Painter() const;
    const midi::AnalysisBeat& Beat(int measure, int beat) const;
    const midi::AnalysisNote& Entry(int measure, int beat, int note) const;
    // The note-on of an edit-list event; null for a rest or another message.
    midi::CNoteOnMessage* NoteAt(int event) const;
    const CScoreRowGeometry* System() const;
    // The scroll view's operations draw without a row.
    void LeaveRow() {
        m_numberedRow = nullptr;
        m_staffRow = nullptr;
    }
    // The key and time signature of the measure with their base line at y.
    void DrawMarksAt(gdi::CDcState& dc, int measure, int y, int key, int digitHeight,
                     const CScoreRowGeometry* system);
    // Draws a bar, or nothing but a log line (once per row, through logged)
    // when the analysis or the track's bar records do not hold it.
    static void DrawBarOrSkip(int measure, bool& logged, const std::function<void()>& draw);
    // The base line of the measure's notes: the page row's less its bar offset,
    // or the scroll view's row of the track.
    int BaseY(int measure) const;
    // The bar's arc level, as drawn: how many chord layers its highest slur
    // stands over, kept beside the song (CDrawnArcLevels) for the row extents
    // and the score file.
    void SetArcLevel(int measure, int level);
    // The spacing of the bound track's chords by the row metrics.
    midi::CChordLayerSpacing ChordSpacing() const;
    // A chord's notes by layer from the lowest (null where a layer has none),
    // of an entry or of a triplet's slot.
    std::vector<const midi::CNoteOnMessage*> ChordLayers(const midi::AnalysisNote& entry) const;
    std::vector<const midi::CNoteOnMessage*> SlotLayers(const std::vector<TripletSlotNote>& notes) const;
    // The base line of each layer, the lowest at y.
    std::vector<float> ChordLayerYs(const std::vector<const midi::CNoteOnMessage*>& layers, float y) const;
    static float LayerY(const std::vector<float>& ys, int layer);
    // The middle of a level of duration lines under the base line y.
    float UnderlineY(float y, int level) const;
    std::uint32_t NoteColour() const;
    // A page row of either notation.
    void DrawPageRow(const CDrawContext& context, gdi::CDcState& dc, const CSymbolRow& row, bool staff);
    // The bar walk of both notations.
    void DrawBar(gdi::CDcState& dc, int measure, int barType, bool staff);
    void DrawBeatNotes(gdi::CDcState& dc, int measure, int beat, int first, int limit, int& textWidth,
                       int barType, bool staff);
    // A triplet group of either notation (see DrawNumberedTuplet).
    int DrawTuplet(gdi::CDcState& dc, const TripletGroup& group, int barType, int& cursor, int denominator,
                   bool staff);
    // The page row being drawn, numbered or staff; null in the scroll view.
    const CSymbolRow* PageRow() const { return m_numberedRow != nullptr ? m_numberedRow : m_staffRow; }
    // The staff start with the clef of a kind and the key where the bar grid
    // shows a key, the time signature of the meter measure where it shows one,
    // and the track's clef change, around the staff's middle line y.
    void DrawStaffMarksAt(gdi::CDcState& dc, int measure, int y, int clef, int meterMeasure, int size,
                          const CScoreRowGeometry* system);
    // The staff's middle line in the measure: the staff row's base line less
    // the bar's offset, or the scroll view's staff row of the track.
    int StaffBaseY(int measure) const;
    // The staff line spacing, and half of it in whole pixels.
    float StaffSpace() const;
    int HalfSpace() const;
    // What stands right of a staff entry's head beside its dots
    // (StaffNoteDraw::dotClearance).
    int StaffDotClearance(const midi::AnalysisNote& entry) const;
    // The entry's stem from its head, moved by the head glyph's offset, to its
    // stem end, with the flags of an unbeamed note.
    void DrawStem(gdi::CDcState& dc, int measure, int beat, int note, int x, std::uint32_t colour);
    // A stem of the head at x from headY to endY, and its flags (none: 0).
    void DrawStemLine(gdi::CDcState& dc, int x, bool up, int headY, int endY, int flags, std::uint32_t colour);
    // Where the tie into an entry runs; none in the bar after the row but for
    // the tie that leaves the row.
    std::optional<TieSpan> GetTieSpan(int measure, int beat, int note, int barType) const;
    // A tie of the span's mode, below its base line when asked.
    void DrawNoteArc(gdi::CDcState& dc, const TieSpan& span, int y, bool below, std::uint32_t argb);
    // The digit and its accidental and octave dots, and the note's rectangle;
    // low dots start under the duration lines when asked.
    void DrawDigitBody(gdi::CDcState& dc, float x, float y, const EventNote& note, int lines,
                       std::uint32_t colour, bool lowDotsUnderLines, const CScoreFont& mainFont);
    // Where the note was drawn goes to the store of the view that draws, if any.
    void RecordDrawn(CDrawnNotes::Kind kind, const EventNote& note, const platform::Rect& rect) const;
    void DrawRestDigit(gdi::CDcState& dc, float x, float y, std::uint32_t colour, const CScoreFont& mainFont);
    void DrawAugmentationDots(gdi::CDcState& dc, float x, float y, int kind, int lines, bool rest,
                              const CScoreRowGeometry* system, const CScoreFont& mainFont);
    void DrawDash(gdi::CDcState& dc, float x, float y, float width, std::uint32_t colour);
    // What a walk over the bar's beat groups meets: a triplet group (second: in
    // a beat's second half), a beat's entries first <= n < limit, a point where
    // a run of beams breaks, and a group's end.
    struct BeatGroupVisitor {
        std::function<void(const TripletGroup& group, bool second)> tuplet;
        std::function<void(int beat, int first, int limit)> notes;
        std::function<void()> breakRun;
        std::function<void()> endGroup;
    };
    // The bar's beat groups in order, a triplet group standing for the beats
    // it covers; runs break after a triplet that fills a beat's first half and
    // before one in its second half.
    void WalkBeatGroups(int measure, const std::vector<std::array<int, 2>>& pairs,
                        const BeatGroupVisitor& visit) const;
    // The beat groups of the bar's meter with its triplets, in beats.
    std::vector<int> GetBeatGroups(int measure, const std::vector<std::array<int, 2>>& pairs) const;
    // The beat's items of the bar's duration lines.
    void AddBeatItems(std::vector<UnderlineItem>& items, int measure, int beat, int first, int limit) const;
    void AddTupletItems(std::vector<UnderlineItem>& items, const TripletGroup& group, int lines) const;
    // The walk's row texts in the page row or, without one, the scroll view.
    void DrawRowText(gdi::CDcState& dc, RowText text, int firstBar, int endBar);
    // Every verse's syllables in bars first <= m < end under the numbered or
    // the staff row of the page or, without a page row, of the scroll view,
    // verse g one lyric height plus line spacing below verse g - 1; a verse
    // ends at its first syllable past the range.
    void DrawVerses(gdi::CDcState& dc, int firstBar, int endBar, bool staff);
    // The bound track's pattern at an index of its kind's list.
    const midi::CChordBase& PatternAt(int index) const;
    int PatternCount() const;
    // The chord a pattern of the bound track is labelled with: a chord part's
    // pattern its own, a drum pattern the chord of the song's bar where it
    // starts (null while the song has no chords).
    const midi::CChordBase* ChordOfPattern(const midi::CChordBase& pattern) const;
    // Draws the chord names of the measure's patterns at the base line y;
    // returns the patterns that start in the measure.
    std::vector<int> DrawPatternNamesAt(gdi::CDcState& dc, int measure, int y);

    const CDrawContext* m_context = nullptr;
    const midi::CMidiTrack* m_track = nullptr;
    int m_trackIndex = -1;
    int m_isSelectionTrack = 0;
    TieMemory m_tie;
    // The page row being drawn; null in the scroll view.
    const CSymbolRow* m_numberedRow = nullptr;
    bool m_patternTagsShown = false;
    // The staff page row being drawn; null otherwise.
    const CSymbolRow* m_staffRow = nullptr;
};

// The high octave dots of a note: its octave above the middle one, none for
// lower octaves and no note.
int GetHighOctaveDots(const midi::CNoteOnMessage* note);
