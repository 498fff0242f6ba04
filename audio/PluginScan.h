#pragma once

#include "audio/PluginProbe.h"
#include "model/TrackPluginSlots.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Asks what one library is, giving up after `limitMs`, or soon after `cancel`
// (which may be null) is set, answering then kProbeNotAPlugin as for a library
// left out; any thread, several at once.
using PluginProbeFunction =
    std::function<PluginProbeResult(const std::string& path, int limitMs, const std::atomic<bool>* cancel)>;

// How a scan probes. A library may answer in a few seconds alone and still
// outlive the limit while every core probes another at once, or while the
// machine is busy with other work; so a library that got no answer beside the
// others is asked once more, alone, with a longer limit, before it is left out.
struct PluginScanRules {
    // Probes at once in the first round; 0: as many as the machine has cores.
    unsigned threads = 0;
    // Each probe of the first round.
    int limitMs = 10'000;
    // The second try of a library the first round got no answer from (timed
    // out, crashed, not started): one library at a time, no other probe running;
    // several times what a slow but sound library takes alone (1.6-3.1 s seen),
    // and short enough that a library that never answers costs a rescan little.
    int aloneLimitMs = 20'000;
};

// A library a scan left out although it may be a plug-in: its probe got no
// answer, also alone. A library that answered that it is no plug-in is not one.
struct DroppedPlugin {
    QString path;
    // kProbeTimedOut, kProbeCrashed or kProbeNotStarted: the second try's.
    PluginProbeResult reason = kProbeTimedOut;

    bool operator==(const DroppedPlugin&) const = default;
};

// The two plug-in lists a scan fills, and its report.
struct PluginLists {
    std::vector<VstPluginInfo> instruments;
    std::vector<VstPluginInfo> effects;
    // What the scan left out and why, in the order it found the libraries.
    // Empty for lists read from the list file.
    std::vector<DroppedPlugin> dropped;
};

// Told how many probes have ended of how many are planned so far (the second
// tries join the plan once the first round has ended); from the probing
// threads, several at once.
using PluginScanProgress = std::function<void(std::size_t done, std::size_t planned)>;

// The record of a probed library: its path, its file title as its name, its
// kind. False, with nothing filed, for a library that is not a plug-in (or gave
// no answer).
bool FilePlugin(const QString& path, PluginProbeResult kind, int scanned, PluginLists& lists);

// Probes every path by the rules and gives the answers in the paths' order: up
// to `rules.threads` at a time with `rules.limitMs`, then every path that got no
// answer once more, one at a time after all the others have ended, with
// `rules.aloneLimitMs`. Once `cancel` is set, the probes running are told (the
// probe function's cancel), the paths not yet begun are not probed, and every
// path without an answer answers kProbeNotAPlugin: a cancelled scan reports no
// library as left out.
//
// Threads: the calling thread waits for the probing threads it starts and runs
// the second tries itself; the probe function runs on those.
std::vector<PluginProbeResult> ProbeAll(const std::vector<QString>& paths, const PluginProbeFunction& probe,
                                        const PluginScanRules& rules = {}, const std::atomic<bool>* cancel = nullptr,
                                        const PluginScanProgress& progress = {});

// Searches every folder (recursively, each folder once by its canonical path
// over the whole scan), probes what it finds (ProbeAll) and files the plug-ins
// in the order the search found them; the libraries that gave no answer go to
// the lists' report.
PluginLists ScanPluginFolders(const std::vector<QString>& folders, const PluginProbeFunction& probe,
                              const PluginScanRules& rules = {}, const std::atomic<bool>* cancel = nullptr,
                              const PluginScanProgress& progress = {});
