// The row painter's row and bar walk, its tie memory and its ties.
#include "render/RowPainter.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SymbolRow.h"
#include "model/TripletGroups.h"
#include "platform/DebugLog.h"
#include "platform/gdi/ColorRef.h"
#include "render/NotationPainter.h"
#include "symbols/StaffRow.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The glyph kind of a length that is no single note value.
constexpr int kSplitKind = 4;
// Which end of a tie lies outside the row being drawn. GetTieSpan picks the mode from the bar
// type, and DrawNoteArc turns it into a closed arc or one with an open end.
enum TieMode : int { kWholeTie = 0, kTieIntoRow = 1, kTieOutOfRow = 2 };
// Index into a bar record's values; DrawBar leaves a page row's bar out when the word there is not
// 0.
constexpr std::size_t kHiddenWord = midi::TrackBarRecord::kHiddenWord;

} // namespace

// NoteAt gives null for a rest or an event that is no note-on, so callers may pass its result
// straight in; such an entry counts as having no dots.
int GetHighOctaveDots(const midi::CNoteOnMessage* note) {
    return note != nullptr ? note->GetHighOctaveDots() : 0;
}

// SetTrack is what fills m_context, so it has to run before anything that reaches the painter, the
// grid or the view state through here.
const CDrawContext& CRowPainter::Context() const {
    if (m_context == nullptr)
        throw std::logic_error("the row painter draws no song before a track is bound");
    return *m_context;
}

CNotationPainter& CRowPainter::Painter() const { return Context().Painter(); }

const CMeasureInfo& CRowPainter::Grid() const { return Context().Grid(); }

// Binds the context and track that the other methods read; the context is kept by pointer and must
// outlive the drawing. Returns 1 with a track bound and 0 with none: a negative index, or index 0
// of an empty or absent song. The context is stored before those checks, so Context() works even
// after a 0.
int CRowPainter::SetTrack(const CDrawContext& context, int trackIndex) {
    m_context = &context;
    CMusicScore* song = context.Song();
    const int count = song != nullptr ? song->GetTrackCount() : 0;
    m_trackIndex = trackIndex;
    if (trackIndex < 0 || (trackIndex == 0 && count == 0)) {
        m_track = nullptr;
        m_isSelectionTrack = 0;
        return 0;
    }
    // Without a song the count is 0, so an index above 0 throws here and the song is not
    // dereferenced below. In a song of three tracks, index 3 throws.
    if (trackIndex >= count)
        throw std::out_of_range("no track at the index");
    m_track = song->GetTrack(trackIndex);
    m_isSelectionTrack = context.State().ViewState().selectionTrack == trackIndex ? 1 : 0;
    return 1;
}

// Turns the layout's relative factors into pixels for the bound track's note font: vertical
// distances and line widths scale with the digit height, the dot's x offset with the digit width.
// At a height of 20, a line width factor of 0.1 gives 2 pixels. Digits, dots, ties and chord
// layers read these metrics, so this runs before a row's first bar.
void CRowPainter::SetupRowMetrics(gdi::CDcState& dc) {
    const NotationLayout& layout = Context().State().GetNotationLayout();
    const midi::TrackFontMeasures& measures = m_track->FontMeasures();
    const auto h = static_cast<float>(measures.noteHeight);
    const auto w = static_cast<float>(measures.noteWidth);
    RowMetrics& metrics = Painter().Metrics();
    metrics.DigitHeight = measures.noteHeight;
    metrics.DigitWidth = measures.noteWidth;
    metrics.NoteLineWidth = h * layout.durationLineWidth;
    // The cast drops the fraction: a height of 15 and a factor of 0.25 give 3, not 3.75.
    metrics.NoteLineSpace = static_cast<std::int32_t>(h * layout.shorteningLineSpacing);
    metrics.DoubleDotSpace = h * layout.doubleDotGap;
    metrics.DotXOffset = w * layout.dotOffsetX;
    metrics.DotYOffset = h * layout.dotOffsetY;
    metrics.UpOctDotOffset = h * layout.highOctaveDotOffsetY;
    metrics.DownOctDotOffset = h * layout.lowOctaveDotOffsetY;
    metrics.OctDotSpace = h * layout.octaveDotGap;
    metrics.ChordUpSpace = h * layout.chordNoteSpaceAbove;
    metrics.ChordDownSpace = h * layout.chordNoteSpaceBelow;
    metrics.ArcLineWidth = h * layout.slurLineWidth;
    const QRectF ink = Painter().DigitInk(m_track->GetNotation().noteFont.Font());
    metrics.DigitInkTop = static_cast<float>(ink.top());
    metrics.DigitInkBottom = static_cast<float>(ink.bottom());
    // The staff font's ascent is measured through the same device context, so the caller's font is
    // noted first and selected again afterwards.
    const gdi::CDcState::SelectedFont previous = dc.CurrentFont();
    Painter().SetStaffAscent(Painter().GetFontAscent(&dc, Painter().Font(CNotationPainter::kStaffFont)));
    dc.SelectFont(previous);
}

