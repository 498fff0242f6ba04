#pragma once

#include "audio/PluginProbe.h"
#include "model/TrackPluginSlots.h"

#include <QString>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// Asks what one library is; any thread, several at once.
using PluginProbeFunction = std::function<PluginProbeResult(const std::string& path)>;

// The two plug-in lists a scan fills.
struct PluginLists {
    std::vector<VstPluginInfo> instruments;
    std::vector<VstPluginInfo> effects;
};

// The record of a probed library: its path, its file title as its name, its
// kind. False, with nothing filed, for a library that is not a plug-in.
bool FilePlugin(const QString& path, PluginProbeResult kind, int scanned, PluginLists& lists);

// Probes every path, up to `threads` at a time (0: as many as the machine has
// cores), and gives the answers in the paths' order. Once `cancel` is set, the
// paths not yet begun are not probed and answer kProbeNotAPlugin.
//
// Threads: the calling thread waits for the probing threads it starts; the probe
// function runs on those.
std::vector<PluginProbeResult> ProbeAll(const std::vector<QString>& paths, const PluginProbeFunction& probe,
                                        unsigned threads = 0, const std::atomic<bool>* cancel = nullptr);

// Searches every folder (recursively, each folder once by its canonical path
// over the whole scan), probes what it finds in parallel and files the plug-ins
// in the order the search found them.
PluginLists ScanPluginFolders(const std::vector<QString>& folders, const PluginProbeFunction& probe,
                              const std::atomic<bool>* cancel = nullptr);
