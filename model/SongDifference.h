#pragma once

#include "model/MusicScore.h"

#include <vector>

// The earliest tick at which the song's tracks differ from the ones given,
// matched by index: a track object both hold is alike, a track only one side
// has differs from its first event on. -1 when no events differ (a change of
// symbols or settings alone).
int FirstDifferingTick(const std::vector<CMusicScore::TrackPtr>& before, const CMusicScore& after);
