// Beat analysis of every track of a 16-track, 200-bar song, as one score refresh
// runs it. The "time_per_note" counter in microseconds is milliseconds per 1000 notes.
#include "tests/support/GeneratedSong.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"

#include <benchmark/benchmark.h>

namespace {

void BM_AnalyzeAllTracks(benchmark::State& state) {
    CMusicScore song;
    const int notes = nvtest::BuildGeneratedSong(song);
    for (auto _ : state)
        song.GetMeasureInfo().AnalyzeTracks(0, 0);
    state.counters["time_per_note"] = benchmark::Counter(
        notes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnalyzeAllTracks)->Unit(benchmark::kMillisecond);

} // namespace
