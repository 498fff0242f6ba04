#pragma once

// The inch in metres, for the dots per metre of the print tests' page images.
namespace nvtest {

inline constexpr double kMetresPerInch = 0.0254;

} // namespace nvtest
