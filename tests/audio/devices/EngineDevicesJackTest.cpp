// The engine's ASIO host, with JACK as its driver, and its wave output, on a
// JACK server with the dummy driver of three capture and four playback ports.
#include "audio/devices/EngineDevices.h"
#include "audio/devices/SampleTypes.h"
#include "audio/devices/EngineAsioHost.h"
#include "playback/MidiOutputDevice.h"
#include "playback/RtAudioWaveSystem.h"
#include "tests/audio/devices/ToneRenderer.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/JackHarness.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using nvtest::CToneRenderer;

constexpr int kRate = 44100;
constexpr int kPeriod = 256;

// False both when jackd is not found and when the server does not start; SetUp() rules out the
// first beforehand so that it can skip instead of fail.
bool StartServer(nvtest::CJackServer& server, int capture, int playback) {
    const std::string jackd = nvtest::FindJackd();
    return !jackd.empty() &&
           server.Start(jackd, kRate, kPeriod, nvtest::CJackServer::Clocking::kSynchronous, {capture, playback});
}

// The clients' ports connected to a port of the server, by full name.
std::set<std::string> ConnectionsOf(const std::string& port) {
    // An empty set means no connections, but it is also the result when the client cannot open or
    // the port does not exist.
    std::set<std::string> names;
    // A client of its own asks the server, so the answer does not depend on the host under test.
    // It is held by the unique_ptr and goes when the function returns.
    const std::unique_ptr<midi::CJackClient> looker = midi::CJackClient::Open("nvlooker");
    if (looker == nullptr)
        return names;
    jack_client_t* client = looker->Handle();
    if (jack_port_t* found = jack_port_by_name(client, port.c_str())) {
        // JACK returns null, not an empty list, for a port without connections; a list it does
        // return ends with a null pointer.
        if (const char** connections = jack_port_get_all_connections(client, found)) {
            for (const char** name = connections; *name != nullptr; ++name)
                names.insert(*name);
            // The array belongs to the caller and has to go back through jack_free; the names were
            // copied into the set before that.
            jack_free(connections);
        }
    }
    return names;
}

// GoogleTest builds a new fixture for each test, so each test starts a server of its own, and
// connections or clients of one test do not reach the next.
class EngineDevicesJack : public ::testing::Test {
protected:
    void SetUp() override {
        if (nvtest::FindJackd().empty())
            GTEST_SKIP() << "jackd is not installed (package jackd2); the JACK tests need it";
        // Asked for here and not in a constructor, where the call would not reach a derived
        // fixture's override.
        const nvtest::CJackServer::Channels channels = ServerChannels();
        ASSERT_TRUE(StartServer(m_server, channels.capture, channels.playback))
            << "the JACK server with the dummy driver did not start";
    }
    virtual nvtest::CJackServer::Channels ServerChannels() const { return {3, 4}; }
    // The loudest sample the catcher hears over the next cycles, from now on.
    float PeakOfNextCycles(nvtest::CAudioCatcher& ears) {
        // The first wait lets cycles pass that may still carry sound from before the call, and the
        // second lets the restarted peak take hold. The peak is then gathered over at least 40
        // cycles, 10,240 frames or about 0.23 seconds, which is long enough for many periods of an
        // audible tone.
        Settle(ears);
        ears.RestartPeak();
        Settle(ears);
        const std::uint64_t start = ears.Cycles();
        EXPECT_TRUE(nvtest::WaitUntil([&] { return ears.Cycles() >= start + 40; }));
        return ears.Peak();
    }
    // Waits for four cycles counted by the catcher, not for a fixed time, so a slow server only
    // makes the wait longer.
    static void Settle(nvtest::CAudioCatcher& ears) {
        const std::uint64_t start = ears.Cycles();
        EXPECT_TRUE(nvtest::WaitUntil([&] { return ears.Cycles() >= start + 4; }));
    }

    nvtest::CJackServer m_server;
};

TEST_F(EngineDevicesJack, JackIsOfferedOnlyWhileAServerRuns) {
    EXPECT_EQ(CAsioHost::DriverNames(), std::vector<QString>{QStringLiteral("JACK")});
    // A server of a name nobody runs: asking does not start it.
    const nvtest::CEnvironmentScope elsewhere("JACK_DEFAULT_SERVER", "nvnobody");
    EXPECT_TRUE(CAsioHost::DriverNames().empty());
    CSpecAsioHost host;
    // The driver's name is right, so the refusal comes from the server that is not there; a host
    // left without a driver then refuses to start as well.
    EXPECT_FALSE(host.LoadDriver(QStringLiteral("JACK"), 100));
    EXPECT_FALSE(host.IsLoaded());
    EXPECT_FALSE(host.Start());
}

