// A song played by the playback engine on a JACK server with the dummy driver:
// track 1 through Kars into MaFreeverb in the audio engine, whose ASIO host is
// a JACK client, track 2 through the built-in synthesizer. A JACK input of the
// test listens to the audio engine's outputs alone.
#include "audio/VstManager.h"
#include "model/SongBuilder.h"
#include "tests/audio/EngineServices.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "playback/MidiInputDevice.h"
#include "playback/PlaybackEngine.h"
#include "playback/SoftSynth.h"
#include "playback/SystemMidiOutputs.h"
#include "playback/mixer/OutputStage.h"
#include "tests/audio/AudioRig.h"
#include "tests/support/FakeWaveSystem.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/JackHarness.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr int kJackRate = 44100;
constexpr int kPeriod = 256;
// The factor is 64-bit because 256 * 1,000,000,000 does not fit in 32 bits, and the product comes
// before the division so that the fraction is lost only once: 256 frames at 44,100 Hz give
// 5,804,988 ns, about 5.8 ms.
constexpr std::int64_t kPeriodNanos = std::int64_t{kPeriod} * 1'000'000'000 / kJackRate;

// Passes the port's messages on to the engine, keeping the due instant of the
// first note-on of the track it watches.
class CDueRecorder : public midi::CPluginRouter {
public:
    // The engine is held as a reference to its owning pointer, because the fixture builds this
    // router while that pointer is still null. It has to hold an engine before the first message
    // is routed.
    CDueRecorder(const std::unique_ptr<CVstManager>& engine, int track) : m_engine(engine), m_track(track) {}
    Route RouteTrackMessage(std::uint32_t message, int track, int noteOff, midi::ClockTime due) override {
        const Route route = m_engine->RouteTrackMessage(message, track, noteOff, due);
        // Masking with 0xF0 drops the channel, so 0x90 and 0x91 both count as note-ons. A message
        // the engine did not handle, or one flagged as a note-off, leaves the recorder waiting for
        // a later one.
        if (track == m_track && route == kHandled && (message & 0xF0) == 0x90 && noteOff == 0 && !m_seen.load()) {
            m_firstDue = due;
            // The flag is set after the instant is written, and FirstDue reads the flag before the
            // instant, so another thread can fetch the instant without a lock. Later notes leave
            // it alone.
            m_seen.store(true);
        }
        return route;
    }
    // Returns false and leaves due as it was while no matching note has come through.
    bool FirstDue(midi::ClockTime& due) const {
        if (!m_seen.load())
            return false;
        due = m_firstDue;
        return true;
    }

private:
    const std::unique_ptr<CVstManager>& m_engine;
    const int m_track;
    midi::ClockTime m_firstDue;
    std::atomic<bool> m_seen{false};
};

