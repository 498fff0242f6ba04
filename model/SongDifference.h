#pragma once

#include "model/MusicScore.h"

#include <optional>
#include <utility>
#include <vector>

namespace midi {
class CMidiTrack;
}

// The earliest tick at which the song's tracks differ from the ones given,
// matched by index: a track object both hold is alike, a track only one side
// has differs from its first event on. -1 when no events differ (a change of
// symbols or settings alone).
int FirstDifferingTick(const std::vector<CMusicScore::SharedTrack>& before, const CMusicScore& after);

// The ticks within which an edit changed a track's notation: from the start of
// the earliest note sounding where the events first differ to the end of the
// last differing note.
struct TickSpan {
    int first = 0;
    int last = 0;
    // The span of both.
    TickSpan& operator|=(const TickSpan& other);
    friend bool operator==(const TickSpan&, const TickSpan&) = default;
};

// The span of the two versions of a track; none when they may differ beyond
// their events' ticks: their events are alike (settings or symbols alone
// changed), their symbols or clefs differ, or either has lyrics, whose
// syllables follow the notes in their order.
std::optional<TickSpan> ChangedNotationTicks(const midi::CMidiTrack& before, const midi::CMidiTrack& after);

// The span of every pair of versions (before, after); none when any pair has
// none or there is no pair.
std::optional<TickSpan> ChangedNotationTicks(
    const std::vector<std::pair<const midi::CMidiTrack*, const midi::CMidiTrack*>>& versions);
