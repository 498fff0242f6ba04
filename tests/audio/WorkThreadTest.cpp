#include "AudioRig.h"
#include "audio/WorkThread.h"
#include "tests/support/DeviceFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

using nvtest::CRenderRig;
using nvtest::FixturePlugin;

// Holds each block at a gate and notes the thread that wrote it.
class CGatedOutput : public CBlockOutput {
public:
    void WriteOutputBlock(const float* const* buffers, int frames) override {
        m_gate.Pass();
        m_writer = std::this_thread::get_id();
        m_samples = buffers[0][0];
        m_frames = frames;
        ++m_blocks;
    }
    nvtest::CGate& Gate() { return m_gate; }
    int Blocks() const { return m_blocks.load(); }
    std::thread::id Writer() const { return m_writer; }
    float FirstSample() const { return m_samples; }

private:
    nvtest::CGate m_gate;
    std::atomic<int> m_blocks{0};
    // Read by the test once IsBusy turned false.
    std::thread::id m_writer;
    float m_samples = 0.0f;
    int m_frames = 0;
};

struct WorkRig {
    WorkRig() {
        CSmpEffect* synth = host.LoadPlugin(FixturePlugin("nvfx_synth"));
        EXPECT_NE(synth, nullptr);
        trackSlots.GetSlot(0).effect = HandleOf(synth);
        renderer.RebuildTrackQueues(2);
        renderer.BuildChainTable({nullptr, &trackSlots});
    }
    bool WaitIdle() {
        return nvtest::WaitUntil([this] { return !thread.IsBusy(); });
    }

    CSmpVSTHost host;
    CGatedOutput output;
    CTrackRenderer renderer{host, output};
    CTrackPluginSlots trackSlots;
    CWorkThread thread{renderer};
};

TEST(WorkThread, RendersAQueuedBlockOnItsOwnThread) {
    WorkRig rig;
    rig.output.Gate().Open();
    rig.renderer.GetQueue(1)->Send(0x403C90);
    EXPECT_EQ(rig.thread.Queue(nullptr, 100, 0, {}), 1);
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_EQ(rig.output.Blocks(), 1);
    EXPECT_NE(rig.output.Writer(), std::this_thread::get_id());
    EXPECT_EQ(rig.output.FirstSample(), 1000.0f + 0x40);
}

TEST(WorkThread, RefusesEveryBlockWhileOneRenders) {
    WorkRig rig;
    ASSERT_EQ(rig.thread.Queue(nullptr, 100, 0, {}), 1);
    ASSERT_TRUE(nvtest::WaitUntil([&rig] { return rig.output.Gate().Reached(); }));
    EXPECT_TRUE(rig.thread.IsBusy());
    EXPECT_EQ(rig.thread.Queue(nullptr, 100, 0, {}), 0);
    EXPECT_EQ(rig.thread.RunInline(nullptr, 100, 0, {}), 0);
    EXPECT_EQ(rig.thread.RunStored(), 0);
    rig.output.Gate().Open();
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_EQ(rig.output.Blocks(), 1);
    EXPECT_EQ(rig.thread.Queue(nullptr, 100, 0, {}), 1);
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_EQ(rig.output.Blocks(), 2);
}

TEST(WorkThread, RunsAnInlineBlockOnTheCallersThread) {
    WorkRig rig;
    rig.output.Gate().Open();
    EXPECT_EQ(rig.thread.RunInline(nullptr, 100, 0, {}), 1);
    EXPECT_FALSE(rig.thread.IsBusy());
    EXPECT_EQ(rig.output.Writer(), std::this_thread::get_id());
    // The stored request renders again on the calling thread.
    EXPECT_EQ(rig.thread.RunStored(), 1);
    EXPECT_EQ(rig.output.Blocks(), 2);
}

TEST(WorkThread, CloseEndsTheThreadAndRestartMakesANewOne) {
    WorkRig rig;
    rig.output.Gate().Open();
    rig.thread.Close();
    EXPECT_EQ(rig.thread.Queue(nullptr, 100, 0, {}), 0);
    rig.thread.Close(); // twice changes nothing
    rig.thread.Restart();
    EXPECT_EQ(rig.thread.Queue(nullptr, 100, 0, {}), 1);
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_EQ(rig.output.Blocks(), 1);
}

// A block under way when the thread closes is finished first.
TEST(WorkThread, CloseWaitsForTheBlockUnderWay) {
    WorkRig rig;
    ASSERT_EQ(rig.thread.Queue(nullptr, 100, 0, {}), 1);
    ASSERT_TRUE(nvtest::WaitUntil([&rig] { return rig.output.Gate().Reached(); }));
    std::thread opener([&rig] { rig.output.Gate().Open(); });
    rig.thread.Close();
    opener.join();
    EXPECT_EQ(rig.output.Blocks(), 1);
    EXPECT_FALSE(rig.thread.IsBusy());
}

// The clock's thread queues notes while a device thread offers blocks to the
// work thread: every note is rendered once, on time or late, none lost.
TEST(WorkThread, RendersEveryNoteTheClockThreadSendsMeanwhile) {
    CRenderRig rig(2, 100);
    rig.Put(1, 0, FixturePlugin("nvfx_synth"));
    rig.Build();
    CWorkThread thread(rig.renderer);
    constexpr int kNotes = 500;
    std::thread clock([&rig] {
        for (int i = 0; i < kNotes; ++i) {
            // Velocity 1: the fixture's marks then count their events in their last three digits.
            while (!rig.Queue(1).SendAt(0x013C90, CRenderRig::At(i * 7)))
                std::this_thread::yield();
        }
    });
    for (int block = 0; block < kNotes * 7 / 100 + 2; ++block) {
        ASSERT_TRUE(nvtest::WaitUntil([&thread] { return !thread.IsBusy(); }));
        ASSERT_EQ(thread.Queue(nullptr, 100, 0, CRenderRig::At(100 * block)), 1);
    }
    clock.join();
    // Notes the blocks overtook come in the next one.
    ASSERT_TRUE(nvtest::WaitUntil([&thread] { return !thread.IsBusy(); }));
    ASSERT_EQ(thread.Queue(nullptr, 100, 0, CRenderRig::At(100'000)), 1);
    ASSERT_TRUE(nvtest::WaitUntil([&thread] { return !thread.IsBusy(); }));
    long events = 0;
    for (float sample : rig.output.Left())
        events += std::lround(sample) % 1000;
    EXPECT_EQ(events, kNotes);
}

} // namespace
