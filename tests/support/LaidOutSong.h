#pragma once

#include "layout/PagesManager.h"
#include "model/MusicScore.h"
#include "model/SongOptions.h"
#include "render/ScoreRefresh.h"
#include "tests/render/ScoreHostDoubles.h"
#include "tests/support/GeneratedSong.h"
#include "tests/support/RowHost.h"
#include "tests/support/SystemHost.h"
#include "tests/support/TestScene.h"
#include "tests/support/SharedPainter.h"

namespace nvtest {

// A generated song of typical density in the score type, its measure limit
// its length, analysed and laid out once by a page layout engine on the test
// hosts, with the drawing context the score refresh works through.
class CLaidOutSong {
public:
    CLaidOutSong(int tracks, int bars, int scoreType) {
        SongOptions options = m_song.GetOptions();
        options.scoreType = scoreType;
        options.measureLimit = bars;
        m_song.SetOptions(options);
        BuildGeneratedSong(m_song, tracks, bars, Density::kTypical);
        m_state.song = &m_song;
        m_views.pageLayout = &engine;
        engine.SetDrawContext(&m_context);
        engine.SetHost(&m_systemHost);
        CScoreRefresh(m_context).RefreshScore(0, 1);
    }
    CLaidOutSong(const CLaidOutSong&) = delete;
    CLaidOutSong& operator=(const CLaidOutSong&) = delete;

    CMusicScore& Song() { return m_song; }
    CDrawContext& Context() { return m_context; }
    // Another engine lays out on the same hosts.
    void Attach(CPagesManager& other) {
        other.SetDrawContext(&m_context);
        other.SetHost(&m_systemHost);
    }
    CPagesManager engine;

private:
    CMusicScore m_song;
    CTestScene m_scene{&m_song};
    CTestRowHost m_rowHost{m_scene};
    CTestSystemHost m_systemHost{m_rowHost};
    CTestScoreState m_state;
    CTestScoreViews m_views;
    CDrawContext m_context{nvtest::SharedPainter(), m_state, m_views};
};

} // namespace nvtest