// The row is kept as a borrowed pointer that is still set when this returns. BaseY,
// DrawNumberedMarks and DrawRowText take a set row to mean page drawing, which is why LeaveRow
// runs before the new one is stored.
void CRowPainter::DrawNumberedRow(const CDrawContext& context, gdi::CDcState& dc, const CSymbolRow& row) {
    LeaveRow();
    m_numberedRow = &row;
    DrawPageRow(context, dc, row, false);
}

// Shared walk for numbered and staff page rows. The end bar is exclusive for content but is still
// visited: with first 4 and end 8, bars 4 to 7 get marks and notes, and bar 8 is walked as
// kBarAfterRow so that a tie from bar 7 can run out of the row. SetTrack must succeed before the
// metrics, fonts and colour are read from the track.
void CRowPainter::DrawPageRow(const CDrawContext& context, gdi::CDcState& dc, const CSymbolRow& row, bool staff) {
    const int first = row.GetFirstBar();
    const int end = row.GetEndBar();
    if (end < first || context.Song() == nullptr || SetTrack(context, row.GetTrackIndex()) == 0)
        return;
    SetupRowMetrics(dc);
    const midi::NotationSettings& notation = m_track->GetNotation();
    Painter().SelectLinePen(&dc, NoteColour(), 1);
    const gdi::CDcState::SelectedFont previousFont = dc.SelectFont(notation.noteFont.Font());
    // Starts from the bar before the row, so that a note held over the row break is recognised as
    // the same event. The x is negated because that bar stands in another row.
    InitTieMemory(first - 1, true);
    const int gridMeasures = Grid().GetMeasureCount();
    const int analysed = static_cast<int>(m_track->GetNotationStructure().size());
    bool logged = false;
    for (int bar = first; bar <= end; ++bar) {
        if (bar < end) {
            if (staff)
                DrawStaffMarks(dc, bar, CStaffRow::kTimeSignatureSize, row.GetSystem());
            else
                DrawNumberedMarks(dc, bar, m_track->FontMeasures().noteHeight, row.GetSystem());
        }
        // GetTieSpan uses the type to open a tie at the row's left or right edge; DrawNumberedNote
        // uses it to keep the digits of the bar after the row off the page.
        const int barType = bar == first ? kFirstBar : bar == end ? kBarAfterRow : kInnerBar;
        if (notation.ShowNotes()) {
            // When the row ends the song, the end bar equals the measure count and there is no bar
            // after the row to look into, so the walk stops here.
            if (bar >= gridMeasures || bar >= analysed)
                break;
            // The same flag goes to each bar of the row, so a row with several bad bars writes one
            // log line.
            DrawBarOrSkip(bar, logged, [&] {
                if (staff)
                    DrawStaffBar(dc, bar, barType);
                else
                    DrawNumberedBar(dc, bar, barType);
            });
        }
        // The staff bar flushes its own drawing.
        if (!staff) {
            Painter().BeginDraw(dc);
            Painter().EndDraw(dc);
        }
    }
    // Lyrics go under the lower row of the score type.
    const int scoreType = Context().Song()->GetOptions().scoreType;
    // The conditional binds looser than ||, so this reads as types 1 or 2 for a staff row and
    // types 0 or 3 for a numbered row. For a given type at most one of the two kinds of row draws
    // the lyrics.
    if (staff ? scoreType == 1 || scoreType == 2 : scoreType == 0 || scoreType == 3)
        DrawRowText(dc, RowText::kLyrics, first, end);
    dc.SelectFont(previousFont);
}

// Catches std::logic_error, which includes the std::out_of_range thrown by the at() lookups in
// Beat, Entry and NoteAt. Other exceptions, such as std::bad_alloc, pass through to the caller.
// What the bar drew before the throw is not undone.
void CRowPainter::DrawBarOrSkip(int measure, bool& logged, const std::function<void()>& draw) {
    try {
        draw();
    } catch (const std::logic_error& error) {
        // A bar that the analysis (or the track's bar records) do not hold
        // costs that bar, not the row.
        if (!logged)
            WriteDebugLog("numbered row: bar " + std::to_string(measure) + " skipped: " + error.what());
        logged = true;
    }
}

