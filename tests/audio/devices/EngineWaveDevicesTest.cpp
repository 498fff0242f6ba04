// The engine's wave output and input on a system of devices the test drives.
#include "audio/devices/EngineDevices.h"
#include "audio/devices/SampleTypes.h"
#include "playback/MidiDriver.h"
#include "playback/MidiOutputDevice.h"
#include "tests/audio/devices/ToneRenderer.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/FakeWaveSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using nvtest::CFakeWaveSystem;
using nvtest::CToneRenderer;

// A ramp of distinct samples: frame f is (f % 1000) / 1000 on the left and its
// negative on the right, so that every played sample tells where it came from.
struct Ramp {
    // Frame 0 is 0 on both channels and the pattern starts again at frame 1000, so a sample names
    // its frame only in ramps of up to 1000 frames.
    explicit Ramp(int frames) {
        for (int f = 0; f < frames; ++f) {
            left.push_back(static_cast<float>(f % 1000) / 1000.0f);
            // The right channel is taken from the left sample just pushed, so this line has to
            // follow the push: frame 441 gives 0.441 and -0.441.
            right.push_back(-left.back());
        }
    }
    std::vector<float> left;
    std::vector<float> right;
};

// The 16-bit left samples of stereo frames.
std::vector<short> LeftOf(const std::vector<std::int16_t>& frames) {
    std::vector<short> left;
    // Frames are interleaved, left then right, so the even indices are the left channel and sample
    // i of the result is frame i.
    for (std::size_t i = 0; i < frames.size(); i += 2)
        left.push_back(frames[i]);
    return left;
}

class EngineWaveOut : public ::testing::Test {
protected:
    // Members are built in the order they are declared: the devices take this system in their
    // initializer, and m_out then binds to a device they own. Moving either line up would use an
    // object not yet built.
    std::shared_ptr<CFakeWaveSystem> m_system = std::make_shared<CFakeWaveSystem>();
    CEngineDevices m_devices{m_system, std::make_shared<midi::CLoopbackDeviceList>(std::make_shared<midi::CLoopbackLog>())};
    CSpecWaveOutDevice& m_out = m_devices.WaveOut();
};

TEST_F(EngineWaveOut, BlocksCoverASecondInTheEnginesBlockSize) {
    struct Case {
        int blockSize;
        int blocks;
        int frames;
    };
    // The engine asks for 44,100 / its block size blocks.
    const Case cases[] = {{100, 441, 100}, {441, 100, 441}, {138, 319, 139}, {122, 361, 123}, {735, 60, 735}};
    ASSERT_EQ(m_out.OpenForEngine(QStringLiteral("Speakers")), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockSize);
        m_out.AllocateBlocks(44100 / c.blockSize);
        EXPECT_EQ(m_out.GetBlockCount(), c.blocks);
        EXPECT_EQ(m_out.GetFramesPerBlock(), c.frames);
        EXPECT_EQ(m_out.GetBusyCount(), 0);
    }
    // Zero blocks is a valid request and must not divide the second by zero. Freeing after it,
    // with nothing allocated, changes nothing.
    m_out.AllocateBlocks(0);
    EXPECT_EQ(m_out.GetBlockCount(), 0);
    m_out.FreeBlocks();
    EXPECT_EQ(m_out.GetBlockCount(), 0);
}

TEST_F(EngineWaveOut, TheIdlePeriodIsABlockOrTheBufferSizeSetting) {
    struct Case {
        int blocks;
        int waveOutBufSize;
        int period;
    };
    // With blocks the period is one block's length in whole milliseconds: 100 frames last 2.27 ms,
    // so 2. Without blocks it is 44,100 / setting, so 4410 gives 10 and 441 gives 100, and a
    // setting of 0 or less counts as 4410.
    const Case cases[] = {
        {441, 4410, 2},  // the default block of 100 frames
        {100, 4410, 10},
        {0, 4410, 10},   // no blocks, the setting absent (its default)
        {0, 0, 10},      // no blocks, the setting 0: as absent, not a division by zero
        {0, -5, 10},
        {0, 441, 100},
    };
    ASSERT_EQ(m_out.OpenForEngine(QStringLiteral("Speakers")), 1);
    for (const Case& c : cases) {
        m_out.AllocateBlocks(c.blocks);
        EXPECT_EQ(m_out.IdlePeriodMs(c.waveOutBufSize), c.period) << c.blocks << " blocks, " << c.waveOutBufSize;
    }
}

