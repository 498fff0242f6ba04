#pragma once

class CMusicScore;

// The scroll view's track rows: every visible track (the tempo track has no
// row) gets its numbered-notation row one under the other from top, room for
// its chord notes and arcs above the base line and for its duration lines and
// low octave dots below it, written as the track's scroll-row metrics (the staff
// row is empty). Returns the bottom of the last row, or top with no visible
// track.
int LayoutScrollTrackRows(CMusicScore& song, int top);

// Whether the scroll view shows a row for the track at the index.
bool HasScrollTrackRow(const CMusicScore& song, int trackIndex);
