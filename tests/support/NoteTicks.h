#pragma once

// Note and bar lengths in ticks in the tests' songs of 96 ticks a quarter.
namespace nvtest {

constexpr int kPpq = 96;
constexpr int kQuarter = kPpq;
constexpr int kEighth = kQuarter / 2;
constexpr int kSixteenth = kQuarter / 4;
// A bar of 4/4.
constexpr int kBar = 4 * kQuarter;

} // namespace nvtest
