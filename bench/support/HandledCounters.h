#pragma once

#include "bench/support/WholeSong.h"

#include <benchmark/benchmark.h>

#include <string>

namespace nvbench {

// Puts what the run handled beside its times; false, with the run skipped and
// why, when part of the song was left out.
inline bool ReportHandled(benchmark::State& state, const CMusicScore& song, const HandledSong& handled) {
    if (!handled.IsWhole()) {
        state.SkipWithError(handled.CutText(song).c_str());
        return false;
    }
    state.counters["bars"] = handled.bars;
    state.counters["song_bars"] = handled.songBars;
    state.counters["notes"] = handled.notes;
    return true;
}

// Puts what a file held of its song (ContentHandled) beside the times; false,
// with the run skipped and why, when it holds fewer bars or notes than the
// song it was made from has.
inline bool ReportContent(benchmark::State& state, const HandledSong& held, int bars, int notes) {
    if (held.bars < bars || held.notes < notes) {
        state.SkipWithError(("the file holds " + std::to_string(held.bars) + " bars and " + std::to_string(held.notes) +
                             " notes of the song's " + std::to_string(bars) + " and " + std::to_string(notes))
                                .c_str());
        return false;
    }
    state.counters["bars"] = held.bars;
    state.counters["notes"] = held.notes;
    return true;
}

} // namespace nvbench
