#pragma once

#include <QString>

// The rules of the tracks list that need no window: which channel a new track
// plays on, how a row shows its track, how check-box states are kept and which
// row is current after a delete. Rows count from 0; row r stands for track r + 1
// (track 0, the tempo track, has no row).
namespace tracks {

// The percussion channel.
constexpr int kDrumChannel = 9;
// Names this long or longer are cut for the row's caption.
constexpr int kLongNameLength = 13;
constexpr int kShownNameLength = 10;

// The channel of a track added to a song of `tracksBefore` tracks (the tempo
// track counted): 9 for a drum track; else the new track's number − 1 while
// the song has at most 16 tracks, then none (−1).
int NewTrackChannel(int tracksBefore, bool drum);

// The caption of a row: " %d: %s" with the track number (the name alone for
// number −1); a name of 13 characters or more is cut to its first ten and "...".
QString RowCaption(int trackNumber, const QString& name);

// A check-box state is 0, 1 or 2; anything else becomes 0, in the stored state
// too. Returns the state.
int ClampCheckState(int& state);

// The current row after the track of row `currentRow` was deleted: the row
// above it, row 0 staying row 0.
int RowAfterDelete(int currentRow);

} // namespace tracks
