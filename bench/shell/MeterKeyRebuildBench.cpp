// The rebuild after the key and time-signature dialog on a generated song of
// 32 tracks and 500 measures: the key changes from C to D in every round (and
// back in the next), so every ordinary track takes new pitches. Reported in
// milliseconds per rebuild, with the bars and notes of the song's views (its
// measure limit is its length).
#include "bench/support/HandledCounters.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "shell/MeterKeyRebuild.h"
#include "shell/SongDocument.h"

#include "tests/support/GeneratedSong.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kTracks = 32;
constexpr int kMeasures = 500;

void BM_RebuildMeterKey(benchmark::State& state) {
    CSongDocument document;
    CMusicScore& song = document.Song();
    nvbench::LimitToLength(song, kMeasures);
    nvtest::BuildGeneratedSong(song, kTracks, kMeasures);
    song.DerivedMeasureInfo().AnalyzeAndPlace();
    int key = 0;
    for (auto _ : state) {
        key = key == 0 ? 2 : 0;
        CSongBuilder(song).MeasureInfo().SetKeyOfAllChanges(key);
        CSongEdit edit = document.Edit();
        RebuildMeterKey(edit);
    }
    nvbench::ReportHandled(state, song, nvbench::ViewsHandled(song));
}

} // namespace

BENCHMARK(BM_RebuildMeterKey)->Unit(benchmark::kMillisecond);
