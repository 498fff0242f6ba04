/*
 * Stops a test program that hangs and prints where its threads wait. A listener on GoogleTest's
 * thread restarts a shared CDeadline when a test starts, when it ends and when the program ends. A
 * detached thread sleeps in AwaitExpiry until the deadline passes unmoved; it then gathers the
 * process's descendants, has gdb print the stacks of each and ends the process with a failure
 * code.
 */
#include "tests/support/TestWatchdog.h"

#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nvtest {

namespace {

// The processes the process started, and theirs, from /proc.
void CollectChildren(pid_t pid, std::vector<pid_t>& found) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    if (dir == nullptr)
        return;
    // The whole list is read and the folder closed before the recursion below, so that a deep
    // process tree does not hold one open folder per level.
    std::vector<pid_t> children;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        // Linux lists children under the thread that started them, so the file of each task has to
        // be read, not just the main thread's.
        std::ifstream list(tasks + "/" + entry->d_name + "/children");
        for (pid_t child = 0; list >> child;)
            children.push_back(child);
    }
    ::closedir(dir);
    for (pid_t child : children) {
        found.push_back(child);
        CollectChildren(child, found);
    }
}

std::string CommandOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::string command;
    // The arguments in cmdline end in zero bytes: "/bin/sleep", zero, "600", zero becomes
    // "/bin/sleep 600".
    for (std::string word; std::getline(file, word, '\0');)
        command += (command.empty() ? "" : " ") + word;
    return command;
}

// Prints the stacks of every thread of the process through gdb, given two
// minutes at most.
void PrintStacks(pid_t pid) {
    // The heading is written before gdb starts, so the process is named even when gdb prints
    // nothing.
    std::fprintf(stderr, "\n=== threads of process %d: %s ===\n", static_cast<int>(pid), CommandOf(pid).c_str());
    constexpr int kGdbLimitMs = 120000;
    // 4 shifted left by 20 is 4,194,304 bytes, or 4 MiB.
    constexpr std::size_t kKeptBytes = std::size_t{4} << 20;
    const platform::ChildOutput gdb = platform::RunChildForOutput(
        {"/usr/bin/gdb", "-q", "-batch", "-nx", "-p", std::to_string(pid), "-ex", "thread apply all bt"},
        kGdbLimitMs, kKeptBytes);
    std::fputs(gdb.output.c_str(), stderr);
    if (!gdb.ended || gdb.exitCode != 0)
        std::fprintf(stderr, "(gdb did not print the stacks: is it installed?)\n");
    std::fflush(stderr);
}

// The deadline the listener moves and the watchdog's thread waits for. Shared
// by the two, since GoogleTest deletes its listeners at exit while the thread
// may still wait.
class CDeadline {
public:
    explicit CDeadline(std::chrono::seconds limit) : m_limit(limit) {}

    void Restart(std::string where) {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_where = std::move(where);
        m_due = std::chrono::steady_clock::now() + m_limit;
        m_moved.notify_all();
    }

    // Returns, with what ran, only when the deadline passed unmoved.
    std::string AwaitExpiry() {
        std::unique_lock<std::mutex> lock(m_lock);
        // Waiting releases the lock, which lets Restart move m_due. The time is compared with
        // m_due again after each wake, so neither a spurious wake nor a restart ends the wait
        // early.
        while (std::chrono::steady_clock::now() < m_due)
            m_moved.wait_until(lock, m_due);
        return m_where;
    }

    std::chrono::seconds Limit() const { return m_limit; }

private:
    const std::chrono::seconds m_limit;
    std::mutex m_lock;
    std::condition_variable m_moved;
    std::string m_where = "the start";
    // Counts from construction, so a hang before the first test is caught too. It reads m_limit,
    // which must therefore stay declared above it.
    std::chrono::steady_clock::time_point m_due = std::chrono::steady_clock::now() + m_limit;
};

class CWatchdogListener : public ::testing::EmptyTestEventListener {
public:
    explicit CWatchdogListener(std::shared_ptr<CDeadline> deadline) : m_deadline(std::move(deadline)) {}

    void OnTestStart(const ::testing::TestInfo& test) override { m_deadline->Restart(NameOf(test)); }
    void OnTestEnd(const ::testing::TestInfo& test) override { m_deadline->Restart("after " + NameOf(test)); }
    // Gives the work after the last test a full limit of its own, since the thread goes on waiting
    // while the program shuts down.
    void OnTestProgramEnd(const ::testing::UnitTest&) override { m_deadline->Restart("the end of the program"); }

private:
    static std::string NameOf(const ::testing::TestInfo& test) {
        return std::string(test.test_suite_name()) + "." + test.name();
    }

    std::shared_ptr<CDeadline> m_deadline;
};

void Watch(const std::shared_ptr<CDeadline>& deadline) {
    const std::string where = deadline->AwaitExpiry();
    std::fprintf(stderr, "\n*** %s still runs after %lld s: the test program is stopped; stacks follow ***\n",
                 where.c_str(), static_cast<long long>(deadline->Limit().count()));
    // The process itself comes first, so the stacks of the hung test are printed ahead of those of
    // its children.
    std::vector<pid_t> processes = {::getpid()};
    CollectChildren(::getpid(), processes);
    for (pid_t pid : processes)
        PrintStacks(pid);
    std::fprintf(stderr, "*** %s hung ***\n", where.c_str());
    std::fflush(stderr);
    // _Exit skips static destructors and exit handlers, which could themselves wait for the thread
    // that hangs.
    std::_Exit(EXIT_FAILURE);
}

} // namespace

void InstallTestWatchdog(std::chrono::seconds limit) {
    // The variable wins over the argument. A value of 0 ends in the return below, so the tests run
    // without a watchdog, as is handy under a debugger.
    if (const char* seconds = std::getenv("NV_TEST_LIMIT_SECONDS"))
        limit = std::chrono::seconds(std::atoi(seconds));
    if (limit.count() <= 0)
        return;
    // Where the system lets only a process's parents trace it, gdb, a child, may too.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    auto deadline = std::make_shared<CDeadline>(limit);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CWatchdogListener(deadline));
    std::thread(Watch, deadline).detach();
}

} // namespace nvtest
