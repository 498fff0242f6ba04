// Beat analysis of every track of a 16-track, 200-bar song, as one score refresh
// runs it, the song's measure limit its length. The "time_per_note" counter in
// microseconds is milliseconds per 1000 notes; "bars" and "notes" are those of
// the song's views.
#include "bench/support/HandledCounters.h"
#include "tests/support/GeneratedSong.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"

#include <benchmark/benchmark.h>

namespace {

void BM_AnalyzeAllTracks(benchmark::State& state) {
    CMusicScore song;
    nvbench::LimitToLength(song, nvtest::kGeneratedBars);
    const int notes = nvtest::BuildGeneratedSong(song);
    for (auto _ : state)
        song.DerivedMeasureInfo().AnalyzeTracks(0, 0);
    nvbench::ReportHandled(state, song, nvbench::ViewsHandled(song));
    state.counters["time_per_note"] = benchmark::Counter(
        notes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnalyzeAllTracks)->Unit(benchmark::kMillisecond);

} // namespace
