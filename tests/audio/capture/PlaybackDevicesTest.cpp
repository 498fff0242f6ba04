/*
 * Checks playback devices against a fake wave system that plays only when the test asks it to. A
 * counting sender supplies numbered samples on the playback thread, and the test pulls them out
 * with Play and compares them by index. Because two threads take part, the test waits for the
 * sender's calls before it plays on.
 */
#include "audio/capture/PlaybackDevices.h"

#include "tests/support/EventWait.h"
#include "tests/support/FakeWaveSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

// Sends a count of 16-bit samples, each its index, then nothing.
class CCountingSender : public ISender {
public:
    explicit CCountingSender(std::size_t samples) : m_samples(samples) {}
    std::size_t Send(std::uint8_t* bytes, std::size_t count) override {
        auto* samples = reinterpret_cast<std::int16_t*>(bytes);
        std::size_t sent = 0;
        // The count is in bytes and two make one sample. Once the samples have run out the loop
        // writes nothing and Send returns 0, which marks the end. The remainder by 30000 keeps the
        // values within 16 bits.
        while (sent < count / 2 && m_next < m_samples)
            samples[sent++] = static_cast<std::int16_t>(m_next++ % 30000);
        ++m_calls;
        return sent * 2;
    }
    int Calls() const { return m_calls.load(); }

private:
    std::size_t m_samples;
    std::size_t m_next = 0;
    // Raised on the playback thread while the test reads it, hence atomic.
    std::atomic<int> m_calls{0};
};

class PlaybackDevices : public ::testing::Test {
protected:
    std::shared_ptr<nvtest::CFakeWaveSystem> m_system = std::make_shared<nvtest::CFakeWaveSystem>();
    // Built from m_system, so it has to be declared after it.
    CPlaybackDevices m_devices{m_system};
};

TEST_F(PlaybackDevices, OnlyADeviceOfExactlyTheNameIsFound) {
    m_system->outputs = {QStringLiteral("Speakers"), QStringLiteral("Headphones")};
    EXPECT_EQ(m_devices.GetPlaybackDevices().size(), 2u);
    EXPECT_EQ(m_devices.FindPlaybackDevice(QStringLiteral("Headphones")).GetId(), 1);
    for (const char* name : {"headphones", "", "Line Out"}) {
        try {
            m_devices.FindPlaybackDevice(QString::fromLatin1(name));
            ADD_FAILURE() << name << " was found";
        } catch (const CCaptureError& error) {
            EXPECT_STREQ(error.what(), kDeviceNotFound);
        }
    }
}

TEST_F(PlaybackDevices, WhatTheSenderGivesIsPlayedInOrderUntilItRunsOut) {
    CPlaybackDevice& device = m_devices.FindPlaybackDevice(QStringLiteral("Speakers"));
    // Five 2-second buffers and a part of one more.
    constexpr std::size_t kSamples = 5 * kCaptureBufferBytes / 2 + 1000;
    CCountingSender sender(kSamples);
    device.StartPlaying(&sender);
    ASSERT_TRUE(device.IsOpen());
    // A start while the device is open is ignored: the null sender is not taken and the first one
    // goes on.
    device.StartPlaying(nullptr);
    std::vector<std::int16_t> heard;
    // The limit on rounds ends the loop if playback stalls, and the length check below then fails.
    for (int round = 0; round < 2000 && heard.size() < kSamples; ++round) {
        const std::vector<std::int16_t> played = m_system->Play(4410);
        heard.insert(heard.end(), played.begin(), played.end());
        // Each played buffer is filled again on the playback thread before
        // the other one runs out.
        const int buffers = static_cast<int>(heard.size() * 2 / kCaptureBufferBytes);
        // Two calls fill both buffers at the start, and each buffer heard to its end brings one
        // more: after three there must be at least five.
        EXPECT_TRUE(nvtest::WaitFor([&sender, buffers] { return sender.Calls() >= 2 + buffers; }));
    }
    // The last piece played may reach past the final sample, so more may be heard than was sent.
    ASSERT_GE(heard.size(), kSamples);
    for (std::size_t i = 0; i < kSamples; ++i)
        ASSERT_EQ(heard[i], static_cast<std::int16_t>(i % 30000)) << i;
    EXPECT_TRUE(nvtest::WaitFor([&device] { return device.IsDone(); })) << "the sender ran out";
    device.StopPlaying();
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(PlaybackDevices, AStopRightAfterTheStartClosesTheDevice) {
    CPlaybackDevice& device = m_devices.FindPlaybackDevice(QStringLiteral("Speakers"));
    CCountingSender sender(kCaptureBufferBytes * 4);
    // The second run shows that a device stopped at once can be started again.
    for (int run = 0; run < 2; ++run) {
        device.StartPlaying(&sender);
        device.StopPlaying();
        EXPECT_FALSE(device.IsOpen());
    }
    // A stop on a device that is already closed does nothing.
    device.StopPlaying();
}

} // namespace
