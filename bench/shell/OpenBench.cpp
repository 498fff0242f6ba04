// What a user waits for when opening a MIDI file: the read, the preparation, the
// first analysis and refresh and the hand-over to the player, on generated songs
// of 16 tracks × 200 bars and 64 tracks × 500 bars as full as a typical song's
// tracks (16,800 and 168,000 notes). Reported: the time per open
// and the memory resident added by the opened song with its undo history and the
// player's snapshot ("MB_added"), and the page faults of its first touches of
// fresh memory ("page_faults"). The song's measure limit is its length; the bars
// and notes the opened song's views hold are counted, and a cut is refused.
#include "bench/support/HandledCounters.h"
#include "tests/support/GeneratedSong.h"
#include "tests/support/OpenPath.h"

#include "model/BlockPool.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

// Bytes resident in the process now.
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Minor page faults of the process so far: each first touch of fresh memory.
double PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

void BM_OpenMidiFile(benchmark::State& state) {
    const int tracks = static_cast<int>(state.range(0));
    const int bars = static_cast<int>(state.range(1));
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("notavera-open-" + std::to_string(tracks) + "x" + std::to_string(bars) + ".mid");
    if (!nvtest::WriteGeneratedMidiFile(path, tracks, bars, nvtest::Density::kTypical)) {
        state.SkipWithError("the MIDI file could not be written");
        return;
    }
    double added = 0;
    double faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The memory a former open freed goes back first, so that this one's shows.
            malloc_trim(0);
            CMessagePool::Shared().Trim();
            CBulkPool::Shared().Trim();
            const double before = ResidentBytes();
            CSongDocument document;
            const double faultsBefore = PageFaults();
            state.ResumeTiming();
            const auto snapshot = nvtest::OpenMidiFile(path, document, bars);
            state.PauseTiming();
            faults += PageFaults() - faultsBefore;
            if (snapshot == nullptr) {
                state.SkipWithError("the MIDI file could not be read");
                break;
            }
            added = std::max(added, ResidentBytes() - before);
            if (!nvbench::ReportHandled(state, document.Song(), nvbench::ViewsHandled(document.Song())))
                break;
        }
        state.ResumeTiming();
    }
    state.counters["MB_added"] = added / (1024.0 * 1024.0);
    state.counters["page_faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
    if (tracks == 64)
        state.SetLabel("goal: under 80 ms and under 60 MB");
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenMidiFile)->Args({16, 200})->Args({64, 500})->Unit(benchmark::kMillisecond);

} // namespace
