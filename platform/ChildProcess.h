#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// What a child run for its output left.
struct ChildOutput {
    // It was started; false when it could not be (then nothing else is set).
    bool started = false;
    // It ended by itself within the limit; otherwise it was killed (or never started).
    bool ended = false;
    // It was killed because the caller's cancel flag was set.
    bool cancelled = false;
    // Its exit code; -1 when a signal ended it or it was killed.
    int exitCode = -1;
    // The end of its standard output.
    std::string output;
};

// Runs the program at args[0] with the arguments (never read as shell words)
// apart from the program: it reads nothing and its error output goes nowhere.
// Its standard output is collected, at most the last `keepBytes` of it, until
// it ends; when it outlives the limit, or once `cancel` is set (looked at every
// few milliseconds while it runs), it is killed. Started with posix_spawn, so
// that the program's memory is never shared with a child running before its
// exec, which the thread sanitizer cannot follow. Any thread may call it.
ChildOutput RunChildForOutput(const std::vector<std::string>& args, int limitMs, std::size_t keepBytes,
                              const std::atomic<bool>* cancel = nullptr);

// Runs the program as above, its output going nowhere, and waits for it to end:
// its exit code, -1 when it could not be started or a signal ended it.
int RunChild(const std::vector<std::string>& args);

} // namespace platform
