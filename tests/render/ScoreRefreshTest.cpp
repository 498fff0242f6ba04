#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "render/NotationPainter.h"
#include "shell/Global.h"
#include "tests/render/PainterFixture.h"
#include "tests/render/TestRow.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A page row holding the measures from its first bar.
class CTestPageRow final : public CPageRowAccess {
public:
    CTestPageRow(int firstBar, int top) : m_firstBar(firstBar), m_top(top) {}
    int GetLeft() const override { return 0; }
    int GetRight() const override { return 600; }
    int GetFirstBar() const override { return m_firstBar; }
    int GetLeadInWidth() const override { return 0; }
    int GetFirstRowLeadIn() const override { return 0; }
    float GetLayoutWidth() const override { return 600.0f; }
    platform::Rect GetBounds() const override { return {0, m_top, 600, m_top + 80}; }
    int GetTrackIndex() const override { return 1; }
    int GetBarCount() const override { return 4; }
    const CSymbolRow& AsSymbolRow() const override { return m_symbolRow; }
    int GetRowKind() const override { return 1; }
    bool HitTestNote(int, int, int&, int&) override { return false; }

private:
    int m_firstBar;
    int m_top;
    nvtest::CTestSymbolRow m_symbolRow;
};

// Page layout that writes what is asked of it into the log. Rows hold four
// measures each; measures past the last row lie in none.
class CRecordingPages final : public CPageLayoutAccess {
public:
    explicit CRecordingPages(Log& log) : m_log(log) {
        for (int row = 0; row < 3; ++row)
            m_rows.emplace_back(row * 4, row * 100);
    }
    void Relayout() override { m_log.push_back("relayout pages"); }
    int GetMeasureCount() const override { return measureCount; }
    int GetPageCount() const override { return 2; }
    int GetCurrentPage() const override { return currentPage; }
    CPageRowAccess* FindRowOfMeasure(int measure) override {
        const std::size_t row = static_cast<std::size_t>(measure / 4);
        return row < m_rows.size() ? &m_rows[row] : nullptr;
    }
    void RelayoutCurrentRow() override { m_log.push_back("relayout current row"); }
    void RelayoutRowSymbols() override { m_log.push_back("row symbols"); }
    void LayoutPageNumber(int page) override { m_log.push_back("page number " + std::to_string(page)); }
    void StoreLayout() override { m_log.push_back("store layout"); }
    CPageAccess* GetPage(int) override { return nullptr; }
    std::vector<CSymbolBase*> GetTitleItems() override { return {}; }

    int measureCount = 0;
    int currentPage = 0;

private:
    Log& m_log;
    std::vector<CTestPageRow> m_rows;
};

// Views that write every call into the log; one of them can be made to throw.
class CRecordingViews final : public CScoreViews {
public:
    explicit CRecordingViews(Log& log) : m_log(log) {}
    void RedrawScrollView() override { Note("scroll redraw"); }
    void RedrawPageView() override { Note("page redraw"); }
    void UpdateLineEventsView() override { Note("line events"); }
    void UpdatePianoRollView() override { Note("piano roll"); }
    int GetScrollClientWidth() const override { return 800; }
    int GetScrollClientHeight() const override { return 400; }
    int GetScrollTop() const override { return 0; }
    void SetScrollFullRepaint(bool full) override { Note(full ? "full repaint" : "no full repaint"); }
    void ScrollToMeasure(int measure) override { Note("scroll to " + std::to_string(measure)); }
    void UpdateHorizontalScroll() override { Note("scroll bars"); }
    void SetPageChanged(bool changed) override { Note(changed ? "page changed" : "same page"); }
    void RepaintPageViewNow() override { Note("page repaint now"); }
    void ScrollPageIntoView(const platform::Rect& rect) override { Note("page scroll " + std::to_string(rect.top)); }
    float GetPageZoom() const override { return 1.0f; }
    int GetPageScrollTop() const override { return 0; }
    CPageLayoutAccess* GetPageLayout() override { return pages; }
    void LayoutTrackRows(int, int) override {}

