// The player's snapshot of a long song, as Play takes it on the window thread:
// - BM_SnapshotOutOfDate after a recorded step, when every track's play list is
//   made again;
// - BM_SnapshotUpToDate when nothing changed since the last one.
// Reported beside the times: the song's bars and notes and the tracks the
// snapshot holds.
#include "bench/support/HandledCounters.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "playback/SongSnapshot.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kBars = 2000;
constexpr int kTracks = 16;

// A tempo track and kTracks tracks of a quarter note on every beat of kBars bars.
void BuildSong(CMusicScore& song) {
    CSongBuilder(song).NewSong();
    nvbench::LimitToLength(song, kBars);
    for (int t = 1; t <= kTracks; ++t) {
        midi::CMidiTrack* track = t == 1 ? CSongBuilder(song).Track(1) : nullptr;
        std::shared_ptr<midi::CMidiTrack> added;
        if (track == nullptr) {
            added = std::make_shared<midi::CMidiTrack>(&song);
            track = added.get();
        }
        track->AssignChannel(t % 16);
        for (int beat = 0; beat < kBars * 4; ++beat) {
            const int tick = beat * 96;
            track->InsertNote(tick, midi::CMidiEvent(std::make_unique<midi::CNoteOnMessage>(
                                                         0x90, t % 16, 48 + (beat + t) % 24, 100, 90),
                                                     0, tick));
        }
        if (added != nullptr)
            CSongBuilder(song).AppendTrack(std::move(added));
    }
    CSongBuilder(song).MeasureInfo().UpdateMeasureCount(1, 60);
}

void Snapshots(benchmark::State& state, bool outOfDate) {
    CMusicScore song;
    BuildSong(song);
    std::shared_ptr<const midi::CSongSnapshot> snapshot = midi::CSongSnapshot::Take(song, {});
    for (auto _ : state) {
        if (outOfDate)
            song.SetPlayListsDirty();
        snapshot = midi::CSongSnapshot::Take(song, {});
        benchmark::DoNotOptimize(snapshot.get());
    }
    if (!nvbench::ReportContent(state, nvbench::ContentHandled(song), kBars, kTracks * kBars * 4))
        return;
    state.counters["tracks"] = static_cast<double>(snapshot->tracks.size());
}

void BM_SnapshotOutOfDate(benchmark::State& state) { Snapshots(state, true); }
BENCHMARK(BM_SnapshotOutOfDate)->Unit(benchmark::kMillisecond);

void BM_SnapshotUpToDate(benchmark::State& state) { Snapshots(state, false); }
BENCHMARK(BM_SnapshotUpToDate)->Unit(benchmark::kMicrosecond);

} // namespace
