#pragma once

class CMusicScore;

namespace nvbench {

constexpr int kTracks = 16;
constexpr int kBars = 200;

// Fills the song with a tempo track and 16 tracks of 200 bars of eighth notes,
// with a chord on every beat and a tied note across each bar's middle, all
// visible. Returns the number of notes.
int BuildBenchSong(CMusicScore& song);

} // namespace nvbench
