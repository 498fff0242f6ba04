// The scroll view's staff row: the staff lines across the visible measures,
// the bar-start marks, and the staff walk drawn without a row.
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "render/NotationPainter.h"
#include "render/RowPainter.h"
#include "symbols/StaffRow.h"

#include <algorithm>

// The asked range is cut to the measures that the track's note analysis covers. With 6 measures
// analysed, a request for -2 to 9 draws 0 to 5. An empty analysis or a range wholly outside it
// draws nothing.
void CRowPainter::DrawScrollStaffRow(gdi::CDcState& dc, int firstMeasure, int lastMeasure) {
    LeaveRow();
    if (m_track == nullptr || Context().Song() == nullptr)
        return;
    const int analysed = static_cast<int>(m_track->GetNotationStructure().size());
    const int first = std::max(firstMeasure, 0);
    const int last = std::min(lastMeasure, analysed - 1);
    if (analysed == 0 || last < first)
        return;
    SetupRowMetrics(dc);
    // Must come before the bars are drawn. It is given the measure before the first one shown,
    // which is -1 at the song's start.
    InitScrollTieMemory(first - 1);
    const std::uint32_t previousColour = dc.SetTextColor(NoteColour());
    Painter().SelectLinePen(&dc, NoteColour(), 1);
    const int y = StaffBaseY(first);
    const int left = MeasureToX(Grid(), first, nullptr, kScrollViewOriginX, Context().XScale());
    // The right edge is the start of the measure after the last, so the lines run through the
    // whole last measure.
    const int right = MeasureToX(Grid(), last + 1, nullptr, kScrollViewOriginX, Context().XScale());
    const int clef = m_track->Settings().GetTrackClef();
    Painter().DrawStaffLines(&dc, left, y, right - left, m_track->Settings().GetStaffLineSpacing(), clef);
    // The numbered-only score type shows no staff start at the song's start.
    const bool marksAtStart = Context().Song()->GetOptions().scoreType != 0;
    const int gridMeasures = Grid().GetMeasureCount();
    bool logged = false;
    // The analysis and the bar grid keep separate measure counts, so the walk also stops where the
    // grid ends.
    for (int m = first; m <= last && m < gridMeasures; ++m) {
        // Set anew for each measure, whatever colour the bar before it left selected.
        dc.SetTextColor(NoteColour());
        if (m != 0 || marksAtStart)
            DrawStaffMarksAt(dc, m, y, clef, m, CStaffRow::kTimeSignatureSize, nullptr);
        // The staff shows its notes whether the numbered row does or not.
        DrawBarOrSkip(m, logged, [&] { DrawScrollStaffBar(dc, m); });
    }
    dc.SetTextColor(previousColour);
}

// Called back from the bar walk above. LeaveRow comes first, so the shared bar drawing works
// without a row.
void CRowPainter::DrawScrollStaffBar(gdi::CDcState& dc, int measure) {
    LeaveRow();
    DrawBar(dc, measure, kInnerBar, true);
}

void CRowPainter::DrawScrollStaffNote(gdi::CDcState& dc, int measure, int beat, int note, bool dash) {
    LeaveRow();
    DrawStaffNote(dc, measure, beat, note, dash, kInnerBar);
}

void CRowPainter::DrawScrollStaffTie(gdi::CDcState& dc, int measure, int beat, int note) {
    LeaveRow();
    DrawStaffTie(dc, measure, beat, note, kInnerBar);
}

void CRowPainter::DrawScrollStaffBeams(gdi::CDcState& dc, int measure, const std::vector<std::array<int, 2>>& pairs) {
    LeaveRow();
    DrawStaffBeams(dc, measure, pairs, kInnerBar);
}

// The cursor goes on by reference, so the caller's place among the tuplets moves with the shared
// drawing.
int CRowPainter::DrawScrollStaffTuplet(gdi::CDcState& dc, const TripletGroup& group, int& cursor, int denominator) {
    LeaveRow();
    return DrawStaffTuplet(dc, group, kInnerBar, cursor, denominator);
}