TEST_F(EngineDevicesJack, TheDriversChannelsAreTheServersPortsInPairs) {
    CSpecAsioHost host;
    EXPECT_FALSE(host.LoadDriver(QStringLiteral("ASIO4ALL"), 100)) << "JACK is the one driver";
    ASSERT_TRUE(host.LoadDriver(QStringLiteral("jack"), 100)) << "named as a setting may spell it";
    // 100 frames were asked for, and the server's 256 are what the host reports; the float buffers
    // are sized to match.
    EXPECT_EQ(host.GetBufferSize(), kPeriod) << "the server's cycle, whatever was asked";
    EXPECT_EQ(host.GetFloatCapacity(), kPeriod);
    EXPECT_EQ(host.GetSampleRate(), kRate);
    ASSERT_EQ(host.CountInputBuffers(), 3);
    ASSERT_EQ(host.CountOutputBuffers(), 4);
    // Buffers are numbered through both sides, inputs first: with three capture ports, buffer 3 is
    // the first playback port.
    EXPECT_EQ(host.GetChannelInfo(0).name, "system:capture_1");
    EXPECT_EQ(host.GetChannelInfo(3).name, "system:playback_1");
    for (int buffer = 0; buffer < host.CountBuffers(); ++buffer)
        EXPECT_EQ(host.GetChannelInfo(buffer).type, asio::kFloat32LSB);
    EXPECT_EQ(host.ChannelPairs(true), std::vector<QString>{QStringLiteral("system:capture_1+system:capture_2")})
        << "a last odd channel makes no pair";
    EXPECT_EQ(host.ChannelPairs(false),
              (std::vector<QString>{QStringLiteral("system:playback_1+system:playback_2"),
                                    QStringLiteral("system:playback_3+system:playback_4")}));
    // ChannelName() counts within one side from 0, unlike GetChannelInfo(): output 2 is
    // playback_3, and 4 is one past the last and gives an empty name.
    EXPECT_EQ(host.ChannelName(false, 2), QStringLiteral("system:playback_3"));
    EXPECT_TRUE(host.ChannelName(false, 4).isEmpty());
}

// A server whose sound card has one capture channel.
class MonoCaptureJack : public EngineDevicesJack {
protected:
    nvtest::CJackServer::Channels ServerChannels() const override { return {1, 2}; }
};

TEST_F(MonoCaptureJack, OneInputChannelMakesNoPair) {
    CSpecAsioHost host;
    ASSERT_TRUE(host.LoadDriver(QStringLiteral("JACK"), 100));
    // With no pair to offer, the list holds one placeholder text instead of being empty.
    EXPECT_EQ(host.ChannelPairs(true), std::vector<QString>{QString::fromUtf8("无通道")});
    EXPECT_EQ(host.ChannelPairs(false), std::vector<QString>{QStringLiteral("system:playback_1+system:playback_2")});
}

TEST_F(EngineDevicesJack, ChannelsAreChosenByNameAsPairs) {
    CSpecAsioHost host;
    EXPECT_FALSE(host.SelectChannels(QString(), QString())) << "no driver loaded";
    ASSERT_TRUE(host.LoadDriver(QStringLiteral("JACK"), 256));
    struct Case {
        const char* input;
        const char* output;
        std::vector<int> enabled; // buffers: inputs 0-2, outputs 3-6
    };
    // An empty name enables the whole side, and a name that matches nothing disables it. A match,
    // whatever its case, enables that channel and the next: SYSTEM:PLAYBACK_3 is output 2, so
    // buffers 3 + 2 = 5 and 6. capture_3 has no channel after it and stays alone.
    const Case cases[] = {
        {"", "", {0, 1, 2, 3, 4, 5, 6}},
        {"system:capture_2", "SYSTEM:PLAYBACK_3", {1, 2, 5, 6}},
        {"system:capture_3", "system:playback_1", {2, 3, 4}},
        {"nosuch", "", {3, 4, 5, 6}},
        {"", "nosuch", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " / " + c.output);
        // The host is used again for each case, so a selection has to replace the one before it.
        // It succeeds even when a name matches no channel.
        ASSERT_TRUE(host.SelectChannels(QString::fromLatin1(c.input), QString::fromLatin1(c.output)));
        std::vector<int> enabled;
        for (int buffer = 0; buffer < host.CountBuffers(); ++buffer) {
            if (host.IsChannelEnabled(buffer))
                enabled.push_back(buffer);
        }
        EXPECT_EQ(enabled, c.enabled);
    }
}

