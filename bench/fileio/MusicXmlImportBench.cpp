// Importing the generated MusicXML document (8 parts of 200 measures, two of them
// on two staves). The time is per document; "per_1000_notes" divides it by the
// notes the song holds afterwards.
#include "fileio/XmlDataFile.h"
#include "model/InstrumentGroups.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "symbols/ImportSlurBuilder.h"

#include <benchmark/benchmark.h>

namespace {

int CountNotes(const CMusicScore& song) {
    int notes = 0;
    for (int i = 0; i < song.GetTrackCount(); ++i) {
        for (const midi::CMidiEvent& event : song.GetTrack(i)->GetEvents())
            notes += event.IsNoteOn() ? 1 : 0;
    }
    return notes;
}

void BM_ImportMusicXml(benchmark::State& state) {
    CImportSlurBuilder slurs;
    const MusicXmlNoteInput input{0, [](int) { return 100; }};
    int notes = 0;
    for (auto _ : state) {
        CXmlDataFile xml;
        const ImportedSong imported = xml.ImportMusicXml(NV_LARGE_SCORE, 96, SongOptions{}, input, slurs);
        notes = imported.song != nullptr ? CountNotes(*imported.song) : 0;
    }
    state.counters["notes"] = notes;
    // Seconds per thousand notes.
    state.counters["per_1000_notes"] =
        benchmark::Counter(notes / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImportMusicXml)->Unit(benchmark::kMillisecond);

} // namespace
