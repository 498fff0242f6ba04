#pragma once

#include <cstddef>
#include <stdexcept>

class CMusicScore;

// The values both song files begin with: the MIDI file format, the track count
// and the ticks per quarter note. Each gives the song its value, or raises the
// readers' text (platform::CTextError) when the value cannot be used.
namespace fileio {

// A file that brings more tracks than a song holds (CMusicScore::kTrackLimit):
// refused before its tracks are made, with the count it brings.
class CTooManyTracks : public std::runtime_error {
public:
    explicit CTooManyTracks(int count) : std::runtime_error("too many tracks"), m_count(count) {}
    int Count() const { return m_count; }

private:
    int m_count;
};

void ApplyFormat(CMusicScore& song, int format);
// Empties the song and gives it that many new tracks, but never more than the
// file's remaining bytes can hold chunks for; returns the count made. Raises
// CTooManyTracks, leaving the song as it was, for a count above the song's limit.
int ApplyTrackCount(CMusicScore& song, int count, std::size_t bytesLeft);
void ApplyDivision(CMusicScore& song, int division);

} // namespace fileio