    CPageLayoutAccess* pages = nullptr;
    std::string throwOn;

private:
    void Note(const std::string& call) {
        if (call == throwOn)
            throw std::runtime_error("view failed");
        m_log.push_back(call);
    }
    Log& m_log;
};

// A song of PPQ 96 in 4/4 with one note track, open in the application state,
// and the painter working on it through recording views.
class ScoreRefresh : public nvtest::PainterFixture {
protected:
    void SetUp() override {
        PainterFixture::SetUp();
        nvtest::AddTrack(m_song);
        m_track = &nvtest::AddTrack(m_song);
        m_track->AssignChannel(0);
        m_song.ShowAllTracks();
        m_views.pages = &m_pages;
        painter.SetViews(&m_views);
        painter.ForgetCurrentPosition();
    }
    void TearDown() override {
        painter.ForgetCurrentPosition();
        painter.SetViews(nullptr);
        PainterFixture::TearDown();
    }

    CNotationPainter& Painter() { return painter; }
    void NoteInMeasure(int measure) { m_track->InsertNote(measure * kMeasureTicks, nvtest::NoteOnEvent(0, 60, 100, 96)); }
    int GridMeasures() const { return m_song.GetMeasureInfo().GetMeasureCount(); }

    static constexpr int kMeasureTicks = 4 * 96;
    CMusicScore& m_song = document.Song();
    midi::CMidiTrack* m_track = nullptr;
    Log m_log;
    CRecordingPages m_pages{m_log};
    CRecordingViews m_views{m_log};
};

TEST_F(ScoreRefresh, RunsItsStepsInOrderAndGrowsTheGridPastTheSong) {
    NoteInMeasure(9);
    EXPECT_TRUE(Painter().RefreshScore(0, 1));
    EXPECT_EQ(m_log, (Log{"relayout pages", "row symbols", "page number 0", "page number 1", "scroll redraw",
                          "line events", "piano roll", "page redraw"}));
    EXPECT_EQ(GridMeasures(), 10 + 60);
    // Every visible track was analysed, over the grid.
    EXPECT_EQ(static_cast<int>(m_track->GetNotationStructure().size()), GridMeasures());
}

TEST_F(ScoreRefresh, WaitsForTheEndOfABatchOperation) {
    NoteInMeasure(2);
    ASSERT_TRUE(Painter().RefreshScore(0, 1));
    const int before = GridMeasures();
    m_log.clear();
    NoteInMeasure(200);
    global.SetBatchMode(Global::kBatchNoteCodes);
    EXPECT_TRUE(Painter().RefreshScore(0, 0));
    EXPECT_EQ(GridMeasures(), before);
    EXPECT_TRUE(m_log.empty());
    global.SetBatchMode(Global::kBatchIdle);
    EXPECT_TRUE(Painter().RefreshScore(0, 0));
    EXPECT_EQ(GridMeasures(), 201 + 60);
}

TEST_F(ScoreRefresh, TheGridFollowsTheLargestCountUpToItsCap) {
    struct Case {
        int layoutMeasures;
        int expected;
    };
    for (const Case& c : {Case{30, 90}, Case{4999, 5059}, Case{6000, 5060}}) {
        m_pages.measureCount = c.layoutMeasures;
        EXPECT_TRUE(Painter().RefreshScore(0, 1));
        EXPECT_EQ(GridMeasures(), c.expected) << c.layoutMeasures;
    }
}

TEST_F(ScoreRefresh, AFailureEndsTheRefreshAndIsReported) {
    m_views.throwOn = "line events";
    EXPECT_FALSE(Painter().RefreshScore(0, 0));
    EXPECT_EQ(m_log, (Log{"relayout pages", "row symbols", "page number 0", "page number 1", "scroll redraw"}));
}

