// The batch analysis tool's run without its window over 1,000 generated MIDI
// files of five tracks each (tools/gen_midi.py): the folder tree scanned and
// every file read for its meters and tempos. The figure is files per second.
#include "library/BatchAnalysis.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 1000;

// Counts the rows, as the window would list them.
class CCountingSink final : public CBatchAnalysisSink {
public:
    void Progress(const QString&) override {}
    void CurrentFile(const QString&) override {}
    void Row(const BatchAnalysisRecord& record) override { rows += record.meters.isEmpty() ? 0 : 1; }
    int rows = 0;
};

void BM_BatchAnalysisRun(benchmark::State& state) {
    CBatchAnalysis analysis;
    const QString folder = QStringLiteral(NV_BATCH_MIDI);
    for (auto _ : state) {
        CCountingSink sink;
        analysis.Run(folder, 1, sink);
        if (sink.rows != kFiles) {
            state.SkipWithError("the run did not list every file");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
    state.counters["files_per_second"] =
        benchmark::Counter(static_cast<double>(kFiles), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BatchAnalysisRun)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