// The buffer switch driven by the test on a host that is loaded and stopped.
class AsioSwitch : public EngineDevicesJack {
protected:
    void SetUp() override {
        EngineDevicesJack::SetUp();
        // A skip in the base SetUp() returns only from that function; without this check the load
        // would go on with no server and fail the test.
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_host.LoadDriver(QStringLiteral("JACK"), 256));
    }
    // Each buffer has two halves, 0 and 1, that the driver switches between. The cast relies on
    // the channels being 32-bit floats, the type JACK's channels have here.
    float* Half(int buffer, int half) { return static_cast<float*>(m_host.GetHalf(buffer, half)); }
    void Fill(int buffer, int half, float value) { std::fill_n(Half(buffer, half), kPeriod, value); }
    static constexpr int kOutput1 = 3; // the first output buffer

    CSpecAsioHost m_host;
};

TEST_F(AsioSwitch, WithoutARendererTheInputPlaysThrough) {
    // Only half 1 is filled, the half the switch below is given. The outputs get 9.0, which no
    // input carries, so an output that was not written can be told from one that was.
    Fill(0, 1, 0.5f);
    Fill(1, 1, -0.25f);
    for (int output = kOutput1; output < kOutput1 + 4; ++output)
        Fill(output, 1, 9.0f);
    asio::Time time;
    // The arguments are the time, the half to process and the flag for rendering at once; the same
    // time pointer comes back.
    EXPECT_EQ(m_host.BufferSwitchTimeInfo(&time, 1, 1), &time);
    EXPECT_EQ(m_host.GetCurrentHalf(), 1);
    EXPECT_EQ(Half(kOutput1, 1)[kPeriod - 1], 0.5f);
    EXPECT_EQ(Half(kOutput1 + 1, 1)[0], -0.25f);
    EXPECT_EQ(Half(kOutput1 + 2, 1)[0], 9.0f) << "outputs past the first two enabled are not written";
    EXPECT_EQ(Half(kOutput1 + 3, 1)[0], 9.0f);
    EXPECT_EQ(Half(kOutput1, 0)[0], 0.0f) << "the other half is left alone";

    // capture_3 leaves buffer 2 as the one enabled input, and playback_2 enables buffers 4 and 5.
    // The left channel therefore goes to kOutput1 + 1 and the right to kOutput1 + 2.
    ASSERT_TRUE(m_host.SelectChannels(QStringLiteral("system:capture_3"), QStringLiteral("system:playback_2")));
    Fill(2, 0, 0.75f);
    m_host.BufferSwitchTimeInfo(&time, 0, 1);
    EXPECT_EQ(Half(kOutput1 + 1, 0)[0], 0.75f) << "one enabled input: the left channel";
    EXPECT_EQ(Half(kOutput1 + 2, 0)[0], 0.0f) << "the right channel is silent";
    EXPECT_EQ(Half(kOutput1, 0)[0], 0.0f) << "disabled outputs are not written";
}

TEST_F(AsioSwitch, TheBlockRendersAtOnceOrQueuedAndComesBackToTheOutputs) {
    // The renderer answers a switch by calling DeliverOutput() on the same host, which writes to
    // the half that is current; the outputs can be read as soon as the switch returns.
    CToneRenderer renderer(kPeriod, [this](const float* left, const float* right, int frames) {
        m_host.DeliverOutput(left, right, frames);
    });
    m_host.SetRenderer(&renderer);
    Fill(0, 0, 0.125f);
    // The system time is in nanoseconds: 5,000,000,123 divided by 1,000 gives the stamp 5,000,000,
    // the rest being dropped.
    asio::Time time{0, 5'000'000'123};
    // The last argument decides how the block is asked for: 1 renders at once, 0 queues it. Both
    // halves are switched, so the tone runs over two blocks.
    m_host.BufferSwitchTimeInfo(&time, 0, 1);
    m_host.BufferSwitchTimeInfo(&time, 1, 0);
    const std::vector<CToneRenderer::Request> requests = renderer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].now);
    EXPECT_FALSE(requests[1].now);
    EXPECT_EQ(requests[0].frames, kPeriod);
    EXPECT_EQ(requests[0].stamp, 5'000'000u) << "microseconds";
    // Input 0 was filled with 0.125 and input 1 was left at zero, which shows that the two
    // channels reach the renderer in their order.
    EXPECT_EQ(requests[0].firstInput[0], 0.125f);
    EXPECT_EQ(requests[0].firstInput[1], 0.0f);
    EXPECT_EQ(Half(kOutput1, 0)[25], CToneRenderer::kLeftPeak);
    // The tone's frame 275 is a trough: the second block goes on with the tone.
    EXPECT_EQ(Half(kOutput1 + 1, 1)[275 - kPeriod], -CToneRenderer::kRightPeak);

    renderer.Refuse(true);
    // The value left in the half makes the silence below a result of the switch, not of a half
    // that was zero anyway.
    Fill(kOutput1, 0, 0.0625f);
    m_host.BufferSwitchTimeInfo(&time, 0, 1);
    EXPECT_EQ(Half(kOutput1, 0)[0], 0.0f) << "a refused block leaves silence, not the half played before";

    // A block shorter than the driver's: the rest of the half is silent.
    const float shortBlock[2] = {0.5f, 0.5f};
    m_host.DeliverOutput(shortBlock, shortBlock, 2);
    EXPECT_EQ(Half(kOutput1, 0)[1], 0.5f);
    EXPECT_EQ(Half(kOutput1, 0)[2], 0.0f);

    m_host.SilenceOutputs();
    for (int output = kOutput1; output < kOutput1 + 4; ++output) {
        for (int half = 0; half < 2; ++half)
            EXPECT_EQ(*std::max_element(Half(output, half), Half(output, half) + kPeriod), 0.0f);
    }
}

