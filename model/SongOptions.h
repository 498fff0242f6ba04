#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

// How numbered notation spells a pitch that lies between two scale steps: with
// the flat or the sharp that the note-input accidental chooses, otherwise by the
// default spelling.
enum class PitchSpelling { kDefault, kFlat, kSharp };

// The application's choices that shape what a song computes for every track.
// The shell sets them on the live song from its settings and its note-input
// state whenever the song is made or replaced or one of them changes; any other
// song has the values the program starts with.
struct SongOptions {
    // Which notations the score rows show: 0 numbered notation only, 1 staff only,
    // 2 numbered notation above the staff, 3 staff above numbered notation.
    std::int32_t scoreType = 3;
    // The most measures the song's content is counted to.
    std::int32_t measureLimit = 500;
    // Key signatures of a track are shown transposed by its transposition.
    bool transposedDisplay = true;
    // How the numbered notation of a pitch is spelled.
    PitchSpelling spelling = PitchSpelling::kDefault;
    // Triplet groups are looked for while the application has triplets in use,
    // as it has from the start.
    bool findTriplets = true;

    int LimitMeasureCount(int count) const { return std::min(count, measureLimit); }

    friend bool operator==(const SongOptions&, const SongOptions&) = default;
};

// The instrument that the external keyboard's instrument script gives a program
// with its bank selects (-1 for none); -1 when the script has no such patch. The
// shell adapts its instrument script to it.
using PatchLookup = std::function<int(int program, int bankMsb, int bankLsb)>;