// Draws on the track bound by an earlier SetTrack and does nothing when none is bound. Unlike a
// page row's end bar, lastMeasure is inclusive. The track is tested first, so Context() is not
// asked before a context exists.
void CRowPainter::DrawScrollNumberedRow(gdi::CDcState& dc, int firstMeasure, int lastMeasure) {
    LeaveRow();
    if (m_track == nullptr || Context().Song() == nullptr)
        return;
    SetupRowMetrics(dc);
    const midi::NotationSettings& notation = m_track->GetNotation();
    const gdi::CDcState::SelectedFont previousFont = dc.SelectFont(notation.noteFont.Font());
    const std::uint32_t previousColour = dc.SetTextColor(NoteColour());
    Painter().SelectLinePen(&dc, NoteColour(), 1);
    // The bar before the visible ones lies on the same continuous line, so its x is kept as it is
    // and a tie can start there. For firstMeasure 0 this passes -1, which leaves the memory empty.
    InitScrollTieMemory(firstMeasure - 1);
    const int gridMeasures = Grid().GetMeasureCount();
    const int analysed = static_cast<int>(m_track->GetNotationStructure().size());
    const int y = m_track->Settings().GetScrollRowMetrics().numberedY;
    bool logged = false;
    // The grid alone bounds the loop: a bar beyond the analysis still gets its key and meter
    // marks, and only its notes are left out.
    for (int m = std::max(firstMeasure, 0); m <= lastMeasure && m < gridMeasures; ++m) {
        // Set again per bar, so a bar's marks start in the note colour whatever the bar before
        // left selected.
        dc.SetTextColor(NoteColour());
        DrawMarksAt(dc, m, y, Context().TrackMeasureKey(m, m_track), m_track->FontMeasures().noteHeight, nullptr);
        if (notation.ShowNotes() && m < analysed)
            DrawBarOrSkip(m, logged, [&] { DrawScrollNumberedBar(dc, m); });
    }
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
}

// In print preview the bars from the last measure to draw onwards get no marks. The bounds test
// also covers a negative bar, so the grid is not read outside its measures.
void CRowPainter::DrawNumberedMarks(gdi::CDcState& dc, int measure, int digitHeight,
                                    const CScoreRowGeometry* system) {
    const CMeasureInfo& grid = Grid();
    if ((Context().State().IsPrintPreview() && measure >= Context().State().GetLastMeasureToDraw()) || measure < 0 ||
        measure >= grid.GetMeasureCount())
        return;
    // The row's base line without the bar's own y offset, which BaseY subtracts for notes:
    // shifting a bar's notes does not shift its marks.
    const int y = m_numberedRow != nullptr ? m_numberedRow->GetBottom() - m_numberedRow->GetBaseLineMargin()
                                           : m_track->Settings().GetScrollRowMetrics().numberedY;
    DrawMarksAt(dc, measure, y, grid.GetKey(measure), digitHeight, system);
}

// The caller chooses the key, as the page row takes the grid's and the scroll view the track's
// own. The heights hang from the base line: with y 100 and digits 20 high, the key mark is placed
// at 82 and the time signature at 74.
void CRowPainter::DrawMarksAt(gdi::CDcState& dc, int measure, int y, int key, int digitHeight,
                              const CScoreRowGeometry* system) {
    const CMeasureInfo& grid = Grid();
    const MeasureStepInfo& record = grid.GetMeasure(measure);
    if (grid.IsKeyShown(measure))
        Painter().DrawKeyMark(dc, Queries().GetKeyAreaX(measure, system, kScrollViewOriginX), y - digitHeight + 2, key,
                              digitHeight, NoteColour());
    if (grid.IsMeterShown(measure))
        Painter().DrawTimeSignature(dc, Queries().GetMeterAreaX(measure, system, kScrollViewOriginX),
                                    static_cast<int>(static_cast<float>(y) - static_cast<float>(digitHeight) * 1.3f),
                                    record.numerator, record.denominator, digitHeight, NoteColour());
}

// The row that is set decides between page and scroll variants. Pattern names test the numbered
// row, so a staff drawn without one gets the scroll variant. Only the lyrics use endBar; the names
// belong to firstBar alone.
void CRowPainter::DrawRowText(gdi::CDcState& dc, RowText text, int firstBar, int endBar) {
    switch (text) {
    case RowText::kLyrics:
        if (m_staffRow != nullptr)
            DrawStaffLyrics(dc, firstBar, endBar);
        else
            DrawLyrics(dc, firstBar, endBar);
        break;
    case RowText::kPatternNames:
        if (m_numberedRow != nullptr)
            DrawPatternNames(dc, firstBar);
        else
            DrawScrollPatternNames(dc, firstBar);
        break;
    case RowText::kInstrumentNames:
        DrawProgramNames(dc, firstBar);
        break;
    }
}

void CRowPainter::DrawNumberedBar(gdi::CDcState& dc, int measure, int barType) {
    DrawBar(dc, measure, barType, false);
}

