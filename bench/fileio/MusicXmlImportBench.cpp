// Importing generated MusicXML documents. BM_ImportMusicXml imports the document
// of 8 parts of 200 measures, two of them on two staves; its "per_1000_notes"
// divides the time by the notes the song holds afterwards. BM_ImportLongPart
// imports one two-staff part of 6,250 to 50,000 measures: the time should grow
// with the measures, no faster.
#include "fileio/XmlDataFile.h"
#include "model/InstrumentGroups.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "symbols/ImportSlurBuilder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

int CountNotes(const CMusicScore& song) {
    int notes = 0;
    for (int i = 0; i < song.GetTrackCount(); ++i) {
        for (const midi::CMidiEvent& event : song.GetTrack(i)->GetEvents())
            notes += event.IsNoteOn() ? 1 : 0;
    }
    return notes;
}

// The notes of the song imported from the document; 0 when the import failed.
int ImportNotes(const std::filesystem::path& path) {
    CImportSlurBuilder slurs;
    const MusicXmlNoteInput input{0, [](int) { return 100; }};
    CXmlDataFile xml;
    const ImportedSong imported = xml.ImportMusicXml(path, 96, SongOptions{}, input, slurs);
    return imported.song != nullptr ? CountNotes(*imported.song) : 0;
}

void BM_ImportMusicXml(benchmark::State& state) {
    int notes = 0;
    for (auto _ : state)
        notes = ImportNotes(NV_LARGE_SCORE);
    state.counters["notes"] = notes;
    // Seconds per thousand notes.
    state.counters["per_1000_notes"] =
        benchmark::Counter(notes / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImportMusicXml)->Unit(benchmark::kMillisecond);

void BM_ImportLongPart(benchmark::State& state) {
    const std::string path = std::string(NV_LONG_SCORES) + "/long-part-" + std::to_string(state.range(0)) + ".xml";
    int notes = 0;
    for (auto _ : state)
        notes = ImportNotes(path);
    state.counters["notes"] = notes;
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
