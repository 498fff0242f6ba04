// The plug-in scan as the engine runs it at start-up: every library of the
// default plug-in folders (Debian's plug-ins in /usr/lib/vst and /usr/lib/lxvst)
// found, each probed in a child process, as many at once as there are cores.
// The benchmark's time is the whole scan; "median_ms_per_library" the median of
// the libraries' own probe times within it. The program is its own probe child.
#include "audio/PluginFolders.h"
#include "audio/PluginProbeRunner.h"
#include "audio/PluginScan.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace {

QString g_program;

void BM_ScanDefaultPluginFolders(benchmark::State& state) {
    const CPluginProbeRunner runner(g_program);
    std::mutex lock;
    std::vector<double> probeMs;
    const PluginProbeFunction probe = [&](const std::string& path) {
        const auto start = std::chrono::steady_clock::now();
        const PluginProbeResult result = runner.Probe(path);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        const std::lock_guard guard(lock);
        probeMs.push_back(took.count());
        return result;
    };
    PluginLists lists;
    for (auto _ : state) {
        probeMs.clear();
        lists = ScanPluginFolders(DefaultPluginFolders(), probe);
    }
    std::sort(probeMs.begin(), probeMs.end());
    state.counters["libraries"] = static_cast<double>(probeMs.size());
    state.counters["instruments"] = static_cast<double>(lists.instruments.size());
    state.counters["effects"] = static_cast<double>(lists.effects.size());
    state.counters["median_ms_per_library"] = probeMs.empty() ? 0.0 : probeMs[probeMs.size() / 2];
}
BENCHMARK(BM_ScanDefaultPluginFolders)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);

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