// The walk common to both notations. It marks which triplet groups touch each beat, then goes beat
// by beat, letting DrawTuplet take the grouped part and DrawBeatNotes the plain entries left over.
// Beams or underlines follow once the whole bar has been walked, since they span beats.
void CRowPainter::DrawBar(gdi::CDcState& dc, int measure, int barType, bool staff) {
    // Hidden bars and the limit on the last measure apply to page rows only; the scroll view draws
    // such bars.
    if (PageRow() != nullptr) {
        if (m_track->Settings().GetBarRecord(measure).values[kHiddenWord] != 0 ||
            measure >= Context().State().GetLastMeasureToDraw())
            return;
    }
    const midi::NotationSettings& notation = m_track->GetNotation();
    // Mode 0 shows pattern names in place of notes, mode 3 shows both, and other modes go straight
    // to the notes. The bar after the row is left out in modes 0 and 3, so no name is repeated
    // past the row's end.
    if (m_track->IsAccompaniment()) {
        const int mode = notation.AccompanimentDisplayMode();
        if (mode == 0 || mode == 3) {
            if (barType == kBarAfterRow)
                return;
            // A staff page row shows no pattern names: in mode 0 it shows
            // nothing. The scroll view's staff names them at the numbered
            // row's place.
            if (!staff || PageRow() == nullptr)
                DrawRowText(dc, RowText::kPatternNames, measure, measure + 1);
            if (mode == 0)
                return;
        }
    }
    const int denominator = Grid().GetMeasure(measure).denominator;
    const auto& analysed = m_track->GetNotationStructure().at(static_cast<std::size_t>(measure));
    const int beats = static_cast<int>(analysed.beats.size());
    // Two group indices per beat, -1 meaning none. The loop below draws the group in the first
    // slot before the one in the second.
    std::vector<std::array<int, 2>> pairs(static_cast<std::size_t>(beats), {-1, -1});
    const CTripletGroups& triplets = m_track->Analysis().GetTripletGroups();
    triplets.MarkGrid(measure, beats, pairs, denominator);
    const auto group = [&](int index) -> const TripletGroup& {
        return triplets.GetGroups().at(static_cast<std::size_t>(index));
    };
    // Declared outside the beat loop because it is passed by reference through the bar's beats and
    // then handed to the underlines.
    int textWidth = 0;
    for (int c = 0; c < beats;) {
        const auto& pair = pairs[static_cast<std::size_t>(c)];
        // The entries from first up to but not including limit are the beat's plain notes. A group
        // over one half of the beat narrows this range so that its notes are not drawn twice.
        int first = 0;
        int limit = static_cast<int>(Beat(measure, c).entries.size());
        bool firstHalfGroup = false;
        if (pair[0] >= 0) {
            const int before = c;
            if (DrawTuplet(dc, group(pair[0]), barType, c, denominator, staff) == 0) {
                // A group of an unknown beat unit covers no beat: go on past it.
                c = std::max(c, before + 1);
                continue;
            }
            // A result other than 0 means the group ended halfway through the beat, so the plain
            // notes begin in its second half.
            first = GetFirstNoteInSecondHalf(measure, c);
            firstHalfGroup = true;
        }
        if (pair[1] >= 0) {
            const int at = c;
            // A copy for DrawTuplet to advance: c must still name this beat when the group covers
            // only its second half and the notes before it remain to be drawn.
            int cursor = c;
            const int half = DrawTuplet(dc, group(pair[1]), barType, cursor, denominator, staff);
            // Nothing plain is left when groups fill both halves, or when the group took whole
            // beats. The maximum makes sure the loop moves on by at least one beat.
            if (firstHalfGroup || half == 0) {
                c = std::max(cursor, at + 1);
                continue;
            }
            limit = GetLastNoteAtHalf(measure, c);
        }
        DrawBeatNotes(dc, measure, c, first, limit, textWidth, barType, staff);
        ++c;
    }
    if (staff)
        DrawStaffBeams(dc, measure, pairs, barType);
    else
        DrawNumberedUnderlines(dc, measure, pairs, textWidth, barType);
    if (notation.ShowInstrumentNames() && barType != kBarAfterRow)
        DrawRowText(dc, RowText::kInstrumentNames, measure, measure + 1);
}

