#pragma once

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "render/DrawContext.h"
#include "render/GridQueries.h"
#include "render/HitTests.h"
#include "render/NotationPainter.h"
#include "render/Rulers.h"
#include "render/ScoreRefresh.h"
#include "render/StaffElements.h"
#include "tests/render/ScoreHostDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    CMeasureInfo& Grid() { return m_song.GetMeasureInfo(); }
    CNotationPainter& Painter() { return m_glyphs; }
    CDrawContext& Context() { return m_context; }
    int Tick(int measure, int beat, int split) { return MeasureBeatStepToTick(Grid(), measure, beat, split); }
    // The scroll-view x of a grid point.
    int X(int measure, int beat, int split) {
        return MeasureBeatStepToX(Grid(), measure, beat, split, nullptr, kScrollViewOriginX, m_context.XScale());
    }

    // Made first, as the program makes it at its start: the music fonts are
    // there before any symbol measures its text.
    CNotationPainter& m_glyphs = g_NotationPainter();
    CMusicScore m_song;
    CTestScoreState m_state;
    CTestScoreViews m_views;
    CDrawContext m_context{m_state, m_views};
    CTestPainterScene m_scene{m_context};
};

} // namespace nvtest
