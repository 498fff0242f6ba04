#pragma once

#include "audio/PluginProbe.h"

#include <QString>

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
// crashes, outlives the limit or answers nothing readable gives kProbeNotAPlugin.
//
// Threads: const and without shared state; any thread may probe, several at once.
class CPluginProbeRunner {
public:
    static constexpr int kDefaultLimitMs = 10'000;

    // `program`: the executable that understands kProbePluginArgument.
    explicit CPluginProbeRunner(QString program, int limitMs = kDefaultLimitMs);

    PluginProbeResult Probe(const std::string& path) const;

private:
    QString m_program;
    int m_limitMs;
};

// The answer found in a child's standard output: its last line must be the
// answer line; anything else gives kProbeNotAPlugin.
PluginProbeResult ReadProbeAnswer(const QByteArray& output);
