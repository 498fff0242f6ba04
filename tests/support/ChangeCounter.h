#pragma once

#include "model/SongObserver.h"

namespace nvtest {

// Counts the changes a song reports to its observer.
class CChangeCounter final : public CSongObserver {
public:
    void SongModified() override { ++changes; }

    int changes = 0;
};

} // namespace nvtest
