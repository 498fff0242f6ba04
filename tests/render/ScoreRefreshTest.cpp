/*
 * Runs CScoreRefresh on a small song and compares what it asked of the page layout and the views
 * with an expected log. Both doubles write to one log, so the entries show the order of steps
 * across them. Each call builds a new CScoreRefresh, so whatever must last between calls, such as
 * the grid, the cursor tick and the remembered page row, lives outside it. Tests therefore refresh
 * once to set a starting state, clear the log and then make the call they are about. The last test
 * checks that refreshing just the edited tracks leaves the same score as a full refresh.
 */
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "render/NotationPainter.h"
#include "render/ScoreRefresh.h"
#include "shell/Global.h"
#include "tests/render/PainterFixture.h"
#include "tests/render/ScoreHostDoubles.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Log = nvtest::CallLog;

// A song of PPQ 96 in 4/4 with one note track, open in the application state,
// and the painter working on it through recording views.
class ScoreRefresh : public nvtest::PainterFixture {
protected:
    // The first track added takes index 0 and serves as the conductor track; m_track is the next
    // one, index 1, which the page rows also name. Tests that add another track get index 2.
    void SetUp() override {
        PainterFixture::SetUp();
        nvtest::AddTrack(m_song);
        m_track = &nvtest::AddTrack(m_song);
        m_track->AssignChannel(0);
        CSongBuilder(m_song).ShowAllTracks();
        // Three page rows of four measures, a hundred pixels apart.
        for (int row = 0; row < 3; ++row)
            m_rows.emplace_back(platform::Rect{0, row * 100, 600, row * 100 + 80}, kNumberedRows, 1, row * 4, 4,
                                600.0f);
        // The pointers are taken only once all rows exist, since growing the vector could move the
        // rows and leave earlier pointers dangling. For the same reason a test must not add to
        // m_rows later.
        for (nvtest::CTestPageRow& row : m_rows)
            m_pages.rows.push_back(&row);
        // Two pages give two page number entries in the log of each complete refresh.
        m_pages.pageCount = 2;
        m_pages.log = &m_log;
        m_views.log = &m_log;
        m_views.pageLayout = &m_pages;
        Context().SetViews(m_views);
    }

    CNotationPainter& Painter() { return painter; }
    // Places a note on the first tick of a measure counted from zero: measure 9 starts at tick 9 *
    // 384 = 3456. This holds only while the song stays in 4/4.
    void NoteInMeasure(int measure) {
        m_track->InsertNote(measure * kMeasureTicks, nvtest::NoteOnEvent(0, 60, 100, 96));
    }
    int GridMeasures() const { return m_song.GetMeasureInfo().GetMeasureCount(); }

    static constexpr int kMeasureTicks = 4 * 96;
    CMusicScore& m_song = document.Song();
    midi::CMidiTrack* m_track = nullptr;
    Log m_log;
    std::vector<nvtest::CTestPageRow> m_rows;
    nvtest::CTestPageLayout m_pages;
    nvtest::CTestScoreViews m_views;
};

TEST_F(ScoreRefresh, RunsItsStepsInOrderAndGrowsTheGridPastTheSong) {
    NoteInMeasure(9);
    EXPECT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
    EXPECT_EQ(m_log, (Log{"relayout pages", "row symbols", "page number 0", "page number 1", "scroll redraw",
                          "line events", "piano roll", "page redraw"}));
    // A note in measure 9 makes ten measures in use, and the refresh keeps 60 spare ones after
    // them.
    EXPECT_EQ(GridMeasures(), 10 + 60);
    // Every visible track was analysed, over the grid.
    EXPECT_EQ(static_cast<int>(m_track->GetNotationStructure().size()), GridMeasures());
}

TEST_F(ScoreRefresh, WaitsForTheEndOfABatchOperation) {
    NoteInMeasure(2);
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
    const int before = GridMeasures();
    m_log.clear();
    // Measure 200 lies far past the 3 + 60 measures of the grid, so a refresh that did run would
    // have to grow it.
    NoteInMeasure(200);
    global.Work().SetBatchMode(Global::kBatchNoteCodes);
    // Success here means put off, not done: the call returns true but leaves the grid and the log
    // as they were.
    EXPECT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 0));
    EXPECT_EQ(GridMeasures(), before);
    EXPECT_TRUE(m_log.empty());
    global.Work().SetBatchMode(Global::kBatchIdle);
    EXPECT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 0));
    EXPECT_EQ(GridMeasures(), 201 + 60);
}

