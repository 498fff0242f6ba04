// The scroll view's numbered row: the same bar walk as the page rows, without a
// row: its own base line, ties in from the bar before the window, no hidden bars
// or last measure, and the key transposed with the track.
#include "tests/render/RowPainterHost.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"

#include <gtest/gtest.h>

namespace nvtest {
namespace {

constexpr int kQuarter = 96;

TEST_F(RowPainterTest, ScrollRowStandsOnTheTracksScrollBaseLine) {
    Note(0, kQuarter / 2);
    Note(kQuarter / 2, kQuarter / 2);
    Note(kQuarter, 2 * kQuarter);
    Analyze();
    for (const int y : {120, 370}) {
        DrawScrollRow(0, 0, y);
        const auto lines = Of(Kind::StrokePath);
        ASSERT_EQ(lines.size(), 1u) << "the eighth pair's line";
        EXPECT_EQ(static_cast<int>(lines[0].path.boundingRect().top()), y);
        const auto dashes = Of(Kind::Line);
        ASSERT_EQ(dashes.size(), 1u) << "the half note's dash";
        EXPECT_LT(dashes[0].pos.y(), y);
        EXPECT_GT(dashes[0].pos.y(), y - Metrics().DigitHeight);
        EXPECT_EQ(dashes[0].pos.x(), X(0, 2, 0)) << "at the scroll view's x";
    }
}

TEST_F(RowPainterTest, ScrollRowTieFromTheBarBeforeTheWindowIsWhole) {
    Note(3 * kQuarter, 2 * kQuarter);
    Analyze();
    DrawScrollRow(1, 2);
    const auto ties = Of(Kind::FillPath);
    ASSERT_EQ(ties.size(), 1u);
    EXPECT_FALSE(ties[0].pathClip.has_value()) << "no open tie in the scroll view";
    const QRectF box = ties[0].path.boundingRect();
    const float half = Metrics().DigitWidth * 0.5f;
    EXPECT_NEAR(box.left(), X(0, 3, 0) + half, 1.0) << "from the note left of the window";
    EXPECT_NEAR(box.right(), X(1, 0, 0) + half, 1.0);
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 1) << "the note before the window is not drawn";
}

TEST_F(RowPainterTest, ScrollRowSeedsItsTieMemoryWithoutNegating) {
    Note(3 * kQuarter, kQuarter);
    Analyze();
    m_painter.InitScrollTieMemory(0);
    EXPECT_EQ(m_painter.GetTieMemory().lastEvent, EventAt(3 * kQuarter));
    EXPECT_EQ(m_painter.GetTieMemory().lastX, X(0, 3, 0));
}

TEST_F(RowPainterTest, ScrollRowDrawsHiddenBarsAndBarsPastTheLastMeasure) {
    for (int bar = 0; bar < 3; ++bar)
        Note(bar * 4 * kQuarter, kQuarter);
    Analyze();
    m_track->GetBarRecords()[1].values[0] = 1;
    m_state.lastMeasure = 2;
    DrawScrollRow(0, 2);
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 3);
}

TEST_F(RowPainterTest, ScrollRowSkipsABarOutsideTheAnalysisAndStopsAtItsEnd) {
    for (int bar = 0; bar < 3; ++bar)
        Note(bar * 4 * kQuarter, kQuarter);
    Analyze();
    m_track->GetNotationStructure()[1].beats[0].entries[0].EvIndex = 9999;
    DrawScrollRow(-1, Grid().GetMeasureCount() + 5);
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 2);
}

TEST_F(RowPainterTest, ScrollRowWithNotesHiddenShowsOnlyItsMarks) {
    Note(0, 2 * kQuarter);
    Analyze();
    Grid().GetMeasure(0).keyDisplayMode = 1;
    Grid().GetMeasure(0).meterDisplayMode = 1;
    m_track->GetNotation().dialogSettings[0] = 0;
    DrawScrollRow(0, 1);
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 0);
    EXPECT_EQ(Texts(QStringLiteral("1=")).size(), 1u);
    EXPECT_EQ(Of(Kind::Line).size(), 1u) << "only the time signature's fraction line";
}

TEST_F(RowPainterTest, ScrollRowShowsTheTracksTransposedKeyEvenWhilePreviewing) {
    Note(0, kQuarter);
    Analyze();
    Grid().ResetMeterKey(-2, 4, 4);
    Grid().UpdateMeasureCount(1, 8);
    Grid().ResetStepWidths(0);
    Grid().UpdatePositions();
    Grid().GetMeasure(0).keyDisplayMode = 1;
    m_state.trackKeyShift = 2;
    m_state.preview = true;
    m_state.lastMeasure = 0;
    m_track->SetNoteColor(0x204060);
    m_dc.SetTextColor(0x010203);
    DrawScrollRow(0, 0);
    const auto head = Texts(QStringLiteral("1="));
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(head[0].colour, 0x204060u);
    EXPECT_EQ(Texts(QStringLiteral("C")).size(), 1u) << "B flat moved up two fifths";
    EXPECT_TRUE(Texts(QStringLiteral("b")).empty());
    EXPECT_EQ(m_dc.GetTextColor(), 0x010203u) << "the DC's text colour is given back";
}

} // namespace
} // namespace nvtest
