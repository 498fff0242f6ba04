// Paints every row of a 16-track, 200-bar song shown as numbered notation above
// staff notation, four bars a row, into an image, as the page view paints them;
// the numbered and the staff rows are timed apart. The counters give
// milliseconds per row ("time_per_row", in microseconds: ms per 1000 rows) and
// per 1000 notes ("time_per_note" in microseconds), beside the bars and notes of
// the song's views (its measure limit is its length).
#include "bench/support/HandledCounters.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "render/DrawContext.h"
#include "render/EmptyScoreHost.h"
#include "render/RowPainter.h"
#include "tests/render/ScoreHostDoubles.h"
#include "tests/render/TestRow.h"
#include "tests/support/GeneratedSong.h"
#include "tests/support/SharedPainter.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBarsPerRow = 4;
constexpr int kRowHeight = 90;

enum RowKind { kNumberedRows, kStaffRows };
// Numbered rows above staff rows.
constexpr int kBothNotations = 2;

void BM_PaintRows(benchmark::State& state) {
    const bool staff = state.range(0) == kStaffRows;
    state.SetLabel(staff ? "staff" : "numbered");
    CMusicScore song;
    SongOptions options = song.GetOptions();
    options.scoreType = kBothNotations;
    options.measureLimit = nvtest::kGeneratedBars;
    song.SetOptions(options);
    const int notes = nvtest::BuildGeneratedSong(song);
    CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
    grid.UpdateMeasureCount(0, 0);
    grid.AnalyzeTracks(0, 0);
    grid.ResetStepWidths(0);
    grid.UpdateMinWidths();
    grid.UpdatePositions();
    nvtest::CTestScoreState scoreState;
    scoreState.song = &song;
    scoreState.lastMeasure = song.GetMeasureInfo().GetMeasureCount();
    CEmptyScoreViews views;
    CDrawContext context(nvtest::SharedPainter(), scoreState, views);
    QImage image(1600, kRowHeight, QImage::Format_ARGB32_Premultiplied);
    CRowPainter painter;
    nvtest::CTestSymbolRow row;
    row.bottom = kRowHeight;
    row.barCount = kBarsPerRow;
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const int track : song.GetVisibleTracks()) {
            row.track = track;
            for (int bar = 0; bar < nvtest::kGeneratedBars; bar += kBarsPerRow) {
                row.firstBar = bar;
                image.fill(Qt::white);
                QPainter qp(&image);
                gdi::CDcState dc(&qp);
                if (staff)
                    painter.DrawStaffRow(context, dc, row);
                else
                    painter.DrawNumberedRow(context, dc, row);
                ++rows;
            }
        }
    }
    state.counters["time_per_row"] =
        benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["time_per_note"] =
        benchmark::Counter(notes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    nvbench::ReportHandled(state, song, nvbench::ViewsHandled(song));
}
BENCHMARK(BM_PaintRows)->Arg(kNumberedRows)->Arg(kStaffRows)->Unit(benchmark::kMillisecond);

} // namespace
