// The scroll view's numbered row: the same bar walk as the page rows, without a
// row: its own base line, ties in from the bar before the window, no hidden bars
// or last measure, and the key transposed with the track.
#include "tests/render/RowPainterHost.h"
#include "tests/support/SongTicks.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace nvtest {
namespace {

// Enters notes, analyzes them, draws the scroll view's numbered row and checks the commands the
// device context recorded. The song changes and painter state are set up first, because drawing
// reads them; Of, Texts and NoteCount then pick the recorded commands apart. Most expected
// positions come from X, given as bar, beat and entry, so they follow the grid. The painter keeps
// its tie memory and its base line between calls, so a single bar can be drawn alone only once
// both have been set.
TEST_F(RowPainterTest, ScrollRowStandsOnTheTracksScrollBaseLine) {
    Note(0, kQuarter / 2);
    Note(kQuarter / 2, kQuarter / 2);
    // The half note fills beats 1 and 2, counted from 0. Its digit stands at beat 1 and its dash
    // at beat 2, hence X(0, 2, 0) below.
    Note(kQuarter, 2 * kQuarter);
    Analyze();
    // Two base lines show that the row follows the y it is given.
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
    // Starts on beat 3 and lasts two quarters, so it crosses the bar line at four quarters and
    // leaves one piece in bar 0 and one in bar 1.
    Note(3 * kQuarter, 2 * kQuarter);
    Analyze();
    DrawScrollRow(1, 2);
    ExpectOneWholeTie(0, 3);
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 1) << "the note before the window is not drawn";
}

TEST_F(RowPainterTest, ScrollRowSeedsItsTieMemoryWithoutNegating) {
    Note(3 * kQuarter, kQuarter);
    Analyze();
    // The argument is the bar the memory is taken from. Bar 0's last note, on beat 3, leaves its
    // event index with its sign unchanged, and its x.
    m_painter.InitScrollTieMemory(0);
    EXPECT_EQ(m_painter.GetTieMemory().lastEvent, EventAt(3 * kQuarter));
    EXPECT_EQ(m_painter.GetTieMemory().lastX, X(0, 3, 0));
}

TEST_F(RowPainterTest, ScrollRowDrawsHiddenBarsAndBarsPastTheLastMeasure) {
    for (int bar = 0; bar < 3; ++bar)
        Note(bar * 4 * kQuarter, kQuarter);
    Analyze();
    // Bar 1 is hidden and the last measure is limited, yet the count stays at three: the scroll
    // row heeds neither setting.
    m_track->Settings().SetBarWord(1, 0, 1);
    m_state.lastMeasure = 2;
    DrawScrollRow(0, 2);
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 3);
}

TEST_F(RowPainterTest, ScrollRowSkipsABarOutsideTheAnalysisAndStopsAtItsEnd) {
    for (int bar = 0; bar < 3; ++bar)
        Note(bar * 4 * kQuarter, kQuarter);
    Analyze();
    // No event of this short song has index 9999, so bar 1 is passed over and two of the three
    // digits remain.
    m_track->GetNotationStructure()[1].beats[0].entries[0].EvIndex = 9999;
    // The range begins before bar 0 and ends past the grid, so both ends must be held to the
    // analysed bars.
    DrawScrollRow(-1, Grid().GetMeasureCount() + 5);
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 2);
}

TEST_F(RowPainterTest, ScrollRowWithNotesHiddenShowsOnlyItsMarks) {
    Note(0, 2 * kQuarter);
    Analyze();
    Grid().GetMeasure(0).keyDisplayMode = 1;
    Grid().GetMeasure(0).meterDisplayMode = 1;
    // Zero here hides the notes. The half note loses its digit and its dash, so the one line left
    // belongs to the meter.
    m_track->GetNotation().dialogSettings[0] = 0;
    DrawScrollRow(0, 1);
    EXPECT_EQ(NoteCount(QStringLiteral("1")), 0);
    EXPECT_EQ(Texts(QStringLiteral("1=")).size(), 1u);
    EXPECT_EQ(Of(Kind::Line).size(), 1u) << "only the time signature's fraction line";
}

