#pragma once

#include "audio/PluginProbe.h"
#include "audio/PluginScan.h"

#include <QString>

#include <atomic>
#include <optional>
#include <string>

// The program's command-line argument that makes it probe one library and exit:
// `PROGRAM --probe-plugin PATH`.
inline constexpr const char* kProbePluginArgument = "--probe-plugin";

// The child's side, called first thing in main: when the arguments are the
// probe's, probes the library, prints the answer line after the probe's trace
// and ends the process at once with exit code 0; otherwise returns.
void RunPluginProbeCommandIfAsked(int argc, char** argv);

// Runs each probe in a child process of the program (the probe's argument and
// the library's path as an argument list, never shell words), so that a library
// that crashes or hangs while asked costs only that child. A child that
// outlives the limit gives kProbeTimedOut (it is killed), one that ends without
// its answer line (a signal, an exit code, an exit before the answer)
// kProbeCrashed, one that cannot be started kProbeNotStarted; an answer line
// that names no plug-in type gives kProbeNotAPlugin. A child still running
// when the caller's cancel flag is set is killed at once, and the probe gives
// kProbeNotAPlugin: the library was not asked to the end, so it is left out
// without being reported.
//
// Threads: const and without shared state; any thread may probe, several at once.
class CPluginProbeRunner {
public:
    static constexpr int kDefaultLimitMs = 10'000;

    // `program`: the executable that understands kProbePluginArgument.
    explicit CPluginProbeRunner(QString program, int limitMs = kDefaultLimitMs);

    // With the runner's own limit.
    PluginProbeResult Probe(const std::string& path) const;
    // With the limit given (the scan's rules choose it), cut short once
    // `cancel` (if any) is set.
    PluginProbeResult Probe(const std::string& path, int limitMs, const std::atomic<bool>* cancel = nullptr) const;

private:
    QString m_program;
    int m_limitMs;
};

// The scan's probe function: each library asked in a child of the program.
PluginProbeFunction ProbeInChildren(QString program);

// The answer on the last line of a child's standard output; none when that line
// is no answer line. An answer that names no plug-in type is kProbeNotAPlugin.
std::optional<PluginProbeResult> FindProbeAnswer(const QByteArray& output);
