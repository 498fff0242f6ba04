#pragma once

class CMeasureInfo;

// Bar and beat positions as the dialogs show them, 1-based, on a song's bar grid.

// The beats of the bar (the numerator of its time signature); a bar past the
// grid's end counts as the last one, and a grid without bars has 4.
int BarNumerator(const CMeasureInfo& grid, int bar);
// The tick at the start of the beat; a bar below 1 gives 0, a bar past the grid's
// end is taken as the last one, and a grid without bars gives 0.
int BarBeatTick(const CMeasureInfo& grid, int bar, int beat);
