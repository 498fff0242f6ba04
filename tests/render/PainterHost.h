#pragma once

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SymbolScene.h"
#include "render/NotationPainter.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace nvtest {

// The application state of a test: its song and the input state it sets.
class CTestScoreState final : public CScoreState {
public:
    CMusicScore* GetSong() const override { return song; }
    int GetBatchMode() const override { return 0; }
    int GetMeasureLimit() const override { return 500; }
    bool IsPlaying() const override { return playing; }
    bool IsPrintPreview() const override { return false; }
    int GetCursorTick() const override { return 0; }
    void SetCursorTick(int) override {}
    int GetInputDuration() const override { return inputDuration; }
    bool IsInputSnapOn() const override { return snap; }
    bool IsTripletInput() const override { return triplet; }
    int GetRowKind() const override { return rowKind; }
    void SetRowKind(int kind) override { rowKind = kind; }
    ScoreViewState& ViewState() override { return view; }
    platform::Rect GetPageRect() const override { return {}; }
    QString GetSymbolPaletteGroup() const override { return {}; }
    bool IsTrackNamesShown() const override { return trackNames; }
    bool IsNoteInput() const override { return noteInput; }

    CMusicScore* song = nullptr;
    bool playing = false;
    int inputDuration = 3;
    bool snap = true;
    bool triplet = false;
    int rowKind = 1;
    bool trackNames = false;
    bool noteInput = false;
    ScoreViewState view;
};

// The views of a test: a scroll view of a given size, an optional page layout,
// and a row layout the test supplies.
class CTestScoreViews final : public CScoreViews {
public:
    void RedrawScrollView() override {}
    void RedrawPageView() override {}
    void UpdateLineEventsView() override {}
    void UpdatePianoRollView() override {}
    int GetScrollClientWidth() const override { return width; }
    int GetScrollClientHeight() const override { return height; }
    int GetScrollTop() const override { return scrollTop; }
    void SetScrollFullRepaint(bool) override {}
    void ScrollToMeasure(int) override {}
    void UpdateHorizontalScroll() override {}
    void SetPageChanged(bool) override {}
    void RepaintPageViewNow() override {}
    void ScrollPageIntoView(const platform::Rect&) override {}
    float GetPageZoom() const override { return 1.0f; }
    int GetPageScrollTop() const override { return 0; }
    CPageLayoutAccess* GetPageLayout() override { return pageLayout; }
    void LayoutTrackRows(int scrollPosition, int top) override {
        layouts.emplace_back(scrollPosition, top);
        if (layoutRows)
            layoutRows();
    }

    int width = 800;
    int height = 600;
    int scrollTop = 0;
    CPageLayoutAccess* pageLayout = nullptr;
    std::function<void()> layoutRows;
    std::vector<std::pair<int, int>> layouts;
};

// What symbols see of the test's song: the painter's scale.
class CTestPainterScene final : public CSymbolScene {
public:
    explicit CTestPainterScene(CMusicScore* song) : m_song(song) {}
    CMusicScore* GetLiveSong() const override { return m_song; }
    GridXScale GetXScale() const override { return g_NotationPainter().XScale(); }
    int GetScrollViewTop() const override { return 0; }
    bool IsPrintPreview() const override { return false; }

private:
    CMusicScore* m_song;
};

// A song of the test's own on a 4/4 grid of some measures, installed in the
// painter (and for its symbols) for the length of one test.
class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_state.song = &m_song;
        g_NotationPainter().SetState(&m_state);
        g_NotationPainter().SetViews(&m_views);
        CSymbolScene::Install(&m_scene);
        MakeGrid(4, 4, 8);
    }
    void TearDown() override {
        CSymbolScene::Install(nullptr);
        g_NotationPainter().SetViews(nullptr);
        g_NotationPainter().SetState(nullptr);
    }

    // The grid anew: measures of one meter with their default widths.
    void MakeGrid(int numerator, int denominator, int measures) {
        Grid().ResetMeterKey(0, numerator, denominator);
        Grid().UpdateMeasureCount(1, measures);
        Grid().ResetStepWidths(0);
        Grid().UpdatePositions();
    }
    CMeasureInfo& Grid() { return m_song.GetMeasureInfo(); }
    CNotationPainter& Painter() { return g_NotationPainter(); }
    int Tick(int measure, int beat, int split) { return MeasureBeatStepToTick(Grid(), measure, beat, split); }
    // The scroll-view x of a grid point.
    int X(int measure, int beat, int split) {
        return MeasureBeatStepToX(Grid(), measure, beat, split, nullptr, CNotationPainter::kScrollXOrigin,
                                  Painter().XScale());
    }

    CMusicScore m_song;
    CTestScoreState m_state;
    CTestScoreViews m_views;
    CTestPainterScene m_scene{&m_song};
};

} // namespace nvtest
