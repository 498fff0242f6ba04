// The plug-in scan as the engine runs it at start-up: every library of the
// default plug-in folders (Debian's plug-ins in /usr/lib/vst and /usr/lib/lxvst)
// found, each probed in a child process, as many at once as there are cores,
// and those that gave no answer once more alone. The benchmark's time is the
// whole scan; "median_ms_per_library" the median of the libraries' own probe
// times within it (second tries counted too), "left_out" what the scan
// reports it left out. The program is its own probe child.
// The second benchmark probes the same libraries one at a time, so a library's
// probe time is seen without the others' probes beside it.
#include "audio/PluginFolders.h"
#include "audio/PluginProbeRunner.h"
#include "audio/PluginScan.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <vector>

namespace {

QString g_program;

// Times every probe it runs; the counters give how many and their median.
class CTimedProbe {
public:
    CTimedProbe() : m_runner(g_program) {}

    PluginProbeFunction Function() {
        return [this](const std::string& path, int limitMs, const std::atomic<bool>* cancel) {
            const auto start = std::chrono::steady_clock::now();
            const PluginProbeResult result = m_runner.Probe(path, limitMs, cancel);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            const std::lock_guard guard(m_lock);
            m_probeMs.push_back(took.count());
            return result;
        };
    }
    void Clear() { m_probeMs.clear(); }
    void Report(benchmark::State& state) {
        std::sort(m_probeMs.begin(), m_probeMs.end());
        state.counters["libraries"] = static_cast<double>(m_probeMs.size());
        state.counters["median_ms_per_library"] = m_probeMs.empty() ? 0.0 : m_probeMs[m_probeMs.size() / 2];
    }

private:
    const CPluginProbeRunner m_runner;
    std::mutex m_lock;
    std::vector<double> m_probeMs;
};

void BM_ScanDefaultPluginFolders(benchmark::State& state) {
    CTimedProbe timed;
    PluginLists lists;
    for (auto _ : state) {
        timed.Clear();
        lists = ScanPluginFolders(DefaultPluginFolders(), timed.Function());
    }
    timed.Report(state);
    state.counters["instruments"] = static_cast<double>(lists.instruments.size());
    state.counters["effects"] = static_cast<double>(lists.effects.size());
    state.counters["left_out"] = static_cast<double>(lists.dropped.size());
}
BENCHMARK(BM_ScanDefaultPluginFolders)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_ProbeEachLibraryAlone(benchmark::State& state) {
    std::vector<QString> paths;
    std::set<QString> visited;
    for (const QString& folder : DefaultPluginFolders())
        ScanPluginFolder(folder, paths, 1, visited);
    CTimedProbe timed;
    for (auto _ : state) {
        timed.Clear();
        benchmark::DoNotOptimize(ProbeAll(paths, timed.Function(), PluginScanRules{.threads = 1}));
    }
    timed.Report(state);
}
BENCHMARK(BM_ProbeEachLibraryAlone)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    RunPluginProbeCommandIfAsked(argc, argv);
    QCoreApplication application(argc, argv);
    g_program = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