TEST_F(EngineWaveOut, AWriteIsSplitIntoBlocksThatPlayInOrder) {
    ASSERT_EQ(m_out.OpenForEngine(QStringLiteral("Speakers")), 1);
    m_out.AllocateBlocks(100); // 441 frames each
    const Ramp ramp(1000);
    // One write takes as many blocks as it needs, in order from block 0, and the last is queued
    // with only the frames left over.
    m_out.WriteOutput(ramp.left.data(), ramp.right.data(), 1000);
    EXPECT_EQ(m_out.GetBusyCount(), 3) << "441, 441 and 118 frames";
    EXPECT_TRUE(m_out.IsBlockBusy(0));
    EXPECT_TRUE(m_out.IsBlockBusy(2));
    EXPECT_FALSE(m_out.IsBlockBusy(3));

    // One frame more than was written is played. Had the last block been queued at its full 441
    // frames, the three would last 1323 frames and one would still be busy below.
    const std::vector<std::int16_t> played = m_system->Play(1001);
    const std::vector<short> left = LeftOf(played);
    // These frames lie on both sides of each block boundary, at 441 and 882, and at both ends of
    // the write, where a lost or repeated frame would show.
    for (int f : {0, 1, 440, 441, 881, 882, 999}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(left[static_cast<std::size_t>(f)], asio::FloatToPcm16(ramp.left[static_cast<std::size_t>(f)]));
        EXPECT_EQ(played[static_cast<std::size_t>(2 * f + 1)],
                  asio::FloatToPcm16(ramp.right[static_cast<std::size_t>(f)]));
    }
    EXPECT_EQ(left[1000], 0) << "the last block held 118 frames, then silence";
    EXPECT_EQ(m_out.GetBusyCount(), 0) << "every block came back through the callback";
    EXPECT_FALSE(m_out.IsBlockBusy(0));
}

TEST_F(EngineWaveOut, WithOneFreeBlockOnlyItsFramesArePlayed) {
    ASSERT_EQ(m_out.OpenForEngine(QStringLiteral("Speakers")), 1);
    m_out.AllocateBlocks(100);
    const Ramp filler(441);
    // Each write is exactly one block long, so 99 of the 100 blocks are queued and one stays free.
    for (int i = 0; i < 99; ++i)
        m_out.WriteOutput(filler.left.data(), filler.right.data(), 441);
    ASSERT_EQ(m_out.GetBusyCount(), 99);
    const Ramp ramp(1000);
    // The write would need three blocks. It fills the free one with its first 441 frames and gives
    // up the other 559 without waiting for a block to come back.
    m_out.WriteOutput(ramp.left.data(), ramp.right.data(), 1000);
    EXPECT_EQ(m_out.GetBusyCount(), 100) << "the rest found no free block";
    // The filler is played away first, so that index 0 of the next frames is the start of the
    // short-changed write.
    m_system->Play(99 * 441);
    const std::vector<short> left = LeftOf(m_system->Play(442));
    EXPECT_EQ(left[440], asio::FloatToPcm16(ramp.left[440]));
    EXPECT_EQ(left[441], 0) << "frames 441 on were dropped";
    EXPECT_EQ(m_out.GetBusyCount(), 0);
}

