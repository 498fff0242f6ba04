// The controller lane's rebuild over one track of 50,000 volume changes in
// 500 bars (one every 32nd step, the melody's notes between them): ms per
// rebuild of the lane's value symbols from the track, as every score refresh
// does while the lane is shown.
#include "editing/LineEventsModel.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/SongAccess.h"
#include "shell/SongDocument.h"
#include "shell/SymbolTools.h"
#include "tests/support/TestScene.h"
#include "tests/support/TrackBuilder.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kControllers = 50000;
constexpr int kStepTicks = 12;
constexpr int kVolumeKind = 6;

void BM_BuildLaneSymbols(benchmark::State& state) {
    CSongDocument document;
    CMusicScore& song = document.Song();
    midi::CMidiTrack& track = nvtest::AddTrack(song);
    track.AssignChannel(0);
    for (int i = 0; i < kControllers; ++i) {
        const int tick = i * kStepTicks;
        track.InsertEvent(tick, nvtest::ControllerEvent(0, 7, i % 128, tick), 1);
        if (i % 8 == 0)
            track.InsertNote(tick, nvtest::NoteOnEvent(0, 60 + i % 12, 100, 4 * kStepTicks, tick));
    }
    CSongAccess access;
    access.SetDocument(&document);
    nvtest::CTestScene scene{&song};
    CSymbolTools tools;
    CLineEventsModel lane({access, tools});
    lane.SetView(&scene, {});
    lane.SetClient(0, 150, kScrollViewOriginX);
    lane.SetKind(kVolumeKind);
    CLineEventsModel::Symbols symbols;
    for (auto _ : state) {
        lane.BuildLaneSymbols(track, -1, -1, symbols);
        benchmark::DoNotOptimize(symbols.data());
    }
    state.counters["values"] = static_cast<double>(symbols.size());
}
BENCHMARK(BM_BuildLaneSymbols)->Unit(benchmark::kMillisecond);

} // namespace
