#pragma once

#include <filesystem>

class CMusicScore;

namespace nvtest {

constexpr int kGeneratedTracks = 16;
constexpr int kGeneratedBars = 200;

// How full a generated track is.
// - kDense: eighth notes, a chord on every beat and a tied note across each
//   bar's middle: 12 notes a bar.
// - kTypical: as many notes as the tracks of a typical song hold, 5.25 a bar:
//   quarters and eighths, a chord on every bar's first beat and on every fourth
//   bar's last, a tied note across each bar's middle and an eighth's rest.
enum class Density { kDense, kTypical };

// Fills the song with a tempo track and `tracks` tracks of `bars` bars of notes
// as dense as asked, all visible. Returns the number of notes.
int BuildGeneratedSong(CMusicScore& song, int tracks = kGeneratedTracks, int bars = kGeneratedBars,
                       Density density = Density::kDense);

// Writes such a song as a standard MIDI file at the path; false when it cannot.
bool WriteGeneratedMidiFile(const std::filesystem::path& path, int tracks = kGeneratedTracks,
                            int bars = kGeneratedBars, Density density = Density::kDense);

} // namespace nvtest
