#pragma once

#include <array>

// The names of the chord kinds on their buttons, the same in every language, in
// the order of the kinds: major, major seventh, major ninth, minor, minor
// seventh, minor ninth.
inline constexpr std::array<const char*, 6> kChordKindNames = {"Maj", "Maj7", "Maj9", "m", "m7", "m9"};