// Draws a beat's plain entries in order, deciding for each whether it is a new note, a dash or a
// tied piece. Those decisions compare it with the piece remembered in m_tie, so the order is draw,
// tie, then RememberNote. Entries with DurX -1 are passed over and leave the memory untouched.
void CRowPainter::DrawBeatNotes(gdi::CDcState& dc, int measure, int beat, int first, int limit, int& textWidth,
                                int barType, bool staff) {
    const int spb = Grid().GetMeasure(measure).nSplitsPerBeat;
    const int end = std::min(limit, static_cast<int>(Beat(measure, beat).entries.size()));
    for (int n = first; n < end; ++n) {
        const midi::AnalysisNote& entry = Entry(measure, beat, n);
        if (entry.DurX == -1)
            continue;
        const int e = entry.EvIndex;
        const int next = GetNextEventIndex(measure, beat, n);
        // One piece of a note that the analysis split into several entries.
        const bool held = e == m_tie.lastEvent || e == next;
        // A quarter piece after a whole-beat piece of the same note in the same
        // measure is drawn as an extension dash.
        const bool dash = m_tie.lastWholeBeat && spb == 8 && entry.DurSplit == 8 && e == m_tie.lastEvent &&
                          measure == m_tie.lastMeasure && e != -1;
        // A new event or a dash gets no tie, and neither does a rest (-1). After a whole-beat
        // piece in the same measure, a tie needs a different beat: a half-beat piece in beat 2
        // that continues a whole beat from beat 1 is tied. A note continued from an earlier
        // measure, or after a shorter piece, keeps the tie.
        bool tie = true;
        if (dash || e != m_tie.lastEvent)
            tie = false;
        else if ((measure == m_tie.lastMeasure && m_tie.lastWholeBeat) || e == -1)
            tie = beat != m_tie.lastBeat && e != -1;
        if (staff) {
            // The staff draws the pieces the analysis kept a head for: a dash
            // piece where the held note starts again, tied, and no piece that
            // a long value stands for.
            const bool shown = entry.DrawCode != -1;
            DrawStaffNote(dc, measure, beat, n, dash && !shown, barType);
            if (shown && (tie || dash))
                DrawStaffTie(dc, measure, beat, n, barType);
        } else {
            DrawNumberedNote(dc, measure, beat, n, n == end - 1, held, dash, textWidth, barType);
            if (tie)
                DrawNumberedTie(dc, measure, beat, n, barType);
        }
        // Must come last: the dash test, the tie test and the tie's left end all read the previous
        // piece.
        RememberNote(measure, beat, n);
    }
}

// Draws the main digit and then the chord's other members at their layer heights. The bar after
// the row returns at once, as only its incoming tie is wanted. A dash overrides the entry's own
// kind.
void CRowPainter::DrawNumberedNote(gdi::CDcState& dc, int measure, int beat, int note, bool last, bool held,
                                   bool dash, int& textWidth, int barType) {
    if (barType == kBarAfterRow)
        return;
    const midi::AnalysisNote& entry = Entry(measure, beat, note);
    const auto x = static_cast<float>(Queries().GetNoteX(measure, beat, entry, System()));
    const int kind = dash ? kDashKind : entry.DurX;
    if (kind == -1)
        return;
    const auto y = static_cast<float>(BaseY(measure));
    const midi::AnalysisBeat& cell = Beat(measure, beat);
    // The line count of the next entry in the same beat, or 0 for the last one; DrawSplitNote gets
    // it for the main note only, and chord members pass 0.
    const int followingLines =
        last || note + 1 >= static_cast<int>(cell.entries.size()) ? 0 : Entry(measure, beat, note + 1).Lines;
    const int splitWidth = Queries().GetSplitWidth(measure, beat, entry.StartSplit, System());
    const CScoreFont& mainFont = m_track->GetNotation().noteFont;
    // NoteAt yields null for a rest, and the event index travels with it so the drawing can still
    // tell which entry it is. A length that is no single note value goes to DrawSplitNote, the
    // rest to DrawNumberedDigit.
    const auto drawOne = [&](int event, int glyphKind, int durSplit, float atY, bool main) {
        const EventNote message{NoteAt(event), event};
        if (glyphKind == kSplitKind)
            DrawSplitNote(dc, measure, x, atY, message, durSplit, splitWidth, main ? followingLines : 0, main,
                          textWidth);
        else
            DrawNumberedDigit(dc, x, atY, message, glyphKind, entry.Lines, main, textWidth, mainFont, System());
    };
    drawOne(entry.EvIndex, kind, entry.DurSplit, y, true);
    const std::vector<float> layers = ChordLayerYs(ChordLayers(entry), y);
    for (const midi::AnalysisChordNote& member : entry.members) {
        // While the main note is a dash its held chord members become dashes too, whatever their
        // own DurX says.
        const int memberKind = held && dash ? kind : member.DurX;
        if (memberKind == -1 || member.DurSplit == -1)
            continue;
        drawOne(member.EvIndex, memberKind, member.DurSplit, LayerY(layers, member.UpLayer), false);
    }
}