TEST_F(RowPainterTest, ScrollRowShowsTheTracksTransposedKeyEvenWhilePreviewing) {
    Note(0, kQuarter);
    Analyze();
    // The song's key is two flats; with the track's shift of 2 it becomes -2 + 2 = 0, which is C
    // without a flat sign.
    Grid().ResetMeterKey(-2, 4, 4);
    Grid().UpdateMeasureCount(1, 8);
    Grid().ResetStepWidths(0);
    Grid().UpdatePositions();
    Grid().GetMeasure(0).keyDisplayMode = 1;
    m_state.trackKeyShift = 2;
    m_state.preview = true;
    m_state.lastMeasure = 0;
    // Two different colours tell the track's own, used for the key, from the DC's, which must be
    // back after the row.
    m_track->Settings().SetNoteColor(0x204060);
    m_dc.SetTextColor(0x010203);
    DrawScrollRow(0, 0);
    const auto head = Texts(QStringLiteral("1="));
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(head[0].colour, 0x204060u);
    EXPECT_EQ(Texts(QStringLiteral("C")).size(), 1u) << "B flat moved up two fifths";
    EXPECT_TRUE(Texts(QStringLiteral("b")).empty());
    EXPECT_EQ(m_dc.GetTextColor(), 0x010203u) << "the DC's text colour is given back";
}

// The per-bar variants the scroll view draws with: every bar an inner one, so
// what a page row leaves to its neighbours (the bar after it, the open tie at
// its start) is drawn whole.
TEST_F(RowPainterTest, ScrollBarVariantsDrawEveryBarAsAnInnerBar) {
    Note(3 * kQuarter, 2 * kQuarter);     // tied into bar 1
    Note(5 * kQuarter, kQuarter, 62);     // bar 1, beat 1
    Note(8 * kQuarter, kQuarter / 2, 64); // bar 2: an eighth pair
    Note(8 * kQuarter + kQuarter / 2, kQuarter / 2, 65);
    for (int i = 0; i < 3; ++i) // bar 3: an eighth triplet
        Note(12 * kQuarter + i * (kQuarter / 3), kQuarter / 3, 67);
    Analyze();
    DrawScrollRow(0, -1, 300); // binds the scroll base line, draws nothing

    m_dc.ClearCommands();
    // A tie drawn alone finds its start in the tie memory, so bar 0 is loaded before the tie into
    // bar 1.
    m_painter.InitScrollTieMemory(0);
    m_painter.DrawScrollNumberedTie(m_dc, 1, 0, 0);
    const auto ties = Of(Kind::FillPath);
    ASSERT_EQ(ties.size(), 1u);
    EXPECT_FALSE(ties[0].pathClip.has_value()) << "the tie into a bar is whole";

    m_dc.ClearCommands();
    int textWidth = 0;
    m_painter.DrawScrollNumberedNote(m_dc, 1, 1, 0, true, false, false, textWidth);
    const auto two = Texts(QStringLiteral("2"));
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].pos.x(), X(1, 1, 0));
    EXPECT_LT(two[0].pos.y(), 300);

    m_dc.ClearCommands();
    // One pair for each of the four beats, all -1, as bar 2 holds no triplet.
    const std::vector<std::array<int, 2>> plain(4, {-1, -1});
    m_painter.DrawScrollUnderlines(m_dc, 2, plain, 0);
    const auto lines = Of(Kind::StrokePath);
    ASSERT_EQ(lines.size(), 1u) << "the eighth pair's line";
    // 300 is the base line bound by the empty row draw above; clearing the commands does not reset
    // it.
    EXPECT_EQ(static_cast<int>(lines[0].path.boundingRect().top()), 300);

    m_dc.ClearCommands();
    const auto& groups = m_track->Analysis().GetTripletGroups().GetGroups();
    ASSERT_EQ(groups.size(), 1u);
    int cursor = 0;
    // Three notes of a third of a quarter fill the beat exactly, and the cursor moves on past the
    // group.
    EXPECT_EQ(m_painter.DrawScrollNumberedTuplet(m_dc, groups[0], cursor, 4), 0) << "a whole beat";
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(Texts(QStringLiteral("3")).size(), 1u);
    EXPECT_EQ(NoteCount(QStringLiteral("5")), 3);
}

} // namespace
} // namespace nvtest
