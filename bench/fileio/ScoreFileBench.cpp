// Reading and writing the program's own score file of the same 16-track, 200-bar
// song as the MIDI file benchmark. The "bytes_per_second" counter gives the
// throughput; the time is per file. The file is read back once more, untimed,
// for the bars and notes it holds.
#include "bench/support/HandledCounters.h"
#include "accomp/SongAccompaniment.h"
#include "tests/support/GeneratedSong.h"
#include "fileio/JpFileReader.h"
#include "fileio/JpFileWriter.h"
#include "layout/PageSize.h"
#include "model/InstrumentGroups.h"
#include "model/MusicScore.h"
#include "model/PlayRange.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

std::filesystem::path ScoreBenchFile() { return std::filesystem::temp_directory_path() / "notavera-bench.jp"; }

// The objects outside the song that a score file carries sections of.
struct Owners {
    midi::CPlayRanges ranges;
    CPageSize paper;
    CInstrumentGroups groups;
    midi::CSongAccompaniment accompaniment;

    ScoreFileParts Parts() { return {ranges, paper, groups, accompaniment}; }
};

// The bars and notes of the file read back, untimed; a file that cannot be
// read holds none.
void ReportFileContent(benchmark::State& state, Owners& owners, int notes) {
    CMusicScore song;
    midi::CJpFileReader reader(song, owners.Parts(), ScoreFileAppState());
    reader.SetPath(ScoreBenchFile());
    static_cast<void>(reader.ReadFile());
    nvbench::ReportContent(state, nvbench::ContentHandled(song), nvtest::kGeneratedBars, notes);
}

void BM_WriteScoreFile(benchmark::State& state) {
    CMusicScore song;
    const int notes = nvtest::BuildGeneratedSong(song);
    Owners owners;
    midi::CJpFileWriter writer(song, owners.Parts(), ScoreFileAppState());
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.WriteFile(ScoreBenchFile(), "bench").value);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(ScoreBenchFile())));
    ReportFileContent(state, owners, notes);
}
BENCHMARK(BM_WriteScoreFile)->Unit(benchmark::kMillisecond);

void BM_ReadScoreFile(benchmark::State& state) {
    Owners owners;
    CMusicScore source;
    const int notes = nvtest::BuildGeneratedSong(source);
    if (!midi::CJpFileWriter(source, owners.Parts(), ScoreFileAppState()).WriteFile(ScoreBenchFile(), "bench").value) {
        state.SkipWithError("the score file could not be written");
        return;
    }
    for (auto _ : state) {
        CMusicScore song;
        midi::CJpFileReader reader(song, owners.Parts(), ScoreFileAppState());
        reader.SetPath(ScoreBenchFile());
        benchmark::DoNotOptimize(reader.ReadFile());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(ScoreBenchFile())));
    ReportFileContent(state, owners, notes);
}
BENCHMARK(BM_ReadScoreFile)->Unit(benchmark::kMillisecond);

} // namespace
