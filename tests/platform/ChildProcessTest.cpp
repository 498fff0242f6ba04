#include "platform/ChildProcess.h"
#include "tests/support/EventWait.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

namespace {

TEST(ChildProcess, CollectsTheOutputAndHowTheChildEnded) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool started;
        bool ended;
        int exitCode;
        std::string output;
    };
    const Case cases[] = {
        {"output", {"/bin/echo", "one", "two words"}, true, true, 0, "one two words\n"},
        {"arguments are no shell words", {"/bin/echo", "$HOME;", "`x`"}, true, true, 0, "$HOME; `x`\n"},
        {"exit code", {"/bin/sh", "-c", "echo partial; exit 3"}, true, true, 3, "partial\n"},
        {"killed by a signal", {"/bin/sh", "-c", "kill -9 $$"}, true, true, -1, ""},
        {"reads nothing", {"/bin/cat"}, true, true, 0, ""},
        {"error output goes nowhere", {"/bin/sh", "-c", "echo oops >&2"}, true, true, 0, ""},
        {"no such program", {"/nonexistent/program"}, false, false, -1, ""},
        {"no program", {}, false, false, -1, ""},
    };
    // A cancel flag never set changes nothing, though the wait looks at it often.
    const std::atomic<bool> going{false};
    for (const std::atomic<bool>* cancel : {static_cast<const std::atomic<bool>*>(nullptr), &going}) {
        const char* flag = cancel == nullptr ? "" : " (a cancel flag)";
        for (const Case& c : cases) {
            const platform::ChildOutput child = platform::RunChildForOutput(c.args, 30'000, 1024, cancel);
            EXPECT_EQ(child.started, c.started) << c.name << flag;
            EXPECT_EQ(child.ended, c.ended) << c.name << flag;
            EXPECT_FALSE(child.cancelled) << c.name << flag;
            EXPECT_EQ(child.exitCode, c.exitCode) << c.name << flag;
            EXPECT_EQ(child.output, c.output) << c.name << flag;
        }
    }
}

TEST(ChildProcess, KeepsTheEndOfALongOutput) {
    const platform::ChildOutput child =
        platform::RunChildForOutput({"/bin/sh", "-c", "seq 1 100000; echo last"}, 30'000, 12);
    EXPECT_TRUE(child.ended);
    EXPECT_EQ(child.output, "100000\nlast\n");
}

TEST(ChildProcess, KillsAChildThatOutlivesTheLimit) {
    const platform::ChildOutput silent = platform::RunChildForOutput({"/bin/sleep", "600"}, 200, 64);
    EXPECT_TRUE(silent.started);
    EXPECT_FALSE(silent.ended);
    EXPECT_FALSE(silent.cancelled) << "the limit, not a cancel";
    EXPECT_EQ(silent.exitCode, -1);
    // Output closed, but the child goes on.
    const platform::ChildOutput closed =
        platform::RunChildForOutput({"/bin/sh", "-c", "echo bye; exec >&-; exec sleep 600"}, 300, 64);
    EXPECT_FALSE(closed.ended);
    EXPECT_EQ(closed.output, "bye\n");
}

// The child's id, which it writes to the file as it starts; 0 when it does not
// within the tests' wait limit.
pid_t WaitForChildId(const std::filesystem::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + nvtest::kEventWaitLimit;
    for (; std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
        std::ifstream in(file);
        std::string line;
        // The whole line: the child may be writing it.
        if (std::getline(in, line) && !in.eof())
            return static_cast<pid_t>(std::stol(line));
    }
    return 0;
}

// Once the cancel flag is set, a child that would run for ten minutes is killed
// and reaped, whether it holds its output open or has closed it; the call ends
// long before the child's limit.
TEST(ChildProcess, KillsTheChildOnceCancelled) {
    const nvtest::CScratchFolder scratch;
    const std::filesystem::path idFile = scratch.Path() / "child.id";
    struct Case {
        const char* name;
        const char* script;
    };
    const Case cases[] = {
        {"its output open", "echo $$ > \"$0\"; exec sleep 600"},
        {"its output closed", "exec >&-; echo $$ > \"$0\"; exec sleep 600"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(idFile);
        std::atomic<bool> cancel{false};
        auto run = std::async(std::launch::async, [&] {
            return platform::RunChildForOutput({"/bin/sh", "-c", c.script, idFile.string()}, 600'000, 64, &cancel);
        });
        const pid_t pid = WaitForChildId(idFile);
        cancel.store(true);
        ASSERT_GT(pid, 0) << c.name;
        ASSERT_EQ(run.wait_for(nvtest::kEventWaitLimit), std::future_status::ready) << c.name;
        const platform::ChildOutput child = run.get();
        EXPECT_TRUE(child.started) << c.name;
        EXPECT_FALSE(child.ended) << c.name;
        EXPECT_TRUE(child.cancelled) << c.name;
        EXPECT_EQ(child.exitCode, -1) << c.name;
        errno = 0;
        EXPECT_EQ(::kill(pid, 0), -1) << c.name << ": the child is gone";
        EXPECT_EQ(errno, ESRCH) << c.name;
    }
    // Set before the start: the child goes as soon as it is started.
    const std::atomic<bool> cancelled{true};
    const platform::ChildOutput early = platform::RunChildForOutput({"/bin/sleep", "600"}, 600'000, 64, &cancelled);
    EXPECT_TRUE(early.started);
    EXPECT_TRUE(early.cancelled);
    EXPECT_FALSE(early.ended);
}

TEST(ChildProcess, RunsAndWaits) {
    EXPECT_EQ(platform::RunChild({"/bin/sh", "-c", "exit 5"}), 5);
    EXPECT_EQ(platform::RunChild({"/nonexistent/program"}), -1);
}

} // namespace
