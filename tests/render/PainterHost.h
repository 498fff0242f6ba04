#pragma once

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "render/DrawContext.h"
#include "render/GridQueries.h"
#include "render/HitTests.h"
#include "render/NotationPainter.h"
#include "render/Rulers.h"
#include "render/ScoreRefresh.h"
#include "render/StaffElements.h"
#include "tests/render/ScoreHostDoubles.h"
#include "tests/render/TestRow.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/SharedPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace nvtest {

// The drawing calls of one kind, in the order drawn.
inline std::vector<gdi::DrawCommand> CommandsOfKind(const gdi::CDcState& dc, gdi::DrawCommand::Kind kind) {
    std::vector<gdi::DrawCommand> found;
    std::copy_if(dc.Commands().begin(), dc.Commands().end(), std::back_inserter(found),
                 [kind](const gdi::DrawCommand& command) { return command.kind == kind; });
    return found;
}

// The texts drawn, in the order drawn.
inline std::vector<QString> DrawnTexts(const gdi::CDcState& dc) {
    std::vector<QString> texts;
    for (const gdi::DrawCommand& command : CommandsOfKind(dc, gdi::DrawCommand::Kind::Text))
        texts.push_back(command.text);
    return texts;
}

// The blue a selected symbol is drawn in.
inline constexpr std::uint32_t kSelectionBlue = 0x00FF0000;

// A song of the test's own on a 4/4 grid of some measures, drawn through a
// drawing context of the test's state and views, whose symbols see the test's
// scene, for the length of one test.
class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_state.song = &m_song;
        m_context.SetScene(m_scene);
        MakeGrid(4, 4, 8);
    }

    // The grid anew: measures of one meter with their default widths.
    void MakeGrid(int numerator, int denominator, int measures) {
        MakeGridOf(Grid(), numerator, denominator, measures);
    }
    static void MakeGridOf(CMeasureInfo& grid, int numerator, int denominator, int measures) {
        grid.ResetMeterKey(0, numerator, denominator);
        grid.UpdateMeasureCount(1, measures);
        grid.ResetStepWidths(0);
        grid.UpdatePositions();
    }
    CMeasureInfo& Grid() { return CSongBuilder(m_song).MeasureInfo(); }
    CNotationPainter& Painter() { return m_glyphs; }
    CDrawContext& Context() { return m_context; }
    int Tick(int measure, int beat, int split) { return MeasureBeatStepToTick(Grid(), measure, beat, split); }
    // The scroll-view x of a grid point.
    int X(int measure, int beat, int split) {
        return MeasureBeatStepToX(Grid(), measure, beat, split, nullptr, kScrollViewOriginX, m_context.XScale());
    }

    // Made first, as the program makes it at its start: the music fonts are
    // there before any symbol measures its text.
    CNotationPainter& m_glyphs = nvtest::SharedPainter();
    CMusicScore m_song;
    CTestScoreState m_state;
    CTestScoreViews m_views;
    CDrawContext m_context{m_glyphs, m_state, m_views};
    CTestPainterScene m_scene{m_context};
};

// A song of one track on eight 4/4 measures, drawn in three page rows of two
// bars each (bars 0-1, 2-3, 4-5), in the scroll view's x.
class ThreeRowsTest : public PainterTest {
protected:
    void SetUp() override {
        PainterTest::SetUp();
        AddTrack(m_song);
        m_song.SetCurrentTrack(0);
        for (int i = 0; i < 3; ++i) {
            m_rows[i].firstBar = 2 * i;
            m_rows[i].track = 0;
        }
    }

    int RowLeft(int row) { return X(m_rows[row].firstBar, 0, 0); }
    int RowRight(int row) {
        return MeasureToX(Grid(), m_rows[row].GetEndBar(), nullptr, kScrollViewOriginX, Context().XScale()) - 1;
    }
    // What the symbol draws in the row.
    std::vector<gdi::DrawCommand> Drawn(CSymbolBase& symbol, const CSymbolRow* row) {
        gdi::CDcState dc;
        symbol.Draw(m_scene, dc, row);
        return dc.Commands();
    }

    CTestSymbolRow m_rows[3];
};

} // namespace nvtest
