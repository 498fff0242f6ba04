#pragma once

#include <cstddef>

class CMusicScore;

// The values both song files begin with: the MIDI file format, the track count
// and the ticks per quarter note. Each gives the song its value, or raises the
// readers' text (platform::CTextError) when the value cannot be used.
namespace fileio {

void ApplyFormat(CMusicScore& song, int format);
// Empties the song and gives it that many new tracks, but never more than the
// file's remaining bytes can hold chunks for; returns the count made.
int ApplyTrackCount(CMusicScore& song, int count, std::size_t bytesLeft);
void ApplyDivision(CMusicScore& song, int division);

} // namespace fileio