TEST_F(ScoreRefresh, TheGridFollowsTheLargestCountUpToItsCap) {
    struct Case {
        int layoutMeasures;
        int expected;
    };
    // The song has no notes, so the layout's count decides. 30 gives 30 + 60 = 90 and 4999 gives
    // 5059, but 6000 is cut to 5000 before the 60 are added, giving 5060.
    for (const Case& c : {Case{30, 90}, Case{4999, 5059}, Case{6000, 5060}}) {
        m_pages.measureCount = c.layoutMeasures;
        EXPECT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
        EXPECT_EQ(GridMeasures(), c.expected) << c.layoutMeasures;
    }
}

TEST_F(ScoreRefresh, AFailureEndsTheRefreshAndIsReported) {
    // The view double throws before it logs, so the log ends with the step before, and the piano
    // roll and page redraw are not reached. The exception must come back as false and not leave
    // the call.
    m_views.throwOn = "line events";
    EXPECT_FALSE(CScoreRefresh(Context()).RefreshScore(0, 0));
    EXPECT_EQ(m_log, (Log{"relayout pages", "row symbols", "page number 0", "page number 1", "scroll redraw"}));
}

TEST_F(ScoreRefresh, TheResetGridPlacesTheVersesOnTheNotesAgain) {
    NoteInMeasure(0);
    NoteInMeasure(1);
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
    // The text splits at the slashes into two syllables, one for each of the two notes, in
    // measures 0 and 1.
    m_track->Lyrics().SetVerseText(QStringLiteral("la/lu/"), 0);
    // A note between the two: the second syllable belongs on it now.
    m_track->InsertNote(2 * 96, nvtest::NoteOnEvent(0, 62, 100, 96));
    // A second argument of 0 extends the grid and 1 resets it; only the reset places the syllables
    // again.
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 0));
    EXPECT_EQ(m_track->Lyrics().GetVerses().at(0).syllables.at(1).measure, 1)
        << "an extending refresh leaves the verses";
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
    const auto& syllables = m_track->Lyrics().GetVerses().at(0).syllables;
    EXPECT_EQ(syllables.at(0).measure, 0);
    EXPECT_EQ(syllables.at(1).measure, 0);
    // The new note starts at tick 192, two quarters of 96 into measure 0, which is beat 2 counted
    // from zero.
    EXPECT_EQ(syllables.at(1).beat, 2);
}

TEST_F(ScoreRefresh, TheCurrentPositionMovesThePageRowAndKeepsItsRowWhenNoneHoldsTheTick) {
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
    m_pages.currentPage = 1;
    global.Work().StoreWorkMode(Global::kWorkPlaying);
    m_log.clear();
    // Measure 5 lies in the second row, which holds measures 4 to 7 with its top at 100. Hence the
    // page scroll to 100, and an origin of 4, the row's first measure and not the tick's own.
    EXPECT_EQ(CScoreRefresh(Context()).SetCurrentPosition(5 * kMeasureTicks), 1);
    EXPECT_EQ(global.Work().CursorTick(), 5 * kMeasureTicks);
    EXPECT_EQ(m_song.GetMeasureInfo().GetOriginMeasure(), 4);
    EXPECT_EQ(m_log, (Log{"scroll redraw", "same page", "page scroll 100", "page redraw"}));

    m_log.clear();
    // The three rows end with measure 11, so none holds measure 40. The origin stays at 4 and no
    // view is touched.
    EXPECT_EQ(CScoreRefresh(Context()).SetCurrentPosition(40 * kMeasureTicks), 0);
    EXPECT_EQ(m_song.GetMeasureInfo().GetOriginMeasure(), 4);
    EXPECT_TRUE(m_log.empty());

    // The row of the first call is still the remembered one: no scrolling.
    EXPECT_EQ(CScoreRefresh(Context()).SetCurrentPosition(6 * kMeasureTicks), 1);
    EXPECT_EQ(m_log, (Log{"scroll redraw", "same page", "page repaint now"}));
}

