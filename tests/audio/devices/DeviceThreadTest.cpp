// The engine's device thread: jobs in order on a thread of their own, and a
// job a server holds left behind at the end, delivering nothing afterwards.
#include "audio/devices/DeviceThread.h"

#include "tests/support/EventWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(DeviceThread, RunsTheJobsInTheOrderPostedOnAThreadOfItsOwn) {
    std::vector<int> done;
    std::vector<std::thread::id> threads;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    CDeviceThread devices;
    EXPECT_FALSE(devices.IsBusy());
    for (int job = 0; job < 3; ++job)
        devices.Post([&, job, released](const CDeviceJobToken& token) {
            released.wait();
            EXPECT_TRUE(token.Deliver([&] {
                done.push_back(job);
                threads.push_back(std::this_thread::get_id());
            }));
        });
    EXPECT_TRUE(devices.IsBusy()) << "the first job waits";
    release.set_value();
    ASSERT_TRUE(nvtest::WaitFor([&devices] { return !devices.IsBusy(); }));
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(threads.size(), 3u);
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads[1], threads[0]);
    EXPECT_EQ(threads[2], threads[0]);
}

// The end runs the jobs that wait, and takes no more.
TEST(DeviceThread, TheEndRunsTheJobsThatWaitAndTakesNoMore) {
    std::atomic<int> ran{0};
    std::promise<void> started;
    {
        CDeviceThread devices;
        devices.Post([&](const CDeviceJobToken&) {
            started.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ++ran;
        });
        devices.Post([&](const CDeviceJobToken&) { ran += 10; });
        started.get_future().wait();
        EXPECT_TRUE(devices.Finish());
        devices.Post([&](const CDeviceJobToken&) { ran += 100; });
    }
    EXPECT_EQ(ran.load(), 11);
}

// A job that does not end within the end wait is left to end alone; when it
// resumes, it delivers nothing to the owner, who is gone.
TEST(DeviceThread, AJobAServerHoldsIsLeftBehindAndDeliversNothing) {
    std::promise<void> started;
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    auto delivered = std::make_shared<std::atomic<int>>(0);
    auto finished = std::make_shared<std::promise<bool>>();
    std::future<bool> outcome = finished->get_future();
    {
        CDeviceThread devices(std::chrono::milliseconds(20));
        devices.Post([&started, answered, delivered, finished](const CDeviceJobToken& token) {
            started.set_value();
            answered.wait();
            const bool ran = token.Deliver([&delivered] { ++*delivered; });
            finished->set_value(ran || !token.IsAbandoned());
        });
        started.get_future().wait();
        EXPECT_FALSE(devices.Finish()) << "the job was left behind";
    }
    answer.set_value();
    EXPECT_FALSE(outcome.get()) << "abandoned: the delivery did not run";
    EXPECT_EQ(delivered->load(), 0);
}

} // namespace
