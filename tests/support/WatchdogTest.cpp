/*
 * Tests the watchdog from outside, by running this same program a second time. The outer test sets
 * a variable that lets WatchdogHang.WaitsForEver hang and a limit of two seconds, starts the copy,
 * reads its output to the end and checks the exit code and the printed stacks. In an ordinary run
 * the variable is absent and the hanging test skips itself.
 */
#include "tests/support/EnvironmentScope.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

extern char** environ;

namespace {

// Set in the copy of this program that the watchdog is to stop.
constexpr const char* kHangVariable = "NV_WATCHDOG_HANG";

// Kept out of line so that it has a stack frame of its own, whose name the outer test looks for in
// gdb's output.
[[gnu::noinline]] void BlockedForEver() {
    std::mutex lock;
    std::condition_variable never;
    std::unique_lock<std::mutex> held(lock);
    // The condition is never true, so a spurious wake only leads back to waiting.
    never.wait(held, [] { return false; });
}

// Hangs, with a program of its own started, when run by the test below.
TEST(WatchdogHang, WaitsForEver) {
    if (std::getenv(kHangVariable) == nullptr)
        GTEST_SKIP() << "run only by the watchdog's test";
    // A child that ends with the thread that started it, its output not the test's.
    char setpriv[] = "/usr/bin/setpriv";
    char pdeathsig[] = "--pdeathsig";
    char kill[] = "KILL";
    char dashes[] = "--";
    char sleep[] = "/bin/sleep";
    char seconds[] = "600";
    // setpriv replaces itself with sleep in the same process, so the command line later read from
    // /proc is "/bin/sleep 600".
    char* argv[] = {setpriv, pdeathsig, kill, dashes, sleep, seconds, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that kept the inherited output would hold the outer test's pipe open, and its
    // reading would not end before the child did.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, setpriv, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    BlockedForEver();
}

TEST(TestWatchdog, StopsAHungTestWithTheStacksOfItsThreadsAndOfItsChildren) {
    // Resolved here because inside the command /proc/self would be the shell.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const nvtest::CEnvironmentScope hang(kHangVariable, "1");
    const nvtest::CEnvironmentScope limit("NV_TEST_LIMIT_SECONDS", "2");
    const std::string command = "'" + self + "' --gtest_filter=WatchdogHang.WaitsForEver 2>&1";
    FILE* run = ::popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    std::string output;
    char buffer[4096];
    // Ends when the last writer closes the pipe; reading before pclose keeps the copy from
    // blocking on a full pipe.
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, run)) > 0;)
        output.append(buffer, read);
    const int status = ::pclose(run);

    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_NE(WEXITSTATUS(status), 0) << "a hung test fails";
    EXPECT_NE(output.find("WatchdogHang.WaitsForEver still runs after 2 s"), std::string::npos) << output;
    EXPECT_NE(output.find("BlockedForEver"), std::string::npos) << "the hung thread's stack:\n" << output;
    EXPECT_NE(output.find("/bin/sleep 600 ==="), std::string::npos) << "the child's stacks:\n" << output;
    EXPECT_NE(output.find("*** WatchdogHang.WaitsForEver hung ***"), std::string::npos) << output;
}

} // namespace
