#pragma once

#include "platform/Reported.h"

#include <iosfwd>

class CMusicScore;

namespace midi {

// Reads the style data a style file keeps after its tracks. The MIDI file
// reader hands it the bytes that follow the last track chunk, with the song it
// has just read; the result is whether style data was read, with the box of a
// read that failed on the way.
class CStyleChunkReader {
public:
    virtual ~CStyleChunkReader() = default;
    virtual platform::Reported<int> ReadCasm(std::istream& is, CMusicScore& song) = 0;
};

} // namespace midi
