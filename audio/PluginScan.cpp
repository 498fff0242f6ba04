#include "audio/PluginScan.h"

#include "audio/PluginFolders.h"
#include "platform/PathUtils.h"

#include <QFile>

#include <algorithm>
#include <set>
#include <thread>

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
                                        unsigned threads, const std::atomic<bool>* cancel) {
    std::vector<PluginProbeResult> results(paths.size(), kProbeNotAPlugin);
    if (!probe)
        return results;
    if (threads == 0)
        threads = std::max(1U, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, paths.size()));
    std::atomic<std::size_t> next{0};
    // Each thread takes the next path not yet taken and writes only its own answer.
    const auto work = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++) {
            if (cancel != nullptr && cancel->load())
                return;
            results[i] = probe(QFile::encodeName(paths[i]).toStdString());
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(work);
    for (std::thread& thread : pool)
        thread.join();
    return results;
}

PluginLists ScanPluginFolders(const std::vector<QString>& folders, const PluginProbeFunction& probe,
                              const std::atomic<bool>* cancel) {
    std::vector<QString> paths;
    std::set<QString> visited;
    for (const QString& folder : folders)
        ScanPluginFolder(folder, paths, 1, visited);
    const std::vector<PluginProbeResult> kinds = ProbeAll(paths, probe, 0, cancel);
    PluginLists lists;
    for (std::size_t i = 0; i < paths.size(); ++i)
        FilePlugin(paths[i], kinds[i], 1, lists);
    return lists;
}
