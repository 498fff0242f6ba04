#pragma once

#include <vector>

class CMusicScore;

// A track's rows in the scroll view.
enum class ScrollRowPart { kNumbered, kStaff };

// The rows each track shows in a score type, top to bottom: 0 (and any
// unknown type) numbered only, 1 staff only, 2 numbered above staff, 3 staff
// above numbered. The lyrics go under the last.
std::vector<ScrollRowPart> GetScrollRowParts(int scoreType);

// The scroll view's track rows: every visible track (the tempo track has no
// row) gets the rows of the song's score type one under the other from top,
// written as the track's scroll-row metrics (a row it does not show has no
// height). A numbered row has room for its chord notes and arcs above the base
// line and its duration lines and low octave dots below it; a staff row room
// for stems and ledger lines on both sides; the lower row room for the lyric
// verses. Returns the bottom of the last track's last row (its numbered row in
// types 0 and 3, its staff row in 1 and 2), or top with no visible track.
int LayoutScrollTrackRows(CMusicScore& song, int top);

// Whether the scroll view shows a row for the track at the index.
bool HasScrollTrackRow(const CMusicScore& song, int trackIndex);
