#include "platform/FolderOpener.h"

#include "platform/ChildProcess.h"

#include <QStandardPaths>
#include <QUrl>

#include <string>

namespace platform {

namespace {

constexpr int kQueryWaitMs = 10000;
// More than any answer of the query.
constexpr std::size_t kQueryAnswerBytes = 4096;

// Whether the desktop names a program that shows folders.
bool HasFolderHandler() {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return false;
    const ChildOutput answer =
        RunChildForOutput({query.toStdString(), "query", "default", "inode/directory"}, kQueryWaitMs, kQueryAnswerBytes);
    return answer.ended && answer.exitCode == 0 && answer.output.find_first_not_of(" \t\r\n") != std::string::npos;
}

// Starts the opener with the argument through a shell that starts it in the
// background and ends at once, so that it runs apart from the program; the
// argument is the opener's, never read as shell words. Whether it started.
bool StartOpener(const QString& opener, const QString& argument) {
    return RunChild({"/bin/sh", "-c", "\"$0\" \"$1\" &", opener.toStdString(), argument.toStdString()}) == 0;
}

QString FindOpener() { return QStandardPaths::findExecutable(QStringLiteral("xdg-open")); }

} // namespace

FolderOpenResult OpenFolder(const QString& folder) {
    const QString opener = FindOpener();
    if (opener.isEmpty() || !HasFolderHandler())
        return FolderOpenResult::kNoHandler;
    return StartOpener(opener, folder) ? FolderOpenResult::kStarted : FolderOpenResult::kNoHandler;
}

bool OpenDocument(const QString& path) {
    const QString opener = FindOpener();
    return !opener.isEmpty() && StartOpener(opener, QUrl::fromLocalFile(path).toString());
}

} // namespace platform
