/*
 * Drives a wave recorder and a wave player over a fake wave system that the fixture shares with
 * them. A test moves the audio on itself by asking the fake to record or play a number of frames,
 * then looks at the chunks, positions and samples that result. For playback the image is a ramp
 * whose samples equal their frame numbers, so a lost, repeated or shifted frame shows in a plain
 * comparison. Recording is checked with a constant sample value instead.
 */
#include "audio/capture/WaveDevices.h"

#include "tests/support/FakeWaveSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using audio::CWave;
using audio::CWaveDevice;
using audio::CWaveIn;
using audio::CWaveOut;

// 16-bit stereo at 44,100 Hz whose both channels count the frames from `from`.
CWave Ramp(std::size_t frames, int from = 0) {
    // The samples are 16 bits wide, so from + frames - 1 must stay within 32,767 for each frame to
    // keep a value of its own. Ramp(0) holds no frames and serves to carry just the format.
    CWave wave;
    wave.SetFormat(2, 44100, 16);
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < frames; ++i)
        samples.insert(samples.end(), 2, static_cast<std::int16_t>(from + static_cast<int>(i)));
    wave.SetData(samples.data(), frames);
    return wave;
}

// The left channel of played stereo samples.
std::vector<int> Left(const std::vector<std::int16_t>& samples) {
    std::vector<int> left;
    for (std::size_t i = 0; i < samples.size(); i += 2)
        left.push_back(samples[i]);
    return left;
}

class WaveDevices : public ::testing::Test {
protected:
    std::shared_ptr<nvtest::CFakeWaveSystem> m_system = std::make_shared<nvtest::CFakeWaveSystem>();
    CWaveDevice m_device{m_system, 0};

    // Plays until the output is done, 500 frames at a time; the left channel heard.
    std::vector<int> PlayOut(CWaveOut& out) {
        std::vector<int> heard;
        // The bound of 100 rounds, 50,000 frames, keeps an output that never gets done from
        // hanging the test; callers check IsDone() afterwards.
        for (int round = 0; round < 100 && !out.IsDone(); ++round) {
            const std::vector<int> left = Left(m_system->Play(500));
            heard.insert(heard.end(), left.begin(), left.end());
        }
        return heard;
    }
};

TEST_F(WaveDevices, ADeviceOpensAnImageOfAFormatWithBlocksAndOnlyOnADeviceThatExists) {
    const CWave stereo = Ramp(10);
    EXPECT_TRUE(m_device.IsInputFormat(stereo));
    EXPECT_TRUE(m_device.IsOutputFormat(stereo));
    EXPECT_TRUE(CWaveDevice(m_system).IsInputFormat(stereo)) << "the default device";
    EXPECT_FALSE(CWaveDevice(m_system, 5).IsInputFormat(stereo));
    EXPECT_FALSE(m_device.IsOutputFormat(CWave())) << "a format without frames";
}

TEST_F(WaveDevices, TheInputRecordsIntoChunksOfItsBuffersAndThePartOneAtTheStop) {
    // 4,096 bytes at 4 bytes per stereo 16-bit frame make buffers of 1,024 frames.
    CWaveIn in(m_device, 4096);
    in.SetWaveFormat(Ramp(0));
    ASSERT_TRUE(in.Record()) << in.GetError().toStdString();
    // 2,500 frames are two buffers (2,048) and 452 frames over. GetPosition() counts those at
    // once, while they become a chunk only at the stop.
    m_system->Record(2500, 700);
    EXPECT_EQ(in.CountChunks(), 2u) << "two full buffers of 1,024 frames";
    EXPECT_EQ(in.GetPosition(), 2500u);
    ASSERT_TRUE(in.Stop());
    EXPECT_EQ(in.CountChunks(), 3u) << "the part of the third";
    m_system->Record(1000, 700);
    EXPECT_EQ(in.CountChunks(), 3u) << "nothing after the stop";
    const CWave wave = in.MakeWave();
    EXPECT_EQ(wave.GetFormat(), Ramp(0).GetFormat());
    ASSERT_EQ(wave.GetBuffer().GetFrameCount(), 2500u);
    const auto* samples = reinterpret_cast<const std::int16_t*>(wave.GetBuffer().GetData());
    // 2,500 frames of two channels are 5,000 samples, each with the value the fake recorded.
    EXPECT_EQ(std::count(samples, samples + 5000, 700), 5000);
    EXPECT_EQ(in.GetPosition(), 2500u);

    // A new recording drops the old chunks.
    ASSERT_TRUE(in.Record());
    m_system->Record(100, 5);
    // Closing without a stop before it keeps the part-filled buffer too, so the 100 frames reach
    // the image.
    ASSERT_TRUE(in.Close());
    EXPECT_FALSE(in.IsOpen());
    EXPECT_EQ(in.MakeWave().GetBuffer().GetFrameCount(), 100u);
}

