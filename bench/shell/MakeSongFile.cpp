// Writes a generated song as a standard MIDI file, for the benchmarks that run
// the whole program on it: nv_make_song_file FILE TRACKS BARS [dense|typical].
#include "tests/support/GeneratedSong.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FILE TRACKS BARS [dense|typical]\n", argv[0]);
        return 2;
    }
    const int tracks = std::atoi(argv[2]);
    const int bars = std::atoi(argv[3]);
    const bool dense = argc > 4 && std::string(argv[4]) == "dense";
    if (tracks <= 0 || bars <= 0) {
        std::fprintf(stderr, "TRACKS and BARS must be positive\n");
        return 2;
    }
    if (!nvtest::WriteGeneratedMidiFile(argv[1], tracks, bars,
                                        dense ? nvtest::Density::kDense : nvtest::Density::kTypical)) {
        std::fprintf(stderr, "%s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
