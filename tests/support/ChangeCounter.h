#pragma once

#include "model/SongObserver.h"

#include <vector>

namespace nvtest {

// Counts the changes a song reports to its observer.
class CChangeCounter final : public CSongObserver {
public:
    void SongModified() override { ++changes; }
    void CurrentTrackChanged(int track) override { currentTracks.push_back(track); }

    int changes = 0;
    // The tracks told as current, in order.
    std::vector<int> currentTracks;
};

} // namespace nvtest
