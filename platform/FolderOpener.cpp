#include "platform/FolderOpener.h"

#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

constexpr int kQueryWaitMs = 10000;

// A child started with posix_spawn: the program's memory is never shared with a
// child running before its exec, which the thread sanitizer cannot follow.
class CSpawn {
public:
    CSpawn() {
        posix_spawn_file_actions_init(&m_actions);
        // Reads nothing; writes nowhere unless told otherwise.
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            posix_spawn_file_actions_addopen(&m_actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY,
                                             0);
    }
    ~CSpawn() { posix_spawn_file_actions_destroy(&m_actions); }
    CSpawn(const CSpawn&) = delete;
    CSpawn& operator=(const CSpawn&) = delete;

    // Its standard output goes to the descriptor (the write end of a pipe).
    void OutputTo(int fd) {
        posix_spawn_file_actions_adddup2(&m_actions, fd, STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&m_actions, fd);
    }
    void Close(int fd) { posix_spawn_file_actions_addclose(&m_actions, fd); }

    // The child's id, or -1 when it could not be started.
    pid_t Start(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        return ::posix_spawn(&pid, argv[0], &m_actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
    }

private:
    posix_spawn_file_actions_t m_actions;
};

int WaitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the desktop names a program that shows folders.
bool HasFolderHandler() {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return false;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    CSpawn spawn;
    spawn.OutputTo(pipeFds[1]);
    spawn.Close(pipeFds[0]);
    const pid_t pid = spawn.Start({query.toStdString(), "query", "default", "inode/directory"});
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return false;
    }
    std::string answer;
    bool ended = false;
    pollfd readable{pipeFds[0], POLLIN, 0};
    while (::poll(&readable, 1, kQueryWaitMs) > 0) {
        char buffer[256];
        const ssize_t count = ::read(pipeFds[0], buffer, sizeof buffer);
        if (count <= 0) {
            ended = count == 0;
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeFds[0]);
    if (!ended)
        ::kill(pid, SIGKILL);
    return WaitForExit(pid) == 0 && ended && answer.find_first_not_of(" \t\r\n") != std::string::npos;
}

// Starts the opener with the argument through a shell that starts it in the
// background and ends at once, so that it runs apart from the program; the
// argument is the opener's, never read as shell words. Whether it started.
bool StartOpener(const QString& opener, const QString& argument) {
    CSpawn spawn;
    const pid_t pid = spawn.Start({"/bin/sh", "-c", "\"$0\" \"$1\" &", opener.toStdString(), argument.toStdString()});
    return pid >= 0 && WaitForExit(pid) == 0;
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
