#include "audio/PluginProbeRunner.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Printed by the child after everything the library and the probe wrote.
constexpr const char* kAnswerPrefix = "probe-result: ";

} // namespace

void RunPluginProbeCommandIfAsked(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], kProbePluginArgument) != 0)
        return;
    PluginProbeResult result = kProbeNotAPlugin;
    {
        CPluginProbe probe;
        result = probe.Probe(argv[2]);
    }
    std::printf("\n%s%d\n", kAnswerPrefix, static_cast<int>(result));
    std::fflush(stdout);
    // What a library left behind to run at exit is not the probe's question and
    // must not change its answer.
    std::_Exit(0);
}

PluginProbeResult ReadProbeAnswer(const QByteArray& output) {
    const QList<QByteArray> lines = output.trimmed().split('\n');
    const QByteArray last = lines.isEmpty() ? QByteArray() : lines.back().trimmed();
    if (!last.startsWith(kAnswerPrefix))
        return kProbeNotAPlugin;
    const QByteArray digits = last.mid(static_cast<qsizetype>(std::char_traits<char>::length(kAnswerPrefix)));
    if (digits == "1")
        return kProbeInstrument;
    if (digits == "2")
        return kProbeEffect;
    return kProbeNotAPlugin;
}

CPluginProbeRunner::CPluginProbeRunner(QString program, int limitMs)
    : m_program(std::move(program)), m_limitMs(limitMs) {}

PluginProbeResult CPluginProbeRunner::Probe(const std::string& path) const {
    QProcess child;
    child.setProgram(m_program);
    child.setArguments({QString::fromLatin1(kProbePluginArgument), QFile::decodeName(QByteArray::fromStdString(path))});
    child.setStandardInputFile(QProcess::nullDevice());
    // What a library says on its error output is of no use to the program.
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted(m_limitMs))
        return kProbeNotAPlugin;
    const int left = std::max(1, m_limitMs - static_cast<int>(clock.elapsed()));
    if (!child.waitForFinished(left)) {
        child.kill();
        child.waitForFinished(-1);
        return kProbeNotAPlugin;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return kProbeNotAPlugin;
    return ReadProbeAnswer(child.readAllStandardOutput());
}
