#include "platform/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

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
        if (args.empty())
            return -1;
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
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How often a wait for a child looks at the caller's cancel flag.
constexpr std::chrono::milliseconds kCancelLook{20};

bool IsSet(const std::atomic<bool>* flag) { return flag != nullptr && flag->load(); }

// Whether the child ended by the deadline; it is not reaped. False once cancel is set.
bool WaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* cancel) {
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return true;
        if (std::chrono::steady_clock::now() >= deadline || IsSet(cancel))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

ChildOutput RunChildForOutput(const std::vector<std::string>& args, int limitMs, std::size_t keepBytes,
                              const std::atomic<bool>* cancel) {
    ChildOutput result;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    CSpawn spawn;
    spawn.OutputTo(pipeFds[1]);
    spawn.Close(pipeFds[0]);
    const pid_t pid = spawn.Start(args);
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return result;
    }
    result.started = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    bool closed = false;
    while (!closed && !IsSet(cancel)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd readable{pipeFds[0], POLLIN, 0};
        const auto wait = cancel == nullptr ? left : std::min(left, kCancelLook);
        const int ready = ::poll(&readable, 1, static_cast<int>(wait.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        // Nothing yet: the limit and the cancel flag are looked at again.
        if (ready == 0)
            continue;
        char buffer[4096];
        const ssize_t count = ::read(pipeFds[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            closed = count == 0;
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(count));
        if (result.output.size() > keepBytes)
            result.output.erase(0, result.output.size() - keepBytes);
    }
    ::close(pipeFds[0]);
    // A child that closed its output may still run: it has what is left of the limit.
    result.ended = closed && WaitUntil(pid, deadline, cancel);
    if (!result.ended) {
        ::kill(pid, SIGKILL);
        result.cancelled = IsSet(cancel);
    }
    result.exitCode = WaitForExit(pid);
    return result;
}

int RunChild(const std::vector<std::string>& args) {
    CSpawn spawn;
    const pid_t pid = spawn.Start(args);
    return pid < 0 ? -1 : WaitForExit(pid);
}

} // namespace platform
