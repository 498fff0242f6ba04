/*
 * Collects the libraries of the folders, probes them and sorts the answers into instruments,
 * effects and dropped ones. The first round runs on a pool of threads; libraries that gave no
 * answer are then asked once more, one at a time, on the calling thread. Results are kept by path
 * index, so the lists follow the order in which the folders were searched, whichever probe ends
 * first.
 */
#include "audio/PluginScan.h"

#include "audio/PluginFolders.h"
#include "platform/PathUtils.h"

#include <QFile>

#include <algorithm>
#include <set>
#include <thread>

// Kinds other than instrument and effect leave the lists as they are, so an unanswered probe can
// never be filed as a plug-in.
bool FilePlugin(const QString& path, PluginProbeResult kind, int scanned, PluginLists& lists) {
    if (kind != kProbeInstrument && kind != kProbeEffect)
        return false;
    VstPluginInfo info;
    info.pathname = path;
    info.pluginname = GetPathTitle(path);
    info.plugintype = kind;
    info.scanned = scanned;
    info.inUse = 1;
    (kind == kProbeInstrument ? lists.instruments : lists.effects).push_back(std::move(info));
    return true;
}

std::vector<PluginProbeResult> ProbeAll(const std::vector<QString>& paths, const PluginProbeFunction& probe,
                                        const PluginScanRules& rules, const std::atomic<bool>* cancel,
                                        const PluginScanProgress& progress) {
    std::vector<PluginProbeResult> results(paths.size(), kProbeNotAPlugin);
    if (!probe)
        return results;
    std::vector<std::string> native;
    native.reserve(paths.size());
    for (const QString& path : paths)
        native.push_back(QFile::encodeName(path).toStdString());
    const auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };
    std::atomic<std::size_t> done{0};
    // Written only while no probing thread runs.
    std::size_t planned = paths.size();
    const auto ended = [&] {
        // The first round calls this from the pool's threads, so the progress function must cope
        // with simultaneous calls, and a higher count may arrive before a lower one.
        const std::size_t count = ++done;
        if (progress)
            progress(count, planned);
    };

    // The first round, beside one another.
    unsigned threads = rules.threads == 0 ? std::max(1U, std::thread::hardware_concurrency()) : rules.threads;
    // More threads than paths would have nothing to do: 8 threads for 3 paths become 3, and no
    // paths start none.
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, paths.size()));
    std::atomic<std::size_t> next{0};
    // Each thread takes the next path not yet taken and writes only its own answer.
    const auto work = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++) {
            // Checked before each probe; the paths not begun keep the initial kProbeNotAPlugin.
            if (cancelled())
                return;
            results[i] = probe(native[i], rules.limitMs, cancel);
            ended();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(work);
    for (std::thread& thread : pool)
        thread.join();

    // The second tries, each alone: every other probe has ended.
    std::vector<std::size_t> again;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (IsUnanswered(results[i]))
            again.push_back(i);
    }
    // The second tries extend the total, so progress never passes it: with 10 paths and 2
    // unanswered, the second round reports 11 of 12 and 12 of 12.
    planned += again.size();
    for (const std::size_t i : again) {
        if (cancelled())
            break;
        results[i] = probe(native[i], rules.aloneLimitMs, cancel);
        ended();
    }
    // A probe cut short by the cancel gave no answer, and the library was not
    // tried again alone: it is no more left out than one never begun.
    if (cancelled())
        std::replace_if(results.begin(), results.end(), IsUnanswered, kProbeNotAPlugin);
    return results;
}

PluginLists ScanPluginFolders(const std::vector<QString>& folders, const PluginProbeFunction& probe,
                              const PluginScanRules& rules, const std::atomic<bool>* cancel,
                              const PluginScanProgress& progress) {
    std::vector<QString> paths;
    // Shared by all the folders, so a library reached through two overlapping folders is listed
    // once.
    std::set<QString> visited;
    for (const QString& folder : folders)
        ScanPluginFolder(folder, paths, 1, visited);
    const std::vector<PluginProbeResult> kinds = ProbeAll(paths, probe, rules, cancel, progress);
    PluginLists lists;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Unanswered libraries are kept with their reason, while those that answered as no plug-in
        // vanish silently, since FilePlugin turns them away.
        if (IsUnanswered(kinds[i]))
            lists.dropped.push_back({paths[i], kinds[i]});
        else
            FilePlugin(paths[i], kinds[i], 1, lists);
    }
    return lists;
}
