#pragma once

// Note and bar lengths in ticks of the songs the tests build: 96 ticks per
// quarter, bars of 4/4.
namespace nvtest {

inline constexpr int kQuarter = 96;
inline constexpr int kEighth = kQuarter / 2;
inline constexpr int kSixteenth = kQuarter / 4;
// A beat of 4/4.
inline constexpr int kBeat = kQuarter;
inline constexpr int kBar = 4 * kQuarter;

} // namespace nvtest
