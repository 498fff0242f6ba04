#include "app/FontWarmUp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct WorkSeen {
    std::atomic<int> runs{0};
    std::thread::id thread;
};

// The work waits for the application object, runs once on the worker, and is
// done when the warm-up is joined; what it made is then read on this thread.
TEST(FontWarmUp, TheWorkRunsOnceOnTheWorkerAfterTheApplicationIsMade) {
    WorkSeen seen;
    int made = 0;
    {
        CFontWarmUp warmUp([&] {
            seen.thread = std::this_thread::get_id();
            made = 42;
            ++seen.runs;
        });
        EXPECT_EQ(seen.runs, 0) << "not before the application object exists";
        warmUp.ApplicationMade();
        warmUp.Join();
        EXPECT_EQ(seen.runs, 1);
        EXPECT_EQ(made, 42);
        EXPECT_NE(seen.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(seen.runs, 1) << "joining twice runs nothing more";
}

// A start that ends before the application object exists (its constructor
// threw) ends the warm-up without the work.
TEST(FontWarmUp, AWarmUpNeverToldRunsNoWork) {
    WorkSeen seen;
    {
        const CFontWarmUp warmUp([&] { ++seen.runs; });
    }
    EXPECT_EQ(seen.runs, 0);
}

} // namespace