TEST_F(ScoreRefresh, ANewSongForgetsThePageOfTheOldOne) {
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
    m_pages.currentPage = 1;
    ASSERT_EQ(CScoreRefresh(Context()).SetCurrentPosition(0), 1);
    // The call before left page 1 remembered in the context. After the song is forgotten, the same
    // tick must give the page the layout now reports, 0.
    Context().ForgetSong();
    m_pages.currentPage = 0;
    m_log.clear();
    EXPECT_EQ(CScoreRefresh(Context()).SetCurrentPosition(0), 0);
    EXPECT_EQ(m_log, (Log{"scroll redraw", "same page", "page repaint now"}));
}

TEST_F(ScoreRefresh, ScrollingToATickOutsideTheViewMakesItsMeasureTheFirst) {
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
    CMeasureInfo& grid = CSongBuilder(m_song).MeasureInfo();
    grid.SetOriginMeasure(3);
    const int tick = 2 * kMeasureTicks + 96;
    // Makes sure the setup is what the test needs: with the origin at measure 3, a tick in measure
    // 2 must lie left of x 100, or there would be no reason to scroll.
    ASSERT_LT(TickToX(grid, tick, GridRounding::kNearest, nullptr, 100, Context().XScale()), 100);
    CScoreRefresh(Context()).ScrollToTick(tick);
    EXPECT_EQ(grid.GetOriginMeasure(), 2);
    EXPECT_EQ(global.Work().CursorTick(), tick);
    EXPECT_EQ(m_log.back(), "scroll bars");
    // Only the last entry and the presence of the scroll are checked, so other view calls may come
    // between them.
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "scroll to 2"), m_log.end());

    m_log.clear();
    // Tick 960 is still in measure 2, which is now the first in view, so the origin stays and no
    // scroll is logged.
    CScoreRefresh(Context()).ScrollToTick(tick + 96);
    EXPECT_EQ(grid.GetOriginMeasure(), 2);
    EXPECT_EQ(m_log, (Log{"no full repaint", "scroll bars"}));
}

TEST_F(ScoreRefresh, WithoutAPageLayoutTheCurrentPositionIsNowhere) {
    // The view double hands out this pointer on each request, so clearing it after SetUp still
    // takes effect. The cursor tick must be stored even though no row can be looked up.
    m_views.pageLayout = nullptr;
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
    EXPECT_EQ(CScoreRefresh(Context()).SetCurrentPosition(96), 0);
    EXPECT_EQ(global.Work().CursorTick(), 96);
}

// The score as a refresh leaves it: each visible track's analysis (per measure
// its key and its entries) and the measures' x positions.
std::string ScoreText(const CMusicScore& song) {
    // Builds one string, so that a single comparison covers the whole score and a failure prints
    // both sides. A measure of key 0 with one beat holding one entry reads " [0 | 0/8/2/4]", and a
    // beat without entries leaves just its bar.
    std::string text;
    for (const int index : song.GetVisibleTracks()) {
        text += "track " + std::to_string(index) + ":";
        for (const midi::AnalysisMeasure& measure : song.GetTrack(index)->GetNotationStructure()) {
            text += " [" + std::to_string(measure.key);
            for (const midi::AnalysisBeat& beat : measure.beats) {
                text += " |";
                for (const midi::AnalysisNote& entry : beat.entries)
                    text.append(" ").append(std::to_string(entry.StartSplit) + "/" + std::to_string(entry.DurSplit) +
                                            "/" + std::to_string(entry.EvIndex) + "/" +
                                            std::to_string(entry.DrawCode));
            }
            text += "]";
        }
        text += "\n";
    }
    // The x positions belong to the text because notes in one track can widen the steps and so
    // move measures for all tracks.
    text += "x:";
    const CMeasureInfo& grid = song.GetMeasureInfo();
    for (int m = 0; m < grid.GetMeasureCount(); ++m)
        text += " " + std::to_string(grid.GetMeasure(m).x);
    return text;
}

