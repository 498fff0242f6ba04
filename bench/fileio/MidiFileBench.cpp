// Reading and writing a standard MIDI file of a 16-track, 200-bar song. The
// "bytes_per_second" counter gives the throughput; the time is per file. The
// file is read back once more, untimed, for the bars and notes it holds.
#include "bench/support/HandledCounters.h"
#include "tests/support/GeneratedSong.h"
#include "fileio/MidiFileReader.h"
#include "fileio/MidiFileWriter.h"
#include "model/MusicScore.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

std::filesystem::path MidiBenchFile() { return std::filesystem::temp_directory_path() / "notavera-bench.mid"; }

// The song the file holds, read back; false when it cannot be read.
bool ReportFileContent(benchmark::State& state, int notes) {
    CMusicScore song;
    midi::CMidiFileReader reader(song);
    reader.SetPath(MidiBenchFile());
    if (!reader.ReadFile().Usable()) {
        state.SkipWithError("the MIDI file could not be read back");
        return false;
    }
    return nvbench::ReportContent(state, nvbench::ContentHandled(song), nvtest::kGeneratedBars, notes);
}

void BM_WriteMidiFile(benchmark::State& state) {
    CMusicScore song;
    const int notes = nvtest::BuildGeneratedSong(song);
    midi::CMidiFileWriter writer(song);
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.WriteSong(MidiBenchFile(), "bench").value);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(MidiBenchFile())));
    ReportFileContent(state, notes);
}
BENCHMARK(BM_WriteMidiFile)->Unit(benchmark::kMillisecond);

void BM_ReadMidiFile(benchmark::State& state) {
    CMusicScore source;
    const int notes = nvtest::BuildGeneratedSong(source);
    if (!midi::CMidiFileWriter(source).WriteSong(MidiBenchFile(), "bench").value) {
        state.SkipWithError("the MIDI file could not be written");
        return;
    }
    for (auto _ : state) {
        CMusicScore song;
        midi::CMidiFileReader reader(song);
        reader.SetPath(MidiBenchFile());
        benchmark::DoNotOptimize(reader.ReadFile());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(MidiBenchFile())));
    ReportFileContent(state, notes);
}
BENCHMARK(BM_ReadMidiFile)->Unit(benchmark::kMillisecond);

} // namespace
