// The page layout after an edit: a whole Relayout of a 16-track, 200-bar song
// and of a 4-track song at the 5000-bar cap, and one note put in followed by
// its undo step and the score refresh (analysis of the track and a Relayout)
// on a 16-track, 500-bar song, the note taken away again untimed. The song's
// measure limit is its length; the "pages" counter gives the pages made, and
// "bars" and "notes" what their systems hold.
#include "bench/support/HandledCounters.h"
#include "layout/PagesManager.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongOptions.h"
#include "model/UndoManager.h"
#include "render/ScoreRefresh.h"
#include "tests/render/ScoreHostDoubles.h"
#include "tests/support/GeneratedSong.h"
#include "tests/support/RowHost.h"
#include "tests/support/SystemHost.h"
#include "tests/support/TestScene.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"


#include <benchmark/benchmark.h>

namespace {

// Numbered rows above staff rows.
constexpr int kBothNotations = 2;

// A generated song, analysed and laid out once, with the hosts a layout reads.
class LaidOutSong {
public:
    LaidOutSong(int tracks, int bars) {
        SongOptions options = m_song.GetOptions();
        options.scoreType = kBothNotations;
        options.measureLimit = bars;
        m_song.SetOptions(options);
        nvtest::BuildGeneratedSong(m_song, tracks, bars, nvtest::Density::kTypical);
        m_state.song = &m_song;
        m_views.pageLayout = &engine;
        engine.SetDrawContext(&m_context);
        engine.SetHost(&m_systemHost);
        CScoreRefresh(m_context).RefreshScore(0, 1);
    }
    LaidOutSong(const LaidOutSong&) = delete;
    LaidOutSong& operator=(const LaidOutSong&) = delete;

    CMusicScore& Song() { return m_song; }
    CDrawContext& Context() { return m_context; }
    CPagesManager engine;

private:
    CMusicScore m_song;
    nvtest::CTestScene m_scene{&m_song};
    nvtest::CTestRowHost m_rowHost{m_scene};
    nvtest::CTestSystemHost m_systemHost{m_rowHost};
    nvtest::CTestScoreState m_state;
    nvtest::CTestScoreViews m_views;
    CDrawContext m_context{m_state, m_views};
};

void BM_Relayout(benchmark::State& state) {
    LaidOutSong song(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        song.engine.Relayout();
    state.counters["pages"] = song.engine.GetPageCount();
    nvbench::ReportHandled(state, song.Song(), nvbench::PagesHandled(song.Song(), song.engine));
}
BENCHMARK(BM_Relayout)->Args({16, 200})->Args({4, 5000})->Unit(benchmark::kMillisecond);

void BM_NoteInsertUndoStepAndRefresh(benchmark::State& state) {
    LaidOutSong song(16, 500);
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
            CScoreRefresh(song.Context()).RefreshEditedTracks(history.scopes.back().tracks);
        }
        // The note goes again, so that every iteration puts it into the same song.
        state.PauseTiming();
        CSongEdit removal(music, history);
        removal.CurrentTrack()->Events().DeleteNote(note);
        song.engine.StoreLayout();
        removal.Commit();
        CScoreRefresh(song.Context()).RefreshEditedTracks(history.scopes.back().tracks);
        history.scopes.clear();
        state.ResumeTiming();
    }
    state.counters["pages"] = song.engine.GetPageCount();
    nvbench::ReportHandled(state, song.Song(), nvbench::PagesHandled(song.Song(), song.engine));
}
BENCHMARK(BM_NoteInsertUndoStepAndRefresh)->Unit(benchmark::kMillisecond);

} // namespace
