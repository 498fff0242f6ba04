#pragma once

class CMusicScore;

// Split starts around a tick, from the beat analysis of the song's current
// track (its index clamped into the track list): where notes and rests of the
// current track begin, so that symbols hung on ticks snap to them.

// The start of the split that holds the tick: the last split start above step 0
// at or before the tick's step within its beat, else the beat's start. The tick
// itself when its measure or beat lies beyond the analysis; 0 without tracks.
int PrevSplitTick(const CMusicScore& song, int tick);
// The first split start after the tick's step within its beat, else the start of
// the next beat. The tick itself beyond the analysis; 0 without tracks.
int NextSplitTick(const CMusicScore& song, int tick);