TEST_F(WaveDevices, FailuresAreReturnedWithTheirTexts) {
    // The format is a good one here; it is the missing device 7 that makes Record() fail, with the
    // same text as a missing format.
    CWaveIn in(CWaveDevice(m_system, 7), 4096);
    in.SetWaveFormat(Ramp(0));
    EXPECT_FALSE(in.Record());
    EXPECT_EQ(in.GetError(), QString::fromLatin1(audio::kWaveBadFormat));
    EXPECT_FALSE(in.Stop());
    EXPECT_EQ(in.GetError(), QString::fromLatin1(audio::kWaveNotOpen));

    CWaveIn formatless(m_device, 4096);
    EXPECT_FALSE(formatless.Record());
    EXPECT_EQ(formatless.GetError(), QString::fromLatin1(audio::kWaveBadFormat));

    CWaveOut out(m_device);
    struct Case {
        long first;
        long end;
    };
    // An empty range, a reversed one, and one that begins past the 100 frames of the image; an end
    // of -1 stands for the end of the image.
    for (const Case& c : {Case{10, 10}, Case{20, 10}, Case{200, -1}}) {
        EXPECT_FALSE(out.Play(Ramp(100), c.first, c.end));
        EXPECT_EQ(out.GetError(), QString::fromLatin1(audio::kWaveNoData));
    }
    EXPECT_FALSE(out.Pause());
    EXPECT_EQ(out.GetError(), QString::fromLatin1(audio::kWaveNotOpen));
}

TEST_F(WaveDevices, TheOutputPlaysTheRangeOnceOrInALoopThenSilence) {
    struct Case {
        long first;
        long end;
        int loops;
        std::vector<int> expected;
    };
    std::vector<int> range;
    for (int i = 100; i < 2100; ++i)
        range.push_back(i);
    std::vector<int> looped;
    for (int loop = 0; loop < 3; ++loop) {
        for (int i = 0; i < 700; ++i)
            looped.push_back(i);
    }
    std::vector<int> whole;
    for (int i = 0; i < 3000; ++i)
        whole.push_back(i);
    // The end is exclusive: 100 to 2100 gives the 2,000 samples 100 to 2099. The loops are repeats
    // after the first pass, so 2 loops of 700 frames give 2,100. -1 for both bounds plays the
    // whole image.
    for (const Case& c : {Case{100, 2100, 0, range}, Case{0, 700, 2, looped}, Case{-1, -1, 0, whole}}) {
        SCOPED_TRACE(c.first);
        CWaveOut out(m_device, 1000);
        ASSERT_TRUE(out.Play(Ramp(3000), c.first, c.end, c.loops));
        std::vector<int> heard = PlayOut(out);
        ASSERT_TRUE(out.IsDone());
        ASSERT_GE(heard.size(), c.expected.size());
        // PlayOut() goes in steps of 500 frames, so it can hear more than the range, as with the
        // 2,100 looped frames; the surplus must be zeros before it is cut off for the comparison.
        EXPECT_TRUE(std::all_of(heard.begin() + static_cast<long>(c.expected.size()), heard.end(),
                                [](int sample) { return sample == 0; }))
            << "silence after the range";
        heard.resize(c.expected.size());
        EXPECT_EQ(heard, c.expected);
    }
}

TEST_F(WaveDevices, TheOutputPausesRestartsAndStops) {
    CWaveOut out(m_device, 1000);
    ASSERT_TRUE(out.Play(Ramp(3000)));
    EXPECT_EQ(Left(m_system->Play(10)).back(), 9);
    ASSERT_TRUE(out.Pause());
    const std::vector<int> paused = Left(m_system->Play(10));
    EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](int sample) { return sample == 0; }));
    ASSERT_TRUE(out.Restart());
    EXPECT_EQ(Left(m_system->Play(10)).front(), 10) << "on from where it paused";
    // Ten frames before the pause and ten after it: the ten silent ones played during the pause do
    // not count.
    EXPECT_EQ(out.GetPosition(), 20u);
    ASSERT_TRUE(out.Stop());
    EXPECT_TRUE(out.IsDone());
    const std::vector<int> stopped = Left(m_system->Play(500));
    EXPECT_TRUE(std::all_of(stopped.begin(), stopped.end(), [](int sample) { return sample == 0; }));
}

} // namespace
