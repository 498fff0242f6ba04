// The scroll view's repaint on a 16-track, 200-bar song at zoom 1 in a 1280 x
// 800 view, numbered rows above staff rows: the cached background rebuilt (the
// header column, the rows and the ruler band) with the foreground over it, and
// the foreground alone over the cached background, as a mouse move or a play
// line step repaints it. Each iteration is one paint. The song's measure limit
// is its length; "bars" and "notes" are what the view's song holds.
#include "bench/support/HandledCounters.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/SongOptions.h"
#include "playback/MidiInputDevice.h"
#include "playback/PlaybackEngine.h"
#include "render/ScoreRefresh.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "tests/render/ScoreHostDoubles.h"
#include "tests/support/GeneratedSong.h"
#include "tests/support/TestScene.h"
#include "tests/views/RecordedPeers.h"
#include "views/ScrollViewCtrl.h"
#include "views/tools/ScoreTools.h"
#include "tests/support/SharedPainter.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kBothNotations = 2;
constexpr int kTracks = 16;
constexpr int kBars = 200;

// The view over a generated song, painted once.
class ShownSong {
public:
    ShownSong() {
        // The view reads the current track through the application state.
        Global::Instance().Song().SetDocument(&m_document);
        SongOptions options = m_song.GetOptions();
        options.scoreType = kBothNotations;
        options.measureLimit = kBars;
        m_song.SetOptions(options);
        nvtest::BuildGeneratedSong(m_song, kTracks, kBars, nvtest::Density::kTypical);
        CSongBuilder(m_song).ShowAllTracks();
        m_state.song = &m_song;
        m_views.width = 1280;
        m_views.height = 800;
        m_context.SetZoom(1.0f);
        view.SetDrawContext(m_context);
        CScoreRefresh(m_context).RefreshScore(0, 1);
        view.resize(1280, 800);
        view.grab();
    }
    ~ShownSong() { Global::Instance().Song().SetDocument(nullptr); }
    ShownSong(const ShownSong&) = delete;
    ShownSong& operator=(const ShownSong&) = delete;

    // What the view draws of the song.
    nvbench::HandledSong Handled() const { return nvbench::ViewsHandled(m_song); }
    const CMusicScore& Song() const { return m_song; }

private:
    CSongDocument m_document;
    CMusicScore& m_song = m_document.Song();
    nvtest::CTestScene m_scene{&m_song};
    nvtest::CTestScoreState m_state;
    nvtest::CTestScoreViews m_views;
    CDrawContext m_context{nvtest::SharedPainter(), m_state, m_views};
    std::shared_ptr<midi::CLoopbackLog> m_log = std::make_shared<midi::CLoopbackLog>();
    midi::CLoopbackDeviceList m_devices{m_log};
    midi::CMemoryInputDeviceList m_inputs{std::make_shared<midi::CMemoryMidiSource>()};
    midi::CPlaybackEngine m_engine{m_devices, m_inputs};

    nvtest::CRecordedToolPeers m_peers{Global::Instance()};
    CScoreTools m_tools{Global::Instance(), m_peers.Peers()};

public:
    CScrollViewCtrl view{Global::Instance(), nvtest::SharedPainter(), m_engine, m_tools, m_peers.ViewPeers()};
};

void BM_ScrollViewBackground(benchmark::State& state) {
    ShownSong song;
    if (!nvbench::ReportHandled(state, song.Song(), song.Handled()))
        return;
    for (auto _ : state) {
        song.view.SetFullRepaint(true);
        benchmark::DoNotOptimize(song.view.grab());
    }
}
BENCHMARK(BM_ScrollViewBackground)->Unit(benchmark::kMillisecond);

void BM_ScrollViewForeground(benchmark::State& state) {
    ShownSong song;
    if (!nvbench::ReportHandled(state, song.Song(), song.Handled()))
        return;
    for (auto _ : state) {
        song.view.SetFullRepaint(false);
        benchmark::DoNotOptimize(song.view.grab());
    }
}
BENCHMARK(BM_ScrollViewForeground)->Unit(benchmark::kMillisecond);

} // namespace
