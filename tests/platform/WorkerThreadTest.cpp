/*
 * Runs a CThread whose body blocks on a gate, so that a test decides when the body may end. That
 * makes it possible to look at the thread suspended, running, finished and never resumed without
 * guessing at timing.
 */
#include "platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>

namespace {

// A body that reports that it runs and then waits until it is let go.
class CGatedJob : public CThread {
public:
    explicit CGatedJob(std::atomic<int>& started) : CThread(1), m_started(started) {}
    // Opens the gate while this class's members still exist, so a body still waiting there can go
    // on to its end.
    ~CGatedJob() override { Release(); }

    void Release() { m_gate.set_value_once(); }
    std::atomic<int> runningSeenInside{0};

private:
    struct Gate {
        std::promise<void> promise;
        std::shared_future<void> future = promise.get_future().share();
        std::once_flag once;
        // A promise throws when it is set a second time, and a test's own Release is followed by
        // the destructor's; call_once turns the later call into nothing.
        void set_value_once() {
            std::call_once(once, [this] { promise.set_value(); });
        }
    };
    int Run() override {
        m_started = 1;
        runningSeenInside = IsRunning();
        m_gate.future.wait();
        return 42;
    }
    std::atomic<int>& m_started;
    Gate m_gate;
};

TEST(WorkerThread, ASuspendedThreadRunsOnlyAfterResume) {
    std::atomic<int> started{0};
    CGatedJob job(started);
    EXPECT_EQ(job.Wait(30), CThread::kWaitTimeout);
    EXPECT_EQ(started, 0);
    job.Resume();
    job.Release();
    EXPECT_EQ(job.Wait(-1), CThread::kWaitObject0);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(job.runningSeenInside, 1);
    EXPECT_EQ(job.IsRunning(), 0);
    EXPECT_EQ(job.GetExitCode(), 42);
}

TEST(WorkerThread, WaitTimesOutWhileTheBodyRuns) {
    std::atomic<int> started{0};
    CGatedJob job(started);
    job.Resume();
    EXPECT_EQ(job.Wait(30), CThread::kWaitTimeout);
    job.Release();
    EXPECT_EQ(job.Wait(-1), CThread::kWaitObject0);
}

TEST(WorkerThread, AThreadNeverResumedEndsWithoutRunning) {
    std::atomic<int> started{0};
    std::make_unique<CGatedJob>(started).reset();
    EXPECT_EQ(started, 0);
}

} // namespace
