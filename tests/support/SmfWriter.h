#pragma once

#include "tests/support/Bytes.h"

#include <string>
#include <vector>

namespace nvtest {

// A standard MIDI file (format 1) as a test writes it byte by byte, so that what
// the program reads is exactly what the test says: a tempo track with the time
// and key signatures, then one track per part with its name, notes and lyrics.
struct SmfNote {
    int tick;
    int length;
    int key;
    // The lyric syllable sung on the note; empty for none.
    std::string lyric;
};

struct SmfTimeSignature {
    int tick;
    int numerator;
    int denominator;
};

struct SmfKeySignature {
    int tick;
    // Sharps above 0, flats below.
    int fifths;
};

struct SmfTrack {
    std::string name;
    std::vector<SmfNote> notes;
    // The channel (0 to 15) the track plays on; -1 for the next one in track
    // order that is not the drum channel (9).
    int channel = -1;
};

struct SmfSong {
    int ticksPerQuarter = 480;
    std::vector<SmfTimeSignature> meters;
    std::vector<SmfKeySignature> keys;
    std::vector<SmfTrack> tracks;
};

// The file's bytes.
ByteVector SmfBytes(const SmfSong& song);

} // namespace nvtest