TEST_F(ScoreRefresh, TheResetGridPlacesTheVersesOnTheNotesAgain) {
    NoteInMeasure(0);
    NoteInMeasure(1);
    ASSERT_TRUE(Painter().RefreshScore(0, 1));
    m_track->SetVerseText(QStringLiteral("la/lu/"), 0);
    // A note between the two: the second syllable belongs on it now.
    m_track->InsertNote(2 * 96, nvtest::NoteOnEvent(0, 62, 100, 96));
    ASSERT_TRUE(Painter().RefreshScore(0, 0));
    EXPECT_EQ(m_track->GetVerses().at(0).syllables.at(1).measure, 1) << "an extending refresh leaves the verses";
    ASSERT_TRUE(Painter().RefreshScore(0, 1));
    const auto& syllables = m_track->GetVerses().at(0).syllables;
    EXPECT_EQ(syllables.at(0).measure, 0);
    EXPECT_EQ(syllables.at(1).measure, 0);
    EXPECT_EQ(syllables.at(1).beat, 2);
}

TEST_F(ScoreRefresh, TheCurrentPositionMovesThePageRowAndKeepsItsRowWhenNoneHoldsTheTick) {
    ASSERT_TRUE(Painter().RefreshScore(0, 1));
    m_pages.currentPage = 1;
    global.StoreWorkMode(Global::kWorkPlaying);
    m_log.clear();
    EXPECT_EQ(Painter().SetCurrentPosition(5 * kMeasureTicks), 1);
    EXPECT_EQ(global.CursorTick(), 5 * kMeasureTicks);
    EXPECT_EQ(m_song.GetMeasureInfo().GetOriginMeasure(), 4);
    EXPECT_EQ(m_log, (Log{"scroll redraw", "same page", "page scroll 100", "page redraw"}));

    m_log.clear();
    EXPECT_EQ(Painter().SetCurrentPosition(40 * kMeasureTicks), 0);
    EXPECT_EQ(m_song.GetMeasureInfo().GetOriginMeasure(), 4);
    EXPECT_TRUE(m_log.empty());

    // The row of the first call is still the remembered one: no scrolling.
    EXPECT_EQ(Painter().SetCurrentPosition(6 * kMeasureTicks), 1);
    EXPECT_EQ(m_log, (Log{"scroll redraw", "same page", "page repaint now"}));
}

TEST_F(ScoreRefresh, ANewSongForgetsThePageOfTheOldOne) {
    ASSERT_TRUE(Painter().RefreshScore(0, 1));
    m_pages.currentPage = 1;
    ASSERT_EQ(Painter().SetCurrentPosition(0), 1);
    Painter().ForgetCurrentPosition();
    m_pages.currentPage = 0;
    m_log.clear();
    EXPECT_EQ(Painter().SetCurrentPosition(0), 0);
    EXPECT_EQ(m_log, (Log{"scroll redraw", "same page", "page repaint now"}));
}

TEST_F(ScoreRefresh, ScrollingToATickOutsideTheViewMakesItsMeasureTheFirst) {
    ASSERT_TRUE(Painter().RefreshScore(0, 1));
    CMeasureInfo& grid = m_song.GetMeasureInfo();
    grid.SetOriginMeasure(3);
    const int tick = 2 * kMeasureTicks + 96;
    ASSERT_LT(TickToX(grid, tick, GridRounding::kNearest, nullptr, 100, Painter().XScale()), 100);
    Painter().ScrollToTick(tick);
    EXPECT_EQ(grid.GetOriginMeasure(), 2);
    EXPECT_EQ(global.CursorTick(), tick);
    EXPECT_EQ(m_log.back(), "scroll bars");
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "scroll to 2"), m_log.end());

    m_log.clear();
    Painter().ScrollToTick(tick + 96);
    EXPECT_EQ(grid.GetOriginMeasure(), 2);
    EXPECT_EQ(m_log, (Log{"no full repaint", "scroll bars"}));
}

TEST_F(ScoreRefresh, WithoutAPageLayoutTheCurrentPositionIsNowhere) {
    m_views.pages = nullptr;
    ASSERT_TRUE(Painter().RefreshScore(0, 1));
    EXPECT_EQ(Painter().SetCurrentPosition(96), 0);
    EXPECT_EQ(global.CursorTick(), 96);
}

} // namespace