TEST_F(EngineWaveOut, ClosingHandsBackBlocksStillQueued) {
    ASSERT_EQ(m_out.OpenForEngine(QStringLiteral("Speakers")), 1);
    // Blocks of 100 frames here, so the 1000 frames below fill ten of them exactly.
    m_out.AllocateBlocks(441);
    const Ramp ramp(1000);
    m_out.WriteOutput(ramp.left.data(), ramp.right.data(), 1000);
    ASSERT_EQ(m_out.GetBusyCount(), 10);
    // Nothing has been played, so the busy count can only fall to 0 because closing returns the
    // queued blocks itself.
    EXPECT_EQ(m_out.Close(), 1);
    EXPECT_EQ(m_out.GetBusyCount(), 0);
    EXPECT_FALSE(m_out.IsOpen());
    m_out.WriteOutput(ramp.left.data(), ramp.right.data(), 100);
    EXPECT_EQ(m_out.GetBusyCount(), 0) << "a closed device takes nothing";
}

TEST_F(EngineWaveOut, InEventModeOnEventFreesTheBlocksThatCameBack) {
    // Opened by hand in thread mode, since here no callback function marks blocks free: a block
    // that was played stays busy until OnEvent looks for it.
    ASSERT_EQ(m_out.OpenByName(QStringLiteral("Speakers"), nullptr, nullptr, mmsys::kDefaultInstance,
                               mmsys::kCallbackThread),
              1);
    m_out.AllocateBlocks(441);
    const Ramp ramp(200);
    m_out.WriteOutput(ramp.left.data(), ramp.right.data(), 200);
    // Plays exactly the first of the two blocks queued, so block 0 is done and block 1 is still
    // waiting.
    m_system->Play(100);
    EXPECT_EQ(m_out.GetBusyCount(), 2) << "thread mode tells nobody";
    m_out.OnEvent();
    EXPECT_EQ(m_out.GetBusyCount(), 1);
    EXPECT_FALSE(m_out.IsBlockBusy(0));
    EXPECT_TRUE(m_out.IsBlockBusy(1));
    m_out.OnEvent();
    EXPECT_EQ(m_out.GetBusyCount(), 1) << "a block comes back once";
    // The reset only marks the remaining block as done. As after playing, the count falls in the
    // OnEvent that follows.
    m_out.Reset();
    m_out.OnEvent();
    EXPECT_EQ(m_out.GetBusyCount(), 0) << "a reset hands the rest back done";
}

TEST_F(EngineWaveOut, ReturnedBlocksClockTheRender) {
    ASSERT_EQ(m_out.OpenForEngine(QStringLiteral("Speakers")), 1);
    m_out.AllocateBlocks(441); // 100 frames each
    // The function given to the renderer is where its sound goes, which closes the loop: a block
    // comes back, the output asks for a render, and the render writes the next block. A render of
    // 64 frames takes one block of 100 and fills it in part.
    CToneRenderer renderer(64, [this](const float* left, const float* right, int frames) {
        m_out.WriteOutput(left, right, frames);
    });
    m_out.StartClock(renderer);
    EXPECT_EQ(m_out.GetBusyCount(), CSpecWaveOutDevice::kPrimeBlocks) << "silence primes the output";
    EXPECT_EQ(renderer.Rendered(), 0);

    // Far more than the 441 blocks of a second: the output goes on by itself.
    std::vector<short> left;
    // This pulls 256,000 frames, or 4,000 blocks of 64, so each allocated block has to be used
    // again many times for the sound to go on.
    for (int i = 0; i < 1000; ++i) {
        const std::vector<short> cycle = LeftOf(m_system->Play(256));
        left.insert(left.end(), cycle.begin(), cycle.end());
    }
    EXPECT_GT(renderer.Rendered(), 2000);
    EXPECT_EQ(m_out.GetBusyCount(), CSpecWaveOutDevice::kPrimeBlocks) << "every block back has one rendered";
    const std::vector<CToneRenderer::Request> requests = renderer.Requests();
    // The request must ask for an immediate render, because the block it makes replaces the one
    // that just came back. An output has no input to pass on, hence the zeros.
    EXPECT_TRUE(std::all_of(requests.begin(), requests.end(), [](const CToneRenderer::Request& r) {
        return r.now && r.frames == 64 && r.firstInput[0] == 0.0f && r.firstInput[1] == 0.0f;
    })) << "silent input, rendered at once, the renderer's block";
    EXPECT_EQ(*std::max_element(left.begin(), left.end()), asio::FloatToPcm16(CToneRenderer::kLeftPeak));

    // A refused render leaves a block of silence going round.
    renderer.Refuse(true);
    // While renders are refused, silence has to take their place. Otherwise the queue would run
    // empty, no block would come back, and nothing would ask for a render again.
    for (int i = 0; i < 10; ++i)
        m_system->Play(256);
    EXPECT_GT(renderer.Refused(), 0);
    EXPECT_EQ(m_out.GetBusyCount(), CSpecWaveOutDevice::kPrimeBlocks);
    renderer.Refuse(false);
    // Counted after refusals end and before more is played, so the increase can only come from
    // blocks returned from here on.
    const int before = renderer.Rendered();
    m_system->Play(256);
    EXPECT_GT(renderer.Rendered(), before) << "the clock went on";

    // Stopping the clock leaves queued blocks to play out. They are no longer replaced, so the
    // 1000 frames below empty the queue.
    m_out.StopClock();
    const int stopped = renderer.Rendered();
    m_system->Play(1000);
    EXPECT_EQ(renderer.Rendered(), stopped) << "no render once the clock stopped";
    EXPECT_EQ(m_out.GetBusyCount(), 0);
}

