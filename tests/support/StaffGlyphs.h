#pragma once

// Codes of the staff font's glyphs that the tests look for in what is drawn.
namespace nvtest {

inline constexpr int kFilledHead = 207;
inline constexpr int kSharp = 210;

} // namespace nvtest
