// Reading and writing a standard MIDI file of a 16-track, 200-bar song. The
// "bytes_per_second" counter gives the throughput; the time is per file.
#include "tests/support/GeneratedSong.h"
#include "fileio/MidiFileReader.h"
#include "fileio/MidiFileWriter.h"
#include "model/MusicScore.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

std::filesystem::path BenchFile() { return std::filesystem::temp_directory_path() / "notavera-bench.mid"; }

void BM_WriteMidiFile(benchmark::State& state) {
    CMusicScore song;
    nvtest::BuildGeneratedSong(song);
    midi::CMidiFileWriter writer(song);
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.WriteSong(BenchFile(), "bench").value);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(BenchFile())));
}
BENCHMARK(BM_WriteMidiFile)->Unit(benchmark::kMillisecond);

void BM_ReadMidiFile(benchmark::State& state) {
    if (!nvtest::WriteGeneratedMidiFile(BenchFile())) {
        state.SkipWithError("the MIDI file could not be written");
        return;
    }
    for (auto _ : state) {
        CMusicScore song;
        midi::CMidiFileReader reader(song);
        reader.SetPath(BenchFile());
        benchmark::DoNotOptimize(reader.ReadFile());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(BenchFile())));
}
BENCHMARK(BM_ReadMidiFile)->Unit(benchmark::kMillisecond);

} // namespace