TEST_F(ScoreRefresh, AnEditAnalysesItsTracksAloneUnlessTheGridMovesAndLeavesWhatAFullRefreshWould) {
    midi::CMidiTrack& second = nvtest::AddTrack(m_song);
    second.AssignChannel(1);
    // Called again so that the track just added counts among the visible ones, which are those a
    // full refresh analyses.
    CSongBuilder(m_song).ShowAllTracks();
    NoteInMeasure(1);
    second.InsertNote(2 * kMeasureTicks, nvtest::NoteOnEvent(1, 64, 100, 192));
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
    const std::vector<int> everyTrack = m_song.GetVisibleTracks();
    // With a single visible track, analysing the edited track alone would look the same as
    // analysing all.
    ASSERT_GE(everyTrack.size(), 2u);

    struct Case {
        const char* what;
        std::function<void(CSongEdit&)> edit;
        std::vector<int> analysed;
        // What of the page layout is made anew: the edited notes' bars (and
        // the next, where a note placed on the nearest step may land) while
        // the grid stands.
        std::string layout;
    };
    // The cases run in order on the same song, each on top of the edits before it. The meter
    // change comes last because it shortens the measures from measure 2 on, after which
    // kMeasureTicks no longer gives their starts: measure 3 then begins at 768 + 288 = 1056, not
    // 1152.
    const Case cases[] = {
        {"a note of the second track within the song", [](CSongEdit& edit) {
             // Tick 768 + 288 = 1056 is the last beat of measure 2, hence bars 2 to 3.
             edit.Track(2)->InsertNote(2 * kMeasureTicks + 288, nvtest::NoteOnEvent(1, 67, 100, 48));
         }, {2}, "relayout bars 2-3"},
        {"thirty-second notes of the second track, which widen their steps", [](CSongEdit& edit) {
             // Ticks 780 and 792 lie in measure 2. A length of 12 is an eighth of a quarter, and
             // though such steps need more width, only track 2 is analysed.
             edit.Track(2)->InsertNote(2 * kMeasureTicks + 12, nvtest::NoteOnEvent(1, 69, 100, 12));
             edit.Track(2)->InsertNote(2 * kMeasureTicks + 24, nvtest::NoteOnEvent(1, 71, 100, 12));
         }, {2}, "relayout bars 2-3"},
        {"a note of the first track past the grid's end", [this](CSongEdit& edit) {
             // The grid size is read when the edit runs, not when the table is built, so the note
             // lands past the end however far earlier cases have grown the grid.
             edit.Track(1)->InsertNote((GridMeasures() + 4) * kMeasureTicks, nvtest::NoteOnEvent(0, 60, 100, 96));
         }, everyTrack, "relayout pages"},
        {"three-four time from the third measure, on the conductor track", [this](CSongEdit& edit) {
             // The returned track is not used; the meter itself goes in through the song builder
             // and not through the edit.
             edit.Track(0);
             CSongBuilder(m_song).MeasureInfo().InsertTimeSignatureAt(2 * kMeasureTicks, 3, 4);
             CSongBuilder(m_song).MeasureInfo().LoadMeterKeyFromSong();
         }, everyTrack, "relayout pages"},
    };
    nvtest::CUndoRecorder history;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSongEdit edit(m_song, history);
        c.edit(edit);
        edit.Commit();
        ASSERT_FALSE(history.scopes.back().wholeSong);
        // Watches from after the edit to the end of this round. The list is compared before the
        // full refresh below, which would add a second entry.
        nvtest::CRefreshLog refreshes(Context());
        m_log.clear();
        ASSERT_TRUE(CScoreRefresh(Context()).RefreshEditedTracks(history.scopes.back()));
        EXPECT_EQ(refreshes.refreshes, std::vector<std::vector<int>>{c.analysed});
        ASSERT_FALSE(m_log.empty());
        // Only the first entry is compared, since it tells whether bars or whole pages were laid
        // out anew.
        EXPECT_EQ(m_log.front(), c.layout);
        // Taken before the full refresh, which then must change neither the analysis nor the x
        // positions.
        const std::string edited = ScoreText(m_song);
        ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 0));
        EXPECT_EQ(ScoreText(m_song), edited) << "a full analysis";
    }
    // Measure 3 lies after the change at measure 2. Without this check the last case could pass
    // with a meter that was never applied.
    EXPECT_EQ(m_song.GetMeasureInfo().GetMeasure(3).numerator, 3) << "the meter took";
}

} // namespace