// Works out where a tie to this entry starts and ends; the left end comes from m_tie.lastX, so it
// must be called before RememberNote. Half a digit's width moves both ends to the digits' middles:
// width 12, last x 100 and note x 160 give 106 and 166. Only the bar's very first entry can be
// tied across a row break.
std::optional<TieSpan> CRowPainter::GetTieSpan(int measure, int beat, int note, int barType) const {
    const bool firstNote = beat == 0 && note == 0;
    const int mode = barType == kFirstBar && firstNote ? kTieIntoRow
                     : barType == kBarAfterRow && firstNote ? kTieOutOfRow
                                                            : kWholeTie;
    // The bar after the row shows only the tie that leaves the row.
    if (barType == kBarAfterRow && mode != kTieOutOfRow)
        return std::nullopt;
    const float halfDigit = static_cast<float>(Painter().Metrics().DigitWidth) * 0.5f;
    TieSpan span;
    span.mode = mode;
    span.x = Queries().GetNoteX(measure, beat, Entry(measure, beat, note), System());
    span.x1 = static_cast<int>(static_cast<float>(m_tie.lastX) + halfDigit);
    span.x2 = static_cast<int>(static_cast<float>(span.x) + halfDigit);
    span.barLeft = MeasureToX(Grid(), measure, System(), kScrollViewOriginX, Context().XScale()) + 3;
    return span;
}

// One arc for the main note and one for each chord member with a length, all over the same x span
// but each above its own digit.
void CRowPainter::DrawNumberedTie(gdi::CDcState& dc, int measure, int beat, int note, int barType) {
    const std::optional<TieSpan> span = GetTieSpan(measure, beat, note, barType);
    if (!span)
        return;
    const RowMetrics& metrics = Painter().Metrics();
    const midi::AnalysisNote& entry = Entry(measure, beat, note);
    const float gap = Context().State().GetNotationLayout().slurNoteGap;
    // The arc clears the digit, the gap and the dots above it: base 200, digit height 20, gap 4
    // and two dots spaced 3 apart give 170.
    const auto arcY = [&](const midi::CNoteOnMessage* message, float base) {
        return static_cast<int>(base - static_cast<float>(metrics.DigitHeight) - gap -
                                static_cast<float>(GetHighOctaveDots(message)) * metrics.OctDotSpace);
    };
    const auto y = static_cast<float>(BaseY(measure));
    const std::uint32_t argb = ColorFromColorRef(NoteColour()).rgba();
    // Levels count from 1 for the main note; a member in layer 2 reports level 3.
    SetArcLevel(measure, 1);
    DrawNoteArc(dc, *span, arcY(NoteAt(entry.EvIndex), y), false, argb);
    const std::vector<float> layers = ChordLayerYs(ChordLayers(entry), y);
    for (const midi::AnalysisChordNote& member : entry.members) {
        if (member.DurSplit == -1)
            continue;
        DrawNoteArc(dc, *span, arcY(NoteAt(member.EvIndex), LayerY(layers, member.UpLayer)), false, argb);
        SetArcLevel(measure, member.UpLayer + 1);
    }
    // RememberNote keeps the first piece of a whole-beat run and returns early, so without this
    // line a third piece would be tied from the first one instead of the second.
    m_tie.lastX = span->x;
}

// An open tie gets a computed width for the part inside the row; a whole tie is drawn as a closed
// slur between its two ends.
void CRowPainter::DrawNoteArc(gdi::CDcState& dc, const TieSpan& span, int y, bool below, std::uint32_t argb) {
    const int x1 = span.x1;
    const int x2 = span.x2;
    const int barLeft = span.barLeft;
    switch (span.mode) {
    case kTieIntoRow: {
        // The tie comes from the previous row: it starts off the row's left.
        const int start = x1 >= 1 ? -x1 : x1;
        // The start lies at or left of 0 whatever sign the remembered x had: 500 becomes -500,
        // while -494 stays as it is.
        Painter().FillOpenTie(dc, start, y, x2, GetOpenTieWidth(start, x2, barLeft, true), false, 0, argb);
        break;
    }
    case kTieOutOfRow:
        Painter().FillOpenTie(dc, x1, y, x2, GetOpenTieWidth(x1, x2, barLeft, false), true, 0, argb);
        break;
    default: Painter().FillSlur(dc, x1, y, x2, 0, 0.0f, below, 0, argb); break;
    }
}

// Width of the visible part of an open tie, less 4 pixels and at least 4. Coming in, x2 166 and
// barLeft 103 give 59; going out, x1 480 and barLeft 503 give 19. If the note sits too close to
// the bar line the result is still 4.
int CRowPainter::GetOpenTieWidth(int x1, int x2, int barLeft, bool toRight) {
    return std::max((toRight ? x2 - barLeft : barLeft - x1) - 4, 4);
}

