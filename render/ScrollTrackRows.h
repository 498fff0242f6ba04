#pragma once

#include <vector>

class CMusicScore;
class CNotationPainter;
struct NotationLayout;

// A track's rows in the scroll view.
enum class ScrollRowPart { kNumbered, kStaff };

// The rows each track shows in a score type, top to bottom: 0 (and any
// unknown type) numbered only, 1 staff only, 2 numbered above staff, 3 staff
// above numbered. The lyrics go under the last.
std::vector<ScrollRowPart> GetScrollRowParts(int scoreType);

// What keeps the rows still while the pointer drags: while notes are dragged
// with the left button held every row keeps the margin above it; while a range
// is dragged a staff row's margin may only shrink.
struct ScrollRowsFreeze {
    bool noteDrag = false;
    bool rangeDrag = false;
};

// The scroll view's one row layout. Every position of the song's visible-track
// list (an index that names no track is skipped; the tempo track takes its room
// like any other, though the view never draws it) gets the rows of the song's
// score type one under the other from top less the scroll position, written as
// the track's scroll-row metrics and row rectangles. A row keeps room above its
// y for the row's own notes and the track's score symbols, and under it for
// what hangs below; the lower row also for the track's lyric verses. An
// accompaniment track has no staff: under score type 1 its row is laid out as a
// numbered row in the staff's place, otherwise its staff row has no height.
// Past kMaxScrollRowBars bars a numbered row is not placed (the rows after it
// go on from where it would have begun). Returns the bottom of the last
// track's last row (its numbered row in types 0 and 3, its staff row in 1 and
// 2), or top less the scroll position without visible tracks. The painter
// measures the tracks' note fonts. The room of the
// chords above a numbered row goes by the layout's proportions.
int LayoutScrollTrackRows(CNotationPainter& painter, CMusicScore& song, const NotationLayout& layout, int top,
                          int scrollPosition = 0, ScrollRowsFreeze freeze = {});

// The most bars the layout places a numbered row over.
inline constexpr int kMaxScrollRowBars = 2000;