// Song messages go from the playback's output port to m_router and on to the audio engine, whose
// two JACK outputs end in m_ears. A derived fixture changes the plug-in chain through WithReverb,
// which SetUp can ask because it runs after construction.
class VstManagerJack : public ::testing::Test {
protected:
    // The checks for jackd and the SoundFont come first, so a skipped test ends with m_engine
    // still null and TearDown has nothing to undo.
    void SetUp() override {
        nvtest::EnsureCoreApplication();
        const std::string jackd = nvtest::FindJackd();
        if (jackd.empty())
            GTEST_SKIP() << "jackd is not installed (package jackd2); the JACK tests need it";
        if (midi::CSoftSynth::FindSoundFont().empty())
            GTEST_SKIP() << "no GM SoundFont is installed";
        ASSERT_TRUE(m_server.Start(jackd, kJackRate, kPeriod)) << "the JACK server with the dummy driver did not start";
        BuildSong();
        CVstManager::Services services;
        services.waves = std::make_shared<nvtest::CFakeWaveSystem>();
        services.midiOutputs = std::make_shared<midi::CLoopbackDeviceList>(std::make_shared<midi::CLoopbackLog>());
        services.stage = m_stage;
        services.clock = &m_playback.OutPort();
        // The list is built anew at each call and its pointers lead into m_song, so the song has
        // to outlive the engine. Index 0 is the tempo track, which puts the plug-in track at 1.
        services.tracks = [this] {
            std::vector<CTrackPluginSlots*> tracks;
            for (int t = 0; t < m_song.GetTrackCount(); ++t)
                tracks.push_back(&CSongBuilder(m_song).Track(t)->GetPluginSlots());
            return tracks;
        };
        services.asioClientName = "nvengine";
        m_engine = std::make_unique<CVstManager>(std::move(services));
        Put(1, 0, nvtest::kKars);
        if (WithReverb())
            Put(1, 1, nvtest::kMaFreeverb);
        // Put only writes to the slots. Without a rebuild after it, the engine would not know that
        // track 1 has an instrument.
        m_engine->RebuildTrackQueues();
        ASSERT_EQ(m_engine->DeviceControl().OpenOutputDevice(QStringLiteral("ASIO: JACK"), 100), 1);
        EXPECT_EQ(m_engine->Host().GetBlockSize(), kPeriod) << "the host renders JACK's whole cycle";
        // Only the engine's outputs exist yet: the synthesizer's come with the
        // playback's output. They are there once it runs.
        m_engine->StartEngine();
        // The engine's output ports have to exist before m_ears looks for ports to connect to.
        ASSERT_TRUE(nvtest::WaitForDevices(*m_engine));
        ASSERT_TRUE(m_ears.Open());
        ASSERT_EQ(m_ears.ConnectToPlayers(), 2);
        m_playback.OutPort().SetPluginRouter(&m_router);
        m_playback.SetAudioEngine(m_engine.get());
        m_playback.OutPort().SetDeviceIndex(0);
        ASSERT_EQ(m_playback.OpenOutput(), midi::PlaybackFault::kNone);
        m_playback.SetSong(&m_song, 0);
    }
    // Whether track 1's instrument plays into the reverb, whose wet sound comes
    // a comb filter's delay after the note.
    virtual bool WithReverb() const { return true; }
    // m_playback is declared before m_router and m_engine and so outlives them; its pointers to
    // both are cleared here. Playback stops first, so the song sends nothing more while the engine
    // stops.
    void TearDown() override {
        if (m_engine == nullptr)
            return;
        m_playback.Stop();
        m_engine->StopEngine();
        m_playback.OutPort().SetPluginRouter(nullptr);
        m_playback.SetAudioEngine(nullptr);
        m_playback.OutPort().Close();
    }

    // The tempo bytes 07 A1 20 are 500,000 microseconds per quarter note, 120 beats a minute.
    // Tracks 1 and 2 then get the same eight notes on channels 0 and 1: keys 60 to 74 in steps of
    // 2, at ticks 48, 96 and so on up to 384.
    void BuildSong() {
        nvtest::AddTrack(m_song).InsertEvent(0, nvtest::MetaEvent(0x51, "07 A1 20"), 1);
        for (int channel = 0; channel < 2; ++channel) {
            midi::CMidiTrack& track = nvtest::AddTrack(m_song);
            track.AssignChannel(channel);
            for (int i = 0; i < 8; ++i)
                track.InsertNote(48 + i * 48, nvtest::NoteOnEvent(channel, 60 + 2 * i, 110, 40));
        }
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 60);
        m_song.SetPlayListsDirty();
    }
    void Put(int track, int slot, const char* path) {
        CSmpEffect* plugin = m_engine->Host().LoadPlugin(path);
        ASSERT_NE(plugin, nullptr) << path;
        PluginSlot& place = CSongBuilder(m_song).Track(track)->GetPluginSlots().GetSlot(slot);
        place.effect = HandleOf(plugin);
        place.loadedIndex = m_engine->Host().IndexOf(plugin);
        place.listIndex = 0;
    }
    void PlayToTheEnd() {
        ASSERT_EQ(m_playback.Play(), midi::PlaybackFault::kNone);
        EXPECT_TRUE(nvtest::WaitUntil([&] { return m_playback.IsFinished(); }));
    }
    // The loudest sample of the next cycles, once what was rendered before has passed.
    float PeakOfNextCycles(int cycles = 40) {
        // This wait keeps blocks rendered earlier out of the new peak. With both waits of 4 cycles
        // and the default of 40, a call lasts at least 48 cycles, about 279 ms.
        Settle();
        m_ears.RestartPeak();
        Settle();
        const std::uint64_t start = m_ears.Cycles();
        EXPECT_TRUE(nvtest::WaitUntil([&] { return m_ears.Cycles() >= start + static_cast<std::uint64_t>(cycles); }));
        return m_ears.Peak();
    }
    void Settle() {
        const std::uint64_t start = m_ears.Cycles();
        EXPECT_TRUE(nvtest::WaitUntil([&] { return m_ears.Cycles() >= start + 4; }));
    }

    // Members are destroyed in reverse order, so the server goes last, after the members that
    // connect to it. m_engine goes before m_song and m_playback, whose tracks and clock it points
    // to.
    nvtest::CJackServer m_server;
    nvtest::CAudioCatcher m_ears;
    std::shared_ptr<COutputStage> m_stage = std::make_shared<COutputStage>();
    midi::CSystemMidiOutputs m_outputs{[] { return midi::SynthAudioDriver::kJack; }, m_stage};
    midi::CMemoryInputDeviceList m_inputs{std::make_shared<midi::CMemoryMidiSource>()};
    midi::CPlaybackEngine m_playback{m_outputs, m_inputs};
    CMusicScore m_song;
    std::unique_ptr<CVstManager> m_engine;
    CDueRecorder m_router{m_engine, 1};
};