TEST_F(AsioSwitch, TheDriversMessagesHaveTheirAnswers) {
    struct Case {
        long selector;
        long value;
        long answer;
    };
    // For kSelectorSupported the value names the selector asked about, so 9 gets 0. An unknown
    // selector, 42, gets 0 too.
    const Case cases[] = {
        {asio::kSelectorSupported, asio::kSupportsTimeCode, 1}, {asio::kSelectorSupported, 9, 0},
        {asio::kEngineVersion, 0, 2},    {asio::kResetRequest, 0, 1},
        {asio::kBufferSizeChange, 512, 1}, {asio::kResyncRequest, 0, 1},
        {asio::kLatenciesChanged, 0, 1}, {asio::kSupportsTimeInfo, 0, 1},
        {asio::kSupportsTimeCode, 0, 1}, {42, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_host.AsioMessage(c.selector, c.value), c.answer) << c.selector;
    // This rests on the kBufferSizeChange case above, which raised the capacity from 256 to 512;
    // the cases have to run first.
    EXPECT_EQ(m_host.GetFloatCapacity(), 512) << "a buffer size change grows the float buffers";
    // A request for less than there is succeeds and changes nothing.
    EXPECT_TRUE(m_host.ResizeFloatBuffers(128));
    EXPECT_EQ(m_host.GetFloatCapacity(), 512) << "and they never shrink";
    EXPECT_FALSE(m_host.SupportsOutputReady());
}

// ---- through the server ----

TEST_F(EngineDevicesJack, ThePairChosenSoundsAndRendersOnJacksThread) {
    CSpecAsioHost host;
    ASSERT_TRUE(host.LoadDriver(QStringLiteral("JACK"), 256));
    // The callback runs on JACK's thread while the host is started. The renderer is declared after
    // the host and so is destroyed first, which means the host must be stopped before the test
    // ends.
    CToneRenderer renderer(kPeriod, [&host](const float* left, const float* right, int frames) {
        host.DeliverOutput(left, right, frames);
    });
    host.SetRenderer(&renderer);
    ASSERT_TRUE(host.SelectChannels(QString(), QStringLiteral("system:playback_3")));
    // Both halves of the outputs are cleared before the start, so nothing left in them can sound
    // in the first cycles.
    host.SilenceOutputs();
    ASSERT_TRUE(host.Start());
    // The client's ports are numbered by their place in the chosen pair, not by the server's port:
    // out_1 feeds playback_3.
    EXPECT_EQ(ConnectionsOf("system:playback_3"), std::set<std::string>{"Notavera-ASIO:out_1"});
    EXPECT_EQ(ConnectionsOf("system:playback_4"), std::set<std::string>{"Notavera-ASIO:out_2"});
    EXPECT_TRUE(ConnectionsOf("system:playback_1").empty());
    EXPECT_TRUE(ConnectionsOf("system:playback_2").empty());
    EXPECT_EQ(ConnectionsOf("system:capture_1"), std::set<std::string>{"Notavera-ASIO:in_1"});
    EXPECT_EQ(ConnectionsOf("system:capture_2"), std::set<std::string>{"Notavera-ASIO:in_2"});
    // The empty input name enables all three capture channels, but only the first two are
    // connected.
    EXPECT_TRUE(ConnectionsOf("system:capture_3").empty());

    nvtest::CAudioCatcher ears;
    ASSERT_TRUE(ears.Open());
    // The catcher listens to the ports of the clients that play, so the host has to be started
    // before this; two ports at least means both of its channels were found.
    ASSERT_GE(ears.ConnectToPlayers(), 2);
    // The catcher hears both channels at once.
    EXPECT_NEAR(PeakOfNextCycles(ears), CToneRenderer::kLeftPeak + CToneRenderer::kRightPeak, 0.01f);
    const std::vector<CToneRenderer::Request> requests = renderer.Requests();
    ASSERT_FALSE(requests.empty());
    // The requests come from cycles driven by the server, so each must ask for rendering at once,
    // for a full period, on a thread other than the test's.
    EXPECT_TRUE(std::all_of(requests.begin(), requests.end(), [](const CToneRenderer::Request& r) {
        return r.now && r.thread != std::this_thread::get_id() && r.frames == kPeriod;
    })) << "every cycle renders at once on JACK's thread";
    host.Stop();
    EXPECT_FALSE(host.IsStarted());
    EXPECT_TRUE(ConnectionsOf("system:playback_3").empty());

    // A name that matches no channel: that side carries silence.
    ASSERT_TRUE(host.SelectChannels(QStringLiteral("nosuch"), QStringLiteral("nosuch")));
    ASSERT_TRUE(host.Start());
    // The host was stopped and started again, so the catcher connects anew. The host's output
    // ports can be heard even though they are connected to no playback port.
    ASSERT_GE(ears.ConnectToPlayers(), 2);
    // Silence alone could also mean that no cycle ran; the count from before tells the two apart.
    const int before = renderer.Rendered();
    EXPECT_EQ(PeakOfNextCycles(ears), 0.0f);
    EXPECT_GT(renderer.Rendered(), before) << "it still renders";
    for (const char* port : {"system:playback_1", "system:playback_2", "system:playback_3", "system:playback_4",
                             "system:capture_1", "system:capture_2", "system:capture_3"})
        EXPECT_TRUE(ConnectionsOf(port).empty()) << port;
    host.Stop();
}

TEST_F(EngineDevicesJack, TheWaveOutputClocksTheRenderPastItsBlocks) {
    auto waves = std::make_shared<mmsys::CRtAudioWaveSystem>();
    const std::vector<QString> names = CWaveOutDeviceList(*waves).GetNames();
    ASSERT_NE(std::find(names.begin(), names.end(), QStringLiteral("system")), names.end())
        << "the server's playback ports are a wave output";
    CEngineDevices devices(waves, std::make_shared<midi::CLoopbackDeviceList>(std::make_shared<midi::CLoopbackLog>()));
    // The output belongs to devices, which therefore has to outlive this reference and the
    // renderer's callback that uses it.
    CSpecWaveOutDevice& out = devices.WaveOut();
    ASSERT_EQ(out.OpenForEngine(QStringLiteral("system")), 1);
    // The blocks must be there before the clock starts. At 100 frames each, 441 of them hold
    // 44,100 frames, one second; passing 1,000 rendered blocks shows that they are used again.
    out.AllocateBlocks(441);
    CToneRenderer renderer(100, [&out](const float* left, const float* right, int frames) {
        out.WriteOutput(left, right, frames);
    });
    // From here the output asks the renderer for blocks, and the renderer hands each one back
    // through WriteOutput().
    out.StartClock(renderer);
    nvtest::CAudioCatcher ears;
    ASSERT_TRUE(ears.Open());
    ASSERT_GE(ears.ConnectToPlayers(), 2);
    // More than the 441 blocks of one second.
    ASSERT_TRUE(nvtest::WaitUntil([&] { return renderer.Rendered() > 1000; })) << "the output keeps asking";
    // The catcher hears both channels at once.
    EXPECT_NEAR(PeakOfNextCycles(ears), CToneRenderer::kLeftPeak + CToneRenderer::kRightPeak, 0.01f);
    // Stopping the clock ends the requests but leaves the blocks already queued. The busy count
    // has to fall to zero before the close, so that the output is closed with nothing left to
    // play.
    out.StopClock();
    EXPECT_TRUE(nvtest::WaitUntil([&] { return out.GetBusyCount() == 0; })) << "the queued blocks play out";
    EXPECT_EQ(out.Close(), 1);
}

} // namespace
