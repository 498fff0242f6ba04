#pragma once

#include <cstdint>
#include <utility>

namespace midi {

// A note of the song: the track index and the edit-list index of its note on.
struct NoteRef {
    std::int32_t track = -1;
    std::int32_t eventIndex = -1;
    friend bool operator==(const NoteRef&, const NoteRef&) = default;
};
using NotePair = std::pair<NoteRef, NoteRef>;

} // namespace midi