// ---- input ----

class EngineWaveIn : public ::testing::Test {
protected:
    void SetUp() override {
        // The buffer layout is set before opening: 441 buffers of 100 frames, about a second. Each
        // Record(100) in the tests then completes one buffer.
        m_in.SetFramesPerBuffer(100);
        m_in.SetBufferCount(441);
        ASSERT_EQ(m_in.OpenByName(QStringLiteral("Mic"), nullptr, nullptr, mmsys::kDefaultInstance,
                                  mmsys::kCallbackFunction),
                  1);
    }

    std::shared_ptr<CFakeWaveSystem> m_system = std::make_shared<CFakeWaveSystem>();
    CEngineDevices m_devices{m_system, std::make_shared<midi::CLoopbackDeviceList>(std::make_shared<midi::CLoopbackLog>())};
    CSpecWaveInDevice& m_in = m_devices.WaveIn();
    CToneRenderer m_renderer{100, [](const float*, const float*, int) {}};
};

TEST_F(EngineWaveIn, CapturedBuffersGoToTheWorkThreadAsFloats) {
    m_in.SetRenderer(&m_renderer);
    ASSERT_EQ(m_in.Start(), 1);
    // There is no float buffer until the first capture arrives, and -1 says so. It then grows to
    // the 100 frames of that capture.
    EXPECT_EQ(m_in.GetFloatCapacity(), -1);
    // The clock is moved before recording so that the stamp can be checked: 100 frames last 2.27
    // ms, counted as 2. The stamp of 98 shows that it is not the raw clock value.
    m_system->now = 1100;
    m_system->Record(100, 0);
    m_system->Record(100, -32768);
    const std::vector<CToneRenderer::Request> requests = m_renderer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].now) << "queued, not rendered on the capture thread";
    EXPECT_EQ(requests[0].frames, 100);
    // A sample of 0 does not become 0.0: both values checked here fit (2s + 1) / 65535, which
    // gives 1 / 65535 for 0 and -1 for -32768.
    EXPECT_FLOAT_EQ(requests[0].firstInput[0], 1.5259020e-5f);
    EXPECT_FLOAT_EQ(requests[0].firstInput[1], 1.5259020e-5f);
    EXPECT_NEAR(requests[1].firstInput[0], -1.0f, 1e-6);
    EXPECT_EQ(requests[0].stamp, 100u - 2u) << "the buffer's 100 frames began 2 ms before it came back";
    EXPECT_EQ(m_in.GetFloatCapacity(), 100);
}