// Makes this entry the previous piece for the next one. A negative measure clears only the event,
// so that the next note matches nothing held.
void CRowPainter::RememberNote(int measure, int beat, int note) {
    if (measure < 0) {
        m_tie.lastEvent = -1;
        return;
    }
    const midi::AnalysisNote& entry = Entry(measure, beat, note);
    const int spb = Grid().GetMeasure(measure).nSplitsPerBeat;
    const bool wholeBeat = entry.DurSplit == spb;
    // A run of whole-beat pieces keeps its first piece as the tie's start.
    if (entry.EvIndex == m_tie.lastEvent && wholeBeat && measure == m_tie.lastMeasure && m_tie.lastWholeBeat)
        return;
    m_tie.lastEvent = entry.EvIndex;
    m_tie.lastMeasure = measure;
    m_tie.lastBeat = beat;
    m_tie.lastNote = note;
    m_tie.lastWholeBeat = wholeBeat;
    m_tie.lastX = Queries().GetNoteX(measure, beat, entry, System());
}

// Leaving the row first makes the x below come from the scroll view's geometry and not from a page
// system.
void CRowPainter::InitScrollTieMemory(int measure) {
    LeaveRow();
    InitTieMemory(measure, false);
}

// Rebuilds the tie memory from one bar without drawing it, as if its notes had just been walked. A
// measure outside the grid or the analysis leaves the memory freshly reset, so the first bar
// starts with nothing held.
void CRowPainter::InitTieMemory(int measure, bool negate) {
    m_tie = TieMemory{};
    const auto& structure = m_track->GetNotationStructure();
    if (measure < 0 || measure >= Grid().GetMeasureCount() || measure >= static_cast<int>(structure.size()))
        return;
    const int spb = Grid().GetMeasure(measure).nSplitsPerBeat;
    const midi::AnalysisNote* kept = nullptr;
    int keptBeat = 0;
    const auto& beats = structure[static_cast<std::size_t>(measure)].beats;
    for (int c = 0; c < static_cast<int>(beats.size()); ++c) {
        const auto& entries = beats[static_cast<std::size_t>(c)].entries;
        for (int n = 0; n < static_cast<int>(entries.size()); ++n) {
            const midi::AnalysisNote& entry = entries[static_cast<std::size_t>(n)];
            // Whole-beat pieces that continue the same event are passed over, so a note filling
            // beats 0 to 2 is remembered at beat 0.
            if (entry.EvIndex == m_tie.lastEvent && entry.DurSplit == spb)
                continue;
            m_tie.lastEvent = entry.EvIndex;
            m_tie.lastMeasure = measure;
            m_tie.lastBeat = c;
            m_tie.lastNote = n;
            m_tie.lastWholeBeat = entry.DurSplit == spb;
            kept = &entry;
            keptBeat = c;
        }
    }
    if (kept == nullptr)
        return;
    // Only the entry finally kept needs an x, so it is looked up once, after the loop.
    const int x = Queries().GetNoteX(measure, keptBeat, *kept, System());
    m_tie.lastX = negate ? -x : x;
}

// The event of the entry directly after this one, crossing into the next beat and then the next
// measure. It looks one step ahead and not further: an empty next beat gives -1, just as a rest or
// the end of the piece does.
int CRowPainter::GetNextEventIndex(int measure, int beat, int note) const {
    const auto& structure = m_track->GetNotationStructure();
    const auto firstOf = [](const midi::AnalysisBeat& cell) {
        return cell.entries.empty() ? -1 : cell.entries.front().EvIndex;
    };
    const midi::AnalysisBeat& cell = Beat(measure, beat);
    if (note + 1 < static_cast<int>(cell.entries.size()))
        return cell.entries[static_cast<std::size_t>(note + 1)].EvIndex;
    const auto& beats = structure.at(static_cast<std::size_t>(measure)).beats;
    if (beat + 1 < static_cast<int>(beats.size()))
        return firstOf(beats[static_cast<std::size_t>(beat + 1)]);
    if (measure + 1 < static_cast<int>(structure.size())) {
        const auto& next = structure[static_cast<std::size_t>(measure + 1)].beats;
        return next.empty() ? -1 : firstOf(next.front());
    }
    return -1;
}

// With 8 splits per beat the half is 4, so entries starting at 0, 2, 4 and 6 give index 2. If none
// starts that late the result is the entry count, and DrawBeatNotes then has nothing to draw. This
// relies on the entries being in order of StartSplit.
int CRowPainter::GetFirstNoteInSecondHalf(int measure, int beat) const {
    const int half = Grid().GetMeasure(measure).nSplitsPerBeat / 2;
    const auto& entries = Beat(measure, beat).entries;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [half](const midi::AnalysisNote& entry) { return entry.StartSplit >= half; });
    return static_cast<int>(found - entries.begin());
}

