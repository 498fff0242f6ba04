// The scroll view's variants of the bar walk: the page operations drawn without
// a row, every bar an inner one.
#include "render/RowPainter.h"

// Draws the numbered bars, notes, ties, triplets and underlines of the scroll view by handing them
// to the page operations. Each method calls LeaveRow first, so that the page operation works
// without a row, and passes kInnerBar, so that nothing is skipped as lying after a row's end.
void CRowPainter::DrawScrollNumberedBar(gdi::CDcState& dc, int measure) {
    LeaveRow();
    DrawNumberedBar(dc, measure, kInnerBar);
}

void CRowPainter::DrawScrollNumberedNote(gdi::CDcState& dc, int measure, int beat, int note, bool last, bool held,
                                         bool dash, int& textWidth) {
    LeaveRow();
    DrawNumberedNote(dc, measure, beat, note, last, held, dash, textWidth, kInnerBar);
}

void CRowPainter::DrawScrollNumberedTie(gdi::CDcState& dc, int measure, int beat, int note) {
    LeaveRow();
    DrawNumberedTie(dc, measure, beat, note, kInnerBar);
}

// The cursor and the result are those of DrawTuplet: 1 means the second half of the beat is still
// open.
int CRowPainter::DrawScrollNumberedTuplet(gdi::CDcState& dc, const TripletGroup& group, int& cursor,
                                          int denominator) {
    LeaveRow();
    return DrawNumberedTuplet(dc, group, kInnerBar, cursor, denominator);
}

void CRowPainter::DrawScrollUnderlines(gdi::CDcState& dc, int measure, const std::vector<std::array<int, 2>>& pairs,
                                       int textWidth) {
    LeaveRow();
    DrawNumberedUnderlines(dc, measure, pairs, textWidth, kInnerBar);
}
