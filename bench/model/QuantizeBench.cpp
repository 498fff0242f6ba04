// Score quantisation of one generated track of 20,000 notes played a little off
// the grid (starts up to two ticks early or late, lengths a step short or long),
// so that most notes are rewritten, the song's measure limit its length.
// Reported in milliseconds per track, with the notes the quantisation took
// ("notes") and rewrote.
#include "bench/support/WholeSong.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "model/TrackQuantizer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kNotes = 20000;
constexpr int kEighth = 48;  // at 96 ticks per quarter
constexpr int kBars = kNotes / 8;

void FillTrack(midi::CMidiTrack& track) {
    track.Clear();
    for (int i = 0; i < kNotes; ++i) {
        const int tick = 2 + i * kEighth + (i % 5) - 2;
        const int length = kEighth + ((i % 3) - 1) * 12;
        track.InsertNote(tick, midi::CMidiEvent(std::make_unique<midi::CNoteOnMessage>(0x90, 0, 60 + i % 12, 100,
                                                                                       length),
                                                0, tick));
    }
    track.Events().Normalize();
}

void BM_QuantizeTrack(benchmark::State& state) {
    CMusicScore song;
    nvbench::LimitToLength(song, kBars);
    auto owned = std::make_shared<midi::CMidiTrack>(&song);
    midi::CMidiTrack& track = *owned;
    CSongBuilder(song).AppendTrack(std::move(owned));
    CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
    grid.UpdateMeasureCount(0, kNotes * kEighth / 384 + 2);
    const QuantizeSwitches switches = {1, 1, 1, 1, 1, 0};
    std::vector<QuantizeRecord> list;
    int rewritten = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillTrack(track);
        state.ResumeTiming();
        CollectQuantizeNotes(track, grid, list);
        PlanQuantization(track, grid, switches, list);
        rewritten = ApplyQuantization(track, grid, list, song.Selection());
    }
    state.counters["notes"] = static_cast<double>(list.size());
    state.counters["notes_rewritten"] = rewritten;
}
BENCHMARK(BM_QuantizeTrack)->Unit(benchmark::kMillisecond);

} // namespace
