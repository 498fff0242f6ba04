#pragma once

#include <filesystem>

class CMusicScore;

namespace nvtest {

constexpr int kGeneratedTracks = 16;
constexpr int kGeneratedBars = 200;

// Fills the song with a tempo track and `tracks` tracks of `bars` bars of eighth
// notes, with a chord on every beat and a tied note across each bar's middle, all
// visible. Returns the number of notes.
int BuildGeneratedSong(CMusicScore& song, int tracks = kGeneratedTracks, int bars = kGeneratedBars);

// Writes such a song as a standard MIDI file at the path; false when it cannot.
bool WriteGeneratedMidiFile(const std::filesystem::path& path, int tracks = kGeneratedTracks, int bars = kGeneratedBars);

} // namespace nvtest
