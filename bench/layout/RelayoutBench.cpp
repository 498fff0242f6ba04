// The page layout after an edit: a whole Relayout of a 16-track, 200-bar song
// and of a 4-track song at the 5000-bar cap, and one note put in followed by
// its undo step and the score refresh (analysis of the track and a Relayout)
// on a 16-track, 500-bar song, the note taken away again untimed. The song's
// measure limit is its length; the "pages" counter gives the pages made, and
// "bars" and "notes" what their systems hold.
#include "bench/support/HandledCounters.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/UndoManager.h"
#include "render/ScoreRefresh.h"
#include "tests/support/LaidOutSong.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"


#include <benchmark/benchmark.h>

namespace {

// Numbered rows above staff rows.
constexpr int kBothNotations = 2;

void BM_Relayout(benchmark::State& state) {
    nvtest::CLaidOutSong song(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), kBothNotations);
    for (auto _ : state)
        song.engine.Relayout();
    state.counters["pages"] = song.engine.GetPageCount();
    nvbench::ReportHandled(state, song.Song(), nvbench::PagesHandled(song.Song(), song.engine));
}
BENCHMARK(BM_Relayout)->Args({16, 200})->Args({4, 5000})->Unit(benchmark::kMillisecond);

void BM_NoteInsertUndoStepAndRefresh(benchmark::State& state) {
    nvtest::CLaidOutSong song(16, 500, kBothNotations);
    nvtest::CUndoRecorder history;
    history.undo.AddStep(song.Song(), QString());
    CMusicScore& music = song.Song();
    music.SetCurrentTrack(1);
    const int tick = music.GetMeasureInfo().GetMeasure(250).nTicks + 12;
    for (auto _ : state) {
        int note = 0;
        {
            CSongEdit edit(music, history);
            midi::CMidiTrack* track = edit.CurrentTrack();
            note = track->InsertEvent(tick, nvtest::NoteOnEvent(0, 64, 90, 12, tick), 1);
            track->InsertEvent(tick + 12, nvtest::NoteOffEvent(0, 64, tick + 12), 1);
            song.engine.StoreLayout();
            edit.Commit();
            CScoreRefresh(song.Context()).RefreshEditedTracks(history.scopes.back());
        }
        // The note goes again, so that every iteration puts it into the same song.
        state.PauseTiming();
        CSongEdit removal(music, history);
        removal.CurrentTrack()->Events().DeleteNote(note);
        song.engine.StoreLayout();
        removal.Commit();
        CScoreRefresh(song.Context()).RefreshEditedTracks(history.scopes.back());
        history.scopes.clear();
        state.ResumeTiming();
    }
    state.counters["pages"] = song.engine.GetPageCount();
    nvbench::ReportHandled(state, song.Song(), nvbench::PagesHandled(song.Song(), song.engine));
}
BENCHMARK(BM_NoteInsertUndoStepAndRefresh)->Unit(benchmark::kMillisecond);

} // namespace
