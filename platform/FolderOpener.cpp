#include "platform/FolderOpener.h"

#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

constexpr int kQueryWaitMs = 10000;

// A process that reads nothing and whose output, but what is asked for, goes nowhere.
void Silence(QProcess& process, bool keepOutput) {
    process.setStandardInputFile(QProcess::nullDevice());
    if (!keepOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

// Whether the desktop names a program that shows folders.
bool HasFolderHandler() {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return false;
    QProcess process;
    Silence(process, true);
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
    if (!process.waitForFinished(kQueryWaitMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
           !process.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

FolderOpenResult OpenFolder(const QString& folder) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || !HasFolderHandler())
        return FolderOpenResult::kNoHandler;
    QProcess process;
    process.setProgram(opener);
    process.setArguments({folder});
    Silence(process, false);
    return process.startDetached() ? FolderOpenResult::kStarted : FolderOpenResult::kNoHandler;
}

} // namespace platform
