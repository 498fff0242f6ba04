// The program's JACK clients opening and closing on several threads at once,
// on a JACK server of the test's own with the dummy driver.
#include "playback/JackClient.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/JackServerTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using JackClient = nvtest::CJackServerTest;

int CountCycle(jack_nframes_t, void* cycles) {
    static_cast<std::atomic<int>*>(cycles)->fetch_add(1);
    return 0;
}

// Each close races the news of the others' opening and closing, which once
// left a close waiting for ever (the test watchdog ends such a run).
TEST_F(JackClient, ClientsOpenedAndClosedOnManyThreadsAtOnceAllClose) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 20;
    std::atomic<int> opened{0};
    std::atomic<int> cycles{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &opened, &cycles] {
            const std::string name = "nvchurn" + std::to_string(t);
            for (int round = 0; round < kRounds; ++round) {
                std::unique_ptr<midi::CJackClient> client = midi::CJackClient::Open(name.c_str());
                if (client == nullptr)
                    continue;
                ++opened;
                client->RegisterPort("out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
                // Every other client runs cycles; the rest close never active.
                if (round % 2 == 0)
                    client->Activate(&CountCycle, &cycles);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(opened.load(), kThreads * kRounds);
}

TEST_F(JackClient, NoCycleRunsOnceDeactivatedNotEvenWhileTheClientCloses) {
    auto cycles = std::make_unique<std::atomic<int>>(0);
    std::unique_ptr<midi::CJackClient> client = midi::CJackClient::Open("nvstopped");
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->Activate(&CountCycle, cycles.get()));
    ASSERT_TRUE(nvtest::WaitUntil([&] { return cycles->load() > 2; }));
    client->Deactivate();
    const int stopped = cycles->load();
    client.reset();
    EXPECT_EQ(cycles->load(), stopped) << "the process callback ran after Deactivate";
}

} // namespace
