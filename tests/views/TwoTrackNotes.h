#pragma once

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/SongTicks.h"

#include <vector>

namespace nvtest {

// The notes of each track of the views' songs of two tracks: two quarters at
// the start, one at the second bar and one at the third.
inline const std::vector<PlacedNote> kNotes = {
    {0, kQuarter, 60}, {kQuarter, kQuarter, 62}, {4 * kQuarter, kQuarter, 64}, {8 * kQuarter, kQuarter, 65}};

} // namespace nvtest
