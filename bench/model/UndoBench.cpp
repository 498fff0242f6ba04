// One editing command on a 500-bar song: copy the current track for editing,
// insert a note, record an undo step. Reported: time per edit and bytes
// allocated per step, with the bars and notes of the song's views (its measure
// limit is its length).
// - BM_EditEmptyTrackWithUndoStep edits the empty track of songs with more and
//   more untouched tracks; the bytes must not grow with them, since a step shares
//   every track it does not change.
// - BM_EditFullTrack edits a track of 2000 notes in a 16-track song and analyses
//   that track again, as the score does after an edit.
#include "bench/support/HandledCounters.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "model/SongEdit.h"
#include "model/UndoManager.h"
#include "bench/support/CountingNew.h"
#include "tests/support/UndoRecorder.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBars = 500;
// The tick of the edited note in a full track, where it has no other event.
constexpr int kEditTick = 120;

void FillTrack(midi::CMidiTrack& track, int channel) {
    for (int bar = 0; bar < kBars; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            const int tick = bar * 384 + beat * 96;
            track.InsertNote(tick, midi::CMidiEvent(
                                       std::make_unique<midi::CNoteOnMessage>(0x90, channel, 60 + beat, 100, 90), 0, tick));
        }
    }
}

// A new song of that many tracks: the tempo track, track 1 (current, and full
// when asked) and full tracks after it.
void BuildSong(CMusicScore& song, int tracks, bool fullCurrentTrack) {
    CSongBuilder(song).NewSong();
    nvbench::LimitToLength(song, kBars);
    if (fullCurrentTrack)
        FillTrack(*CSongBuilder(song).Track(1), 0);
    for (int t = 2; t < tracks; ++t) {
        auto track = std::make_shared<midi::CMidiTrack>(&song);
        track->AssignChannel(t % 16);
        FillTrack(*track, t % 16);
        CSongBuilder(song).AppendTrack(std::move(track));
    }
    CSongBuilder(song).MeasureInfo().UpdateMeasureCount(1, 60);
    song.SetCurrentTrack(1);
}

void BM_EditEmptyTrackWithUndoStep(benchmark::State& state) {
    CMusicScore song;
    BuildSong(song, static_cast<int>(state.range(0)), false);
    nvtest::CUndoRecorder history;
    history.undo.AddStep(song, QString());
    std::size_t bytes = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        const std::size_t before = nvbench::AllocatedBytes();
        CSongEdit edit(song, history);
        midi::CMidiTrack* track = edit.CurrentTrack();
        track->InsertNote(96, midi::CMidiEvent(std::make_unique<midi::CNoteOnMessage>(0x90, 0, 72, 100, 48), 0, 96));
        track->Events().DeleteNote(track->Events().FindEventIndex(96, 0));
        edit.Commit();
        bytes += nvbench::AllocatedBytes() - before;
        ++steps;
    }
    state.counters["bytes_per_step"] = static_cast<double>(bytes) / static_cast<double>(steps);
    nvbench::ReportHandled(state, song, nvbench::ViewsHandled(song));
}
BENCHMARK(BM_EditEmptyTrackWithUndoStep)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_EditFullTrack(benchmark::State& state) {
    CMusicScore song;
    BuildSong(song, 16, true);
    CSongBuilder(song).ShowAllTracks();
    song.SetCurrentTrack(1);
    CMeasureInfo& grid = song.DerivedMeasureInfo();
    grid.ResetStepWidths(0);
    grid.AnalyzeTracks(0, 1);
    nvtest::CUndoRecorder history;
    history.undo.AddStep(song, QString());
    for (auto _ : state) {
        {
            CSongEdit edit(song, history);
            edit.CurrentTrack()->InsertNote(
                kEditTick, midi::CMidiEvent(std::make_unique<midi::CNoteOnMessage>(0x90, 0, 72, 100, 48), 0, kEditTick));
            edit.Commit();
        }
        grid.AnalyzeTracks(1, 1);
        // The note goes again, so that every edit meets a track of 2000 notes.
        state.PauseTiming();
        CSongEdit edit(song, history);
        midi::CMidiTrack* track = edit.CurrentTrack();
        track->Events().DeleteNote(track->Events().FindEventIndex(kEditTick, 0));
        edit.Commit();
        state.ResumeTiming();
    }
    state.SetLabel("goal: under 2 ms with the analysis");
    nvbench::ReportHandled(state, song, nvbench::ViewsHandled(song));
}
BENCHMARK(BM_EditFullTrack)->Unit(benchmark::kMicrosecond);

} // namespace
