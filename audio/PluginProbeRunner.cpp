/*
 * Lets the program act as its own probe child: the parent starts it with the probe argument and a
 * path, and the child probes, prints one answer line and exits. The parent turns the way the child
 * ended, and the last line of its output, into a single result. Both sides rely on the same answer
 * prefix.
 */
#include "audio/PluginProbeRunner.h"

#include "platform/ChildProcess.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Printed by the child after everything the library and the probe wrote.
constexpr const char* kAnswerPrefix = "probe-result: ";
// The answer is on the last line; a library may write without end before it.
constexpr std::size_t kKeptOutputBytes = 64 * 1024;

} // namespace

void RunPluginProbeCommandIfAsked(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], kProbePluginArgument) != 0)
        return;
    PluginProbeResult result = kProbeNotAPlugin;
    {
        CPluginProbe probe;
        result = probe.Probe(argv[2]);
    }
    // The leading newline ends any unfinished line the library wrote, so the answer starts a line
    // of its own.
    std::printf("\n%s%d\n", kAnswerPrefix, static_cast<int>(result));
    // std::_Exit need not flush the stream, so without this the answer could be lost and the
    // parent would see a crash.
    std::fflush(stdout);
    // What a library left behind to run at exit is not the probe's question and
    // must not change its answer.
    std::_Exit(0);
}

std::optional<PluginProbeResult> FindProbeAnswer(const QByteArray& output) {
    const QList<QByteArray> lines = output.trimmed().split('\n');
    const QByteArray last = lines.isEmpty() ? QByteArray() : lines.back().trimmed();
    if (!last.startsWith(kAnswerPrefix))
        return std::nullopt;
    const QByteArray digits = last.mid(static_cast<qsizetype>(std::char_traits<char>::length(kAnswerPrefix)));
    if (digits == "1")
        return kProbeInstrument;
    if (digits == "2")
        return kProbeEffect;
    return kProbeNotAPlugin;
}

CPluginProbeRunner::CPluginProbeRunner(QString program, int limitMs)
    : m_program(std::move(program)), m_limitMs(limitMs) {}

PluginProbeResult CPluginProbeRunner::Probe(const std::string& path) const { return Probe(path, m_limitMs); }

PluginProbeResult CPluginProbeRunner::Probe(const std::string& path, int limitMs,
                                            const std::atomic<bool>* cancel) const {
    const platform::ChildOutput child = platform::RunChildForOutput(
        {QFile::encodeName(m_program).toStdString(), kProbePluginArgument, path}, limitMs, kKeptOutputBytes, cancel);
    if (!child.started)
        return kProbeNotStarted;
    // Tested before `ended`, so that a cancelled probe does not pass for a timed-out one, which a
    // scan would try again and report.
    if (child.cancelled)
        return kProbeNotAPlugin;
    if (!child.ended)
        return kProbeTimedOut;
    if (child.exitCode != 0)
        return kProbeCrashed;
    // Exit code 0 without an answer line also counts as a crash, for example when the library
    // itself called exit(0).
    return FindProbeAnswer(QByteArray::fromStdString(child.output)).value_or(kProbeCrashed);
}

PluginProbeFunction ProbeInChildren(QString program) {
    // The function owns its runner, so it may be copied and outlive this call; the runner's own
    // limit stays unused because a limit comes with each call.
    return [runner = CPluginProbeRunner(std::move(program))](const std::string& path, int limitMs,
                                                             const std::atomic<bool>* cancel) {
        return runner.Probe(path, limitMs, cancel);
    };
}
