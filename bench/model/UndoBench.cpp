// One editing command on a 500-bar song: copy the current track for editing,
// insert a note, record an undo step. Reported: time per edit and bytes
// allocated per step, for songs with more and more untouched tracks; the bytes
// must not grow with them, since a step shares every track it does not change.
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/UndoManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_allocatedBytes{0};

} // namespace

void* operator new(std::size_t size) {
    g_allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

constexpr int kBars = 500;

void FillTrack(midi::CMidiTrack& track, int channel) {
    for (int bar = 0; bar < kBars; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            const int tick = bar * 384 + beat * 96;
            track.InsertNote(tick, midi::CMidiEvent(
                                       std::make_unique<midi::CNoteOnMessage>(0x90, channel, 60 + beat, 100, 90), 0, tick));
        }
    }
}

void BM_EditWithUndoStep(benchmark::State& state) {
    const int tracks = static_cast<int>(state.range(0));
    CMusicScore song;
    song.NewSong();
    for (int t = 2; t < tracks; ++t) {
        auto track = std::make_shared<midi::CMidiTrack>(&song);
        track->AssignChannel(t % 16);
        FillTrack(*track, t % 16);
        song.AppendTrack(std::move(track));
    }
    song.GetMeasureInfo().UpdateMeasureCount(1, 60);
    song.SetCurrentTrack(1);
    CUndoManager undo;
    undo.AddStep(song, QString());
    std::size_t bytes = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        const std::size_t before = g_allocatedBytes.load(std::memory_order_relaxed);
        midi::CMidiTrack* track = song.CopyCurrentTrackForEdit();
        track->InsertNote(96, midi::CMidiEvent(std::make_unique<midi::CNoteOnMessage>(0x90, 0, 72, 100, 48), 0, 96));
        track->DeleteNote(track->FindEventIndex(96, 0));
        undo.AddStep(song, QString());
        bytes += g_allocatedBytes.load(std::memory_order_relaxed) - before;
        ++steps;
    }
    state.counters["bytes_per_step"] = static_cast<double>(bytes) / static_cast<double>(steps);
}
BENCHMARK(BM_EditWithUndoStep)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace
