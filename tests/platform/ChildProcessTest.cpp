#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    for (const Case& c : cases) {
        const platform::ChildOutput child = platform::RunChildForOutput(c.args, 30'000, 1024);
        EXPECT_EQ(child.started, c.started) << c.name;
        EXPECT_EQ(child.ended, c.ended) << c.name;
        EXPECT_EQ(child.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(child.output, c.output) << c.name;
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
    EXPECT_EQ(silent.exitCode, -1);
    // Output closed, but the child goes on.
    const platform::ChildOutput closed =
        platform::RunChildForOutput({"/bin/sh", "-c", "echo bye; exec >&-; exec sleep 600"}, 300, 64);
    EXPECT_FALSE(closed.ended);
    EXPECT_EQ(closed.output, "bye\n");
}

TEST(ChildProcess, RunsAndWaits) {
    EXPECT_EQ(platform::RunChild({"/bin/sh", "-c", "exit 5"}), 5);
    EXPECT_EQ(platform::RunChild({"/nonexistent/program"}), -1);
}

} // namespace
