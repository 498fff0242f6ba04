#pragma once

#include <chrono>

namespace nvtest {

// Ends the test program when it stays longer than `limit` in one test (or
// between two, or after the last), after printing the stacks of all its
// threads and of every program it started, so that a hang (a sound server's
// client that no longer answers, say) fails within minutes and shows where
// each thread waits. The limit is NV_TEST_LIMIT_SECONDS when that is set.
//
// Threads: GoogleTest's thread moves the deadline at every test event; the
// watchdog's own thread, never joined, waits for it and outlives the run.
void InstallTestWatchdog(std::chrono::seconds limit = std::chrono::minutes(5));

} // namespace nvtest