TEST_F(EngineWaveIn, ABusyRendererOrNoneDropsTheBlock) {
    ASSERT_EQ(m_in.Start(), 1);
    m_system->Record(100);
    EXPECT_TRUE(m_renderer.Requests().empty()) << "no renderer";
    // The renderer may be attached while the capture runs. The buffer recorded before that is
    // gone, not kept for it.
    m_in.SetRenderer(&m_renderer);
    m_renderer.Refuse(true);
    m_system->Record(100);
    EXPECT_TRUE(m_renderer.Requests().empty()) << "busy: not even offered";
    m_renderer.Refuse(false);
    // One request in all proves that neither dropped buffer was held back and delivered late.
    m_system->Record(100);
    EXPECT_EQ(m_renderer.Requests().size(), 1u);
}

// ---- MIDI ----

// A system without MIDI inputs: the tests hand the input its messages themselves.
class CNoInputs : public mmsys::CMidiInputSources {
public:
    std::vector<QString> GetNames() override { return {}; }
    // Callers get no source at all, so the input below can receive messages only through
    // OnShortData.
    std::unique_ptr<mmsys::CMidiInputSource> Open(int, mmsys::MidiBytesReceiver) override { return nullptr; }
};

TEST(EngineMidiDevices, NothingOpensTheOutputSoPluginEventsAreDropped) {
    const auto log = std::make_shared<midi::CLoopbackLog>();
    CEngineDevices devices(std::make_shared<CFakeWaveSystem>(), std::make_shared<midi::CLoopbackDeviceList>(log));
    CMidiDeviceMsg note(0x90, 60, 100);
    // SendMsg answers 0 for an output that was never opened, for the short message here and the
    // long one below, and the log stays empty.
    EXPECT_EQ(devices.MidiOut().SendMsg(note, true), 0);
    const std::uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    CMidiDeviceMsg longMessage(sysex, sizeof sysex);
    EXPECT_EQ(devices.MidiOut().SendMsg(longMessage, true), 0);
    EXPECT_TRUE(log->ShortMessages().empty());
    EXPECT_TRUE(log->LongMessages().empty());
}

TEST(EngineMidiDevices, AnInputPlaysThePluginsAndWithThruTheOutput) {
    const auto log = std::make_shared<midi::CLoopbackLog>();
    CEngineDevices devices(std::make_shared<CFakeWaveSystem>(), std::make_shared<midi::CLoopbackDeviceList>(log));
    // Thru needs an open output, and the devices do not open it themselves, so the test does.
    ASSERT_EQ(devices.MidiOut().OpenByName(QStringLiteral("Loopback"), nullptr, mmsys::kDefaultInstance,
                                          mmsys::kCallbackFunction),
              1);
    CToneRenderer renderer(100, [](const float*, const float*, int) {});
    CSpecMidiInDevice input(std::make_shared<CNoInputs>(), devices.MidiOut(), renderer);
    CMidiDeviceMsg first(0x90, 60, 100);
    // Hands the message straight to the input, as a MIDI source would. The renderer gets it
    // whatever the thru setting is.
    input.OnShortData(first);
    EXPECT_TRUE(log->ShortMessages().empty()) << "thru is off";
    input.SetThru(true);
    CMidiDeviceMsg second(0x80, 60, 64);
    input.OnShortData(second);
    // A short message is packed with the status in the low byte: 0x80, then 60 as 0x3C, then 64 as
    // 0x40. Only the second message is here, so turning thru on does not resend the first.
    EXPECT_EQ(log->ShortMessages(), std::vector<std::uint32_t>{0x403C80});
    EXPECT_EQ(renderer.LiveMessages(), (std::vector<std::uint32_t>{0x643C90, 0x403C80}));
}

} // namespace
