// Importing generated MusicXML documents. BM_ImportMusicXml imports the document
// of 8 parts of 200 measures, two of them on two staves; its "per_1000_notes"
// divides the time by the notes the song holds afterwards. BM_ImportLongPart
// imports one two-staff part of 6,250 to 50,000 measures: the time should grow
// with the measures, no faster. Each song's measure limit is its document's
// length; the bars and notes the song holds are printed, and a song shorter
// than its document is refused.
#include "bench/support/HandledCounters.h"
#include "fileio/XmlDataFile.h"
#include "model/InstrumentGroups.h"
#include "model/MusicScore.h"
#include "model/SongOptions.h"
#include "symbols/ImportSlurBuilder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kLargeScoreMeasures = 200;

// What the song imported from the document of that many measures holds, under
// a measure limit of its length; nothing when the import failed.
nvbench::HandledSong Import(const std::filesystem::path& path, int measures) {
    CImportSlurBuilder slurs;
    const MusicXmlNoteInput input{0, [](int) { return 100; }};
    CXmlDataFile xml;
    SongOptions options;
    options.measureLimit = measures;
    const ImportedSong imported = xml.ImportMusicXml(path, 96, options, input, slurs);
    return imported.song != nullptr ? nvbench::ContentHandled(*imported.song) : nvbench::HandledSong{};
}

void BM_ImportMusicXml(benchmark::State& state) {
    nvbench::HandledSong imported;
    for (auto _ : state)
        imported = Import(NV_LARGE_SCORE, kLargeScoreMeasures);
    if (!nvbench::ReportContent(state, imported, kLargeScoreMeasures, 0))
        return;
    // Seconds per thousand notes.
    state.counters["per_1000_notes"] = benchmark::Counter(
        imported.notes / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImportMusicXml)->Unit(benchmark::kMillisecond);

void BM_ImportLongPart(benchmark::State& state) {
    const int measures = static_cast<int>(state.range(0));
    const std::string path = std::string(NV_LONG_SCORES) + "/long-part-" + std::to_string(measures) + ".xml";
    nvbench::HandledSong imported;
    for (auto _ : state)
        imported = Import(path, measures);
    nvbench::ReportContent(state, imported, measures, 0);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportLongPart)
    ->Arg(6250)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