// Used as an exclusive limit: a result of 2 means entries 0 and 1 are drawn.
int CRowPainter::GetLastNoteAtHalf(int measure, int beat) const {
    // The entries before the half end where the second half's first begins.
    return GetFirstNoteInSecondHalf(measure, beat);
}

// Checked access on purpose: a bar or beat the analysis does not hold throws std::out_of_range,
// which DrawBarOrSkip turns into a skipped bar.
const midi::AnalysisBeat& CRowPainter::Beat(int measure, int beat) const {
    return m_track->GetNotationStructure()
        .at(static_cast<std::size_t>(measure))
        .beats.at(static_cast<std::size_t>(beat));
}

const midi::AnalysisNote& CRowPainter::Entry(int measure, int beat, int note) const {
    return Beat(measure, beat).entries.at(static_cast<std::size_t>(note));
}

// Null for a rest (-1), an event without a message, or one that is no note-on. The kind has to be
// tested before the downcast. An index past the event list throws.
midi::CNoteOnMessage* CRowPainter::NoteAt(int event) const {
    if (event < 0)
        return nullptr;
    midi::CMidiMessage* message = m_track->GetEvents().at(static_cast<std::size_t>(event)).GetMessage();
    if (message == nullptr || message->GetKind() != midi::CMidiMessage::Kind::kNoteOn)
        return nullptr;
    return static_cast<midi::CNoteOnMessage*>(message);
}

// Does nothing when the context collects no drawn notes. A message that is not null came from a
// valid event index, so the test for it also keeps a rest's -1 away from the event list.
void CRowPainter::RecordDrawn(CDrawnNotes::Kind kind, const EventNote& note, const platform::Rect& rect) const {
    if (CDrawnNotes* drawn = Context().NotesBeingDrawn(); drawn != nullptr && note.message != nullptr)
        drawn->Record(kind, m_trackIndex, note.event, m_track->GetEvents().at(static_cast<std::size_t>(note.event)),
                      rect);
}

// Null in the scroll view; the x queries take the system from here, so page and scroll drawing
// share the same calls.
const CScoreRowGeometry* CRowPainter::System() const {
    return PageRow() != nullptr ? PageRow()->GetSystem() : nullptr;
}

// The y of a measure's digits. On a page, a row bottom of 300, a margin of 20 and a bar offset of
// 5 give 275, so a positive offset raises the bar. The scroll view has one fixed line for the
// track.
int CRowPainter::BaseY(int measure) const {
    if (m_numberedRow == nullptr)
        return m_track->Settings().GetScrollRowMetrics().numberedY;
    return m_numberedRow->GetBottom() - m_numberedRow->GetBaseLineMargin() -
           m_track->Settings().GetBarYOffset(measure, 1);
}

void CRowPainter::SetArcLevel(int measure, int level) { Context().Song()->SetDrawnArcLevel(m_trackIndex, measure, level); }

// Reads the digit height and ink bounds that SetupRowMetrics stored, so it is valid only after
// that has run for the current track.
midi::CChordLayerSpacing CRowPainter::ChordSpacing() const {
    const RowMetrics& metrics = Painter().Metrics();
    const QRectF dot = Painter().OctaveDotInk(m_track->GetNotation().noteFont);
    return {metrics.DigitHeight, Context().State().GetNotationLayout(),
            {metrics.DigitInkTop, metrics.DigitInkBottom, static_cast<float>(dot.height())}};
}

std::vector<const midi::CNoteOnMessage*> CRowPainter::ChordLayers(const midi::AnalysisNote& entry) const {
    return midi::ChordLayersOf(*m_track, entry);
}

// The spacing gives rises above the base line while y grows downwards, so each is subtracted: base
// 200 and rise 24 give 176. DrawNumberedNote and DrawNumberedTie both use it, which keeps arcs
// level with their digits.
std::vector<float> CRowPainter::ChordLayerYs(const std::vector<const midi::CNoteOnMessage*>& layers, float y) const {
    std::vector<float> ys = ChordSpacing().Rises(layers);
    for (float& rise : ys)
        rise = y - rise;
    return ys;
}

// A negative layer falls back to the first one; a layer beyond the list throws std::out_of_range.
float CRowPainter::LayerY(const std::vector<float>& ys, int layer) {
    return ys.at(static_cast<std::size_t>(std::max(layer, 0)));
}

// Flushes once after the whole bar, beams included, which is why DrawPageRow skips its own flush
// for a staff.
void CRowPainter::DrawStaffBar(gdi::CDcState& dc, int measure, int barType) {
    DrawBar(dc, measure, barType, true);
    Painter().BeginDraw(dc);
    Painter().EndDraw(dc);
}

std::uint32_t CRowPainter::NoteColour() const { return m_track->Settings().GetNoteColor(); }