TEST_F(VstManagerJack, ThePluginTrackIsHeardWhileItPlaysAndSilentAfterItsTail) {
    EXPECT_EQ(PeakOfNextCycles(10), 0.0f) << "nothing sounds before the song";
    // PeakOfNextCycles has just restarted the peak, so the value read after the song covers the
    // whole song.
    PlayToTheEnd();
    EXPECT_GT(m_ears.Peak(), nvtest::CAudioCatcher::kLoud) << "Kars through MaFreeverb was heard";
    m_playback.Stop();
    // The reverb's tail dies away.
    EXPECT_TRUE(nvtest::WaitUntil([&] { return PeakOfNextCycles(20) < nvtest::CAudioCatcher::kLoud; }));
    m_engine->StopEngine();
    EXPECT_EQ(PeakOfNextCycles(10), 0.0f);
}

// The reverb's delay would be added to the measured instant, so the timing test plays the
// instrument alone.
class VstManagerJackDry : public VstManagerJack {
protected:
    bool WithReverb() const override { return false; }
};

TEST_F(VstManagerJackDry, APluginNoteSoundsWithinOneCycleOfItsDueFrame) {
    PlayToTheEnd();
    midi::ClockTime due;
    ASSERT_TRUE(m_router.FirstDue(due));
    ASSERT_TRUE(due.IsSet()) << "the song's notes are timed";
    std::int64_t heard = 0;
    ASSERT_TRUE(m_ears.FirstLoudInstant(heard));
    // Positive when the note is late, negative when it is early. The difference has a meaning only
    // if both instants are on the same nanosecond clock.
    const std::int64_t error = heard - due.nanos;
    std::printf("first plug-in note heard %.3f ms after its due instant (cycle %.3f ms)\n", error / 1e6,
                kPeriodNanos / 1e6);
    EXPECT_LE(std::llabs(error), kPeriodNanos) << "a message routed at once would sound look-ahead cycles early";
}

TEST_F(VstManagerJack, AMutedTrackOrMasterLevelZeroSilencesTheEngine) {
    m_playback.MuteTrack(1, true);
    PlayToTheEnd();
    EXPECT_LT(m_ears.Peak(), nvtest::CAudioCatcher::kLoud) << "track 1 muted";
    m_playback.Stop();
    // The track is unmuted again so that the silence of the second run is owed to the master
    // level.
    m_playback.MuteTrack(1, false);
    m_stage->SetLevel(COutputStage::kMaster, 0, 0);
    m_stage->SetLevel(COutputStage::kMaster, 1, 0);
    // The peak holds until it is restarted, and sound from the first run would spoil the
    // comparison with exactly 0.
    m_ears.RestartPeak();
    PlayToTheEnd();
    EXPECT_EQ(m_ears.Peak(), 0.0f) << "the master level at 0";
    m_playback.Stop();
    // The engine is stopped by hand, so that finding it running after Play shows that Play started
    // it.
    m_engine->StopEngine();
    ASSERT_EQ(m_playback.Play(), midi::PlaybackFault::kNone);
    EXPECT_TRUE(m_engine->IsRunning()) << "playing starts the audio engine";
}

} // namespace

