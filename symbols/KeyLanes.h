#pragma once

#include "platform/Rect.h"

// The horizontal key lanes of the piano roll, one per MIDI key, as the key
// column lays them out: which key's lane lies under a y and where a key's lane
// is, in the piano roll's client coordinates (its vertical scroll applied).
// The note symbols place themselves through it. User-interface thread only.
class CKeyLanes {
public:
    virtual ~CKeyLanes() = default;
    // The key whose lane holds the y (its top inside, its bottom outside);
    // defaultKey when no lane does.
    virtual int KeyAtY(int y, int defaultKey) const = 0;
    // The key's lane; an empty rectangle for a key without one.
    virtual platform::Rect GetKeyLaneRect(int key) const = 0;
};
