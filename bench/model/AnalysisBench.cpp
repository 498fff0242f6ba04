// Beat analysis of every track of a 16-track, 200-bar song, as one score refresh
// runs it. The "time_per_note" counter in microseconds is milliseconds per 1000 notes.
#include "model/MeasureAnalyzer.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kTracks = 16;
constexpr int kBars = 200;

// Eighth notes with a chord on every beat and a tied note across each bar's middle.
int FillTrack(midi::CMidiTrack& track, int channel) {
    int notes = 0;
    const auto add = [&](int tick, int key, int length) {
        track.InsertNote(tick, midi::CMidiEvent(std::make_unique<midi::CNoteOnMessage>(0x90, channel, key, 100, length), 0, tick));
        ++notes;
    };
    for (int bar = 0; bar < kBars; ++bar) {
        const int start = bar * 384;
        for (int eighth = 0; eighth < 8; ++eighth) {
            const int tick = start + eighth * 48;
            add(tick, 60 + (eighth + bar) % 12, eighth == 3 ? 96 : 48);
            if (eighth % 2 == 0)
                add(tick, 67 + eighth % 5, 48);
        }
    }
    track.Normalize();
    return notes;
}

void BM_AnalyzeAllTracks(benchmark::State& state) {
    CMusicScore song;
    song.AppendTrack(std::make_shared<midi::CMidiTrack>(&song));
    int notes = 0;
    std::vector<int> visible;
    for (int t = 1; t <= kTracks; ++t) {
        auto track = std::make_shared<midi::CMidiTrack>(&song);
        track->AssignChannel(t - 1);
        notes += FillTrack(*track, t - 1);
        visible.push_back(song.AppendTrack(std::move(track)));
    }
    song.SetVisibleTracks(visible);
    song.GetMeasureInfo().UpdateMeasureCount(1, 60);
    for (auto _ : state)
        song.GetMeasureInfo().AnalyzeTracks(0, 0);
    state.counters["time_per_note"] = benchmark::Counter(
        notes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnalyzeAllTracks)->Unit(benchmark::kMillisecond);

} // namespace