namespace {

// The engine's ASIO pairs on a server whose sound card has three capture and
// four playback channels.
TEST(VstManagerAsioPairs, PairsAreListedAndChosenByNumber) {
    nvtest::EnsureCoreApplication();
    const std::string jackd = nvtest::FindJackd();
    if (jackd.empty())
        GTEST_SKIP() << "jackd is not installed (package jackd2); the JACK tests need it";
    nvtest::CJackServer server;
    ASSERT_TRUE(server.Start(jackd, kJackRate, kPeriod, nvtest::CJackServer::Clocking::kSynchronous, {3, 4}));
    CVstManager::Services services;
    services.waves = std::make_shared<nvtest::CFakeWaveSystem>();
    services.midiOutputs = std::make_shared<midi::CLoopbackDeviceList>(std::make_shared<midi::CLoopbackLog>());
    services.asioClientName = "nvpairs";
    CVstManager engine(std::move(services));

    // The entry is a marker: a call that cleared or refilled the list would lose it.
    std::vector<QString> inputs = {QStringLiteral("kept")};
    std::vector<QString> outputs;
    engine.DeviceControl().ListAsioChannelPairs(inputs, outputs);
    EXPECT_EQ(inputs, std::vector<QString>{QStringLiteral("kept")}) << "no driver: the lists stay";
    EXPECT_EQ(engine.DeviceControl().SelectAsioChannels({}, {}), 0);

    ASSERT_EQ(engine.DeviceControl().OpenOutputDevice(QStringLiteral("ASIO: JACK"), 100), 1);
    engine.DeviceControl().ListAsioChannelPairs(inputs, outputs);
    // Neighbouring channels form a pair, so the third capture channel, which has no partner, is
    // not listed.
    EXPECT_EQ(inputs, std::vector<QString>{QStringLiteral("system:capture_1+system:capture_2")});
    EXPECT_EQ(outputs, (std::vector<QString>{QStringLiteral("system:playback_1+system:playback_2"),
                                             QStringLiteral("system:playback_3+system:playback_4")}));

    engine.StartEngine();
    ASSERT_TRUE(nvtest::WaitForDevices(engine));
    // Pair numbers start at 1. Input pair 1 is buffers 0 and 1; output pair 2 is the third and
    // fourth playback channels, buffers 5 and 6 behind the three inputs.
    engine.DeviceControl().SetAsioChannelPairs(1, 2);
    ASSERT_TRUE(nvtest::WaitForDevices(engine));
    EXPECT_TRUE(engine.IsRunning()) << "the engine runs again after the change";
    CSpecAsioHost& asio = engine.Asio();
    // Inputs come first among the buffers, so their count is also the index of the first output.
    const int in = asio.CountInputBuffers();
    const std::vector<bool> expected = {true, true, false, false, false, true, true};
    for (int buffer = 0; buffer < asio.CountBuffers(); ++buffer)
        EXPECT_EQ(asio.IsChannelEnabled(buffer), expected[static_cast<std::size_t>(buffer)]) << buffer;
    ASSERT_EQ(in, 3);

    engine.DeviceControl().SetAsioChannelPairs(0, 0);
    ASSERT_TRUE(nvtest::WaitForDevices(engine));
    for (int buffer = 0; buffer < asio.CountBuffers(); ++buffer)
        EXPECT_TRUE(asio.IsChannelEnabled(buffer)) << "pair 0: every channel of the side";
    // Each side is matched by itself: the call returns 1 although the input name fits no channel.
    EXPECT_EQ(engine.DeviceControl().SelectAsioChannels(QStringLiteral("nothing"), QStringLiteral("SYSTEM:PLAYBACK_3")), 1);
    EXPECT_FALSE(asio.IsChannelEnabled(0)) << "a name matching no channel leaves the side silent";
    EXPECT_TRUE(asio.IsChannelEnabled(in + 2)) << "names compare without case";
    engine.StopEngine();
}

} // namespace
