#pragma once

#include "model/MeasureAnalyzer.h"
#include "model/SongBuilder.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "render/RowPainter.h"
#include "tests/render/PainterHost.h"
#include "tests/render/TestRow.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace nvtest {

// B4 stands on the treble staff's middle line: no ledger lines.
inline constexpr int kMiddleLine = 71;

// A note of a bar by its tick and length.
struct TimedNote {
    int tick = 0;
    int length = 0;
};

// A song of a melody track (after an empty tempo track) whose notes a test
// puts in, analysed for real, and a row painter bound to it; the surface only
// records what is drawn.
class RowPainterTest : public PainterTest {
protected:
    void SetUp() override {
        PainterTest::SetUp();
        AddTrack(m_song);
        m_track = &AddTrack(m_song);
        m_track->AssignChannel(0);
        m_row.track = 1;
        m_row.bottom = 400;
    }

    void Note(int tick, int length, int key = 60) { m_track->InsertNote(tick, NoteOnEvent(0, key, 100, length)); }
    // Analyses the melody over the grid of the given meter and makes it the
    // painter's track.
    void Analyze(int numerator = 4, int denominator = 4, int measures = 8) {
        MakeGrid(numerator, denominator, measures);
        AnalyzeOnGrid();
    }
    // Analyses a song's melody (track 1) over its grid as it stands.
    static void AnalyzeMelody(CMusicScore& song) {
        CSongBuilder(song).Track(1)->Events().UpdateNotation();
        SongOptions options = song.GetOptions();
        options.findTriplets = true;
        song.SetOptions(options);
        CMeasureAnalyzer analyzer(song);
        ASSERT_EQ(analyzer.AnalyzeTrack(1), 1);
    }
    // Analyses the melody over the grid as it stands.
    void AnalyzeOnGrid() {
        ASSERT_NO_FATAL_FAILURE(AnalyzeMelody(m_song));
        m_state.lastMeasure = Grid().GetMeasureCount();
        ASSERT_EQ(m_painter.SetTrack(m_context, 1), 1);
        m_painter.SetupRowMetrics(m_dc);
    }
    // The grid of four measures: a pickup bar of 3/4 before bars of 4/4.
    void MakePickupGrid() {
        CMeasureInfo& grid = Grid();
        grid.InsertTimeSignatureAt(0, 3, 4);
        grid.InsertTimeSignatureAt(3 * 96, 4, 4);
        grid.LoadMeterKeyFromSong();
        grid.UpdateMeasureCount(1, 4);
        grid.ResetStepWidths(0);
        grid.UpdatePositions();
        ASSERT_TRUE(grid.HasPickupMeasure());
        ASSERT_EQ(grid.GetMeasure(0).numerator, 3);
    }
    void SetScoreType(int scoreType) {
        SongOptions options = m_song.GetOptions();
        options.scoreType = scoreType;
        m_song.SetOptions(options);
    }
    // Draws the numbered (or staff) row of `count` bars from `first`.
    void DrawRow(int first, int count, bool staff = false) {
        m_row.firstBar = first;
        m_row.barCount = count;
        m_dc.ClearCommands();
        if (staff)
            m_painter.DrawStaffRow(m_context, m_dc, m_row);
        else
            m_painter.DrawNumberedRow(m_context, m_dc, m_row);
    }

    // Draws the scroll view's row over the measures first to last, its base
    // line at y.
    void DrawScrollRow(int first, int last, int y = 370) {
        midi::ScrollRowMetrics metrics;
        metrics.numberedY = y;
        m_track->Settings().SetScrollRowMetrics(metrics);
        m_dc.ClearCommands();
        m_painter.DrawScrollNumberedRow(m_dc, first, last);
    }

    using Kind = gdi::DrawCommand::Kind;
    std::vector<gdi::DrawCommand> Of(Kind kind) const {
        std::vector<gdi::DrawCommand> found;
        std::copy_if(m_dc.Commands().begin(), m_dc.Commands().end(), std::back_inserter(found),
                     [kind](const gdi::DrawCommand& command) { return command.kind == kind; });
        return found;
    }
    std::vector<gdi::DrawCommand> Texts(const QString& text) const {
        std::vector<gdi::DrawCommand> found;
        for (const gdi::DrawCommand& command : Of(Kind::Text))
            if (command.text == text)
                found.push_back(command);
        return found;
    }
    // Stems are the only vertical lines a staff bar draws.
    std::vector<int> StemXs() const {
        std::vector<int> xs;
        for (const gdi::DrawCommand& line : Of(Kind::Line))
            if (line.pos.x() == line.end.x() && line.pos.y() != line.end.y())
                xs.push_back(line.pos.x());
        return xs;
    }
    int Stems() const { return static_cast<int>(StemXs().size()); }
    // Expects one tie, drawn whole (no open tie) from the note at the
    // measure's beat to the first note of the measure after it; its box.
    QRectF ExpectOneWholeTie(int measure, int beat) {
        const auto ties = Of(Kind::FillPath);
        EXPECT_EQ(ties.size(), 1u);
        if (ties.empty())
            return {};
        EXPECT_FALSE(ties[0].pathClip.has_value()) << "no open tie";
        const QRectF box = ties[0].path.boundingRect();
        const float half = Metrics().DigitWidth * 0.5f;
        EXPECT_NEAR(box.left(), X(measure, beat, 0) + half, 1.0) << "from the note";
        EXPECT_NEAR(box.right(), X(measure + 1, 0, 0) + half, 1.0);
        return box;
    }
    // Digits 1 to 7 and rests.
    int DigitCount() const {
        int count = 0;
        for (const gdi::DrawCommand& command : Of(Kind::Text))
            count += command.text.size() == 1 && command.text[0] >= u'0' && command.text[0] <= u'7' ? 1 : 0;
        return count;
    }
    // The one text drawn with these characters (a failure when there is not
    // exactly one).
    gdi::DrawCommand Only(const QString& text) const {
        const auto found = Texts(text);
        EXPECT_EQ(found.size(), 1u) << text.toStdString();
        return found.empty() ? gdi::DrawCommand{} : found.front();
    }
    std::vector<gdi::DrawCommand> Dots() const { return Texts(QStringLiteral(".")); }
    int NoteCount(const QString& digit) const { return static_cast<int>(Texts(digit).size()); }
    const RowMetrics& Metrics() { return Painter().Metrics(); }
    midi::CNoteOnMessage* NoteOn(int event) {
        return static_cast<midi::CNoteOnMessage*>(
            m_track->GetEvents().at(static_cast<std::size_t>(event)).GetMessage());
    }
    // The edit-list index of the note at the tick.
    int EventAt(int tick) const {
        const auto& events = m_track->GetEvents();
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i].GetTick() == tick && events[i].IsNoteOn())
                return static_cast<int>(i);
        return -1;
    }

    midi::CMidiTrack* m_track = nullptr;
    CRowPainter m_painter;
    CTestSymbolRow m_row;
    gdi::CDcState m_dc;
};

} // namespace nvtest
