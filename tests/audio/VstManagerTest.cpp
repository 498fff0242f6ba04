// The audio engine on wave devices the test drives: device names, settings,
// the idle period, the block table, starting and stopping, and the queues the
// output port's messages go into.
#include "audio/DeviceSettings.h"
#include "audio/VstManager.h"
#include "playback/MidiOutputDevice.h"
#include "playback/mixer/OutputStage.h"
#include "tests/audio/AudioRig.h"
#include "tests/audio/EngineServices.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/FakeWaveSystem.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScratchFolder.h"

#include <QCoreApplication>

#include <QSettings>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Packs a channel 0 note-on with the status in the lowest byte, then the key, then the velocity:
// NoteOn(60, 100) is 0x00643C90.
constexpr std::uint32_t NoteOn(int key, int velocity) {
    return 0x90u | (static_cast<std::uint32_t>(key) << 8) | (static_cast<std::uint32_t>(velocity) << 16);
}

// Gives each test its own settings folder, wave system and tracks. Engines are made by the tests
// themselves, since many of them have to write settings or add tracks first.
class VstManager : public ::testing::Test {
protected:
    VstManager() {
        nvtest::EnsureCoreApplication();
        // The path applies to QSettings objects created after this call, so it is set before the
        // first one. From here on the tests read and write below the scratch folder instead of the
        // user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((m_scratch.Path() / "settings").string()));
        QSettings(QStringLiteral("notavera")).clear();
    }
    // Stores the value under the "Settings/" group. The tests call it before they build the engine
    // that is to find the value.
    static void Set(const char* key, const QVariant& value) {
        QSettings settings(QStringLiteral("notavera"));
        settings.setValue(QStringLiteral("Settings/") + QString::fromLatin1(key), value);
    }
    // The test's wave system, a loopback MIDI list and the test's tracks.
    CVstManager::Services EngineServices() { return nvtest::EngineServices(m_system, m_tracks); }
    std::unique_ptr<CVstManager> Make() { return std::make_unique<CVstManager>(EngineServices()); }
    // New tracks go to the end, so earlier ones keep their index. Each is held by pointer, which
    // keeps its address when the vector grows.
    void AddTracks(int count) {
        for (int i = 0; i < count; ++i)
            m_tracks.push_back(std::make_unique<CTrackPluginSlots>());
    }
    // Loads the plug-in into the slot of the track, as the slots do.
    CSmpEffect* Put(CVstManager& engine, int track, int slot, const std::string& path) {
        CSmpEffect* plugin = engine.Host().LoadPlugin(path);
        EXPECT_NE(plugin, nullptr) << path;
        // Only the slot is written here. An engine that already has its queues learns of the
        // plug-in at the next rebuild.
        PluginSlot& place = m_tracks[static_cast<std::size_t>(track)]->GetSlot(slot);
        place.effect = HandleOf(plugin);
        place.loadedIndex = engine.Host().IndexOf(plugin);
        place.listIndex = 0;
        return plugin;
    }

    nvtest::CScratchFolder m_scratch;
    // No JACK server answers: "ASIO: JACK" cannot load.
    nvtest::CEnvironmentScope m_noServer{"JACK_DEFAULT_SERVER", "nvnobody"};
    // Shared between the test and its engines: the engine opens devices on it while the test plays
    // their blocks and looks at the samples.
    std::shared_ptr<nvtest::CFakeWaveSystem> m_system = std::make_shared<nvtest::CFakeWaveSystem>();
    std::vector<std::unique_ptr<CTrackPluginSlots>> m_tracks;
};

TEST_F(VstManager, DeviceNamesAreRoutedByTheirPrefixWhateverItsCase) {
    struct Case {
        const char* name;
        CEngineDeviceControl::DeviceMode mode;
        const char* device;
        int opened;
    };
    // A prefix counts only with the space after its colon, so "MME:Speakers" is taken whole as the
    // name of a wave device, and none has that name. A name without a prefix also means a wave
    // device.
    const Case cases[] = {
        {"MME: Wave Mapper", CEngineDeviceControl::kWave, "Wave Mapper", 1},
        {"mme: Speakers", CEngineDeviceControl::kWave, "Speakers", 1},
        {"mme: x", CEngineDeviceControl::kWave, "x", 0},
        {"DS: y", CEngineDeviceControl::kDirectSound, "y", 0},
        {"asio: JACK", CEngineDeviceControl::kAsio, "JACK", 0},
        {"Speakers", CEngineDeviceControl::kWave, "Speakers", 1},
        {"MME:Speakers", CEngineDeviceControl::kWave, "MME:Speakers", 0},
    };
    // One engine goes through all the cases, so each open also has to do away with the device of
    // the case before.
    const auto engine = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CEngineDeviceControl::DeviceName parsed = CEngineDeviceControl::ParseDeviceName(QString::fromUtf8(c.name));
        EXPECT_EQ(parsed.mode, c.mode);
        EXPECT_EQ(parsed.device, QString::fromUtf8(c.device));
        EXPECT_EQ(engine->DeviceControl().OpenOutputDevice(QString::fromUtf8(c.name), 100), c.opened);
        // The mode follows the name even when the device does not open, as for "DS: y" and "asio:
        // JACK".
        EXPECT_EQ(engine->DeviceControl().GetOutputMode(), c.mode);
        EXPECT_EQ(engine->Devices().WaveOut().IsOpen(), c.opened == 1);
    }
    EXPECT_EQ(engine->DeviceControl().OpenInputDevice(QStringLiteral("ASIO: JACK"), 100), 0) << "JACK's inputs travel with its outputs";
    EXPECT_EQ(engine->DeviceControl().GetInputMode(), CEngineDeviceControl::kAsio);
    EXPECT_EQ(engine->DeviceControl().OpenInputDevice(QStringLiteral("DS: Mic"), 100), 0);
    EXPECT_EQ(engine->DeviceControl().GetInputMode(), CEngineDeviceControl::kDirectSound);
}

TEST_F(VstManager, InitOpensTheDevicesTheSettingsName) {
    {
        const auto engine = Make();
        // Init returns before the devices are open, so names and open states are checked only
        // after the wait.
        ASSERT_EQ(engine->Init(), 1);
        EXPECT_TRUE(engine->DeviceControl().IsDeviceWorkPending()) << "the device thread opens them";
        ASSERT_TRUE(nvtest::WaitForDevices(*engine));
        EXPECT_EQ(engine->DeviceControl().GetOutputName(), QStringLiteral("MME: Wave Mapper")) << "the first wave output";
        EXPECT_EQ(engine->DeviceControl().GetInputName(), QStringLiteral("Wave Mapper")) << "\"WaveIn\" absent: the output's name";
        EXPECT_TRUE(engine->IsRunning());
        EXPECT_FALSE(engine->Devices().WaveIn().IsOpen()) << "no loaded instrument takes input";
    }
    {
        Set(device_settings::kWaveOutKey, QStringLiteral("MME: Speakers"));
        Set(device_settings::kWaveInKey, QStringLiteral("mme: Mic"));
        const auto engine = Make();
        engine->Init();
        ASSERT_TRUE(nvtest::WaitForDevices(*engine));
        EXPECT_EQ(engine->DeviceControl().GetOutputName(), QStringLiteral("MME: Speakers"));
        // The input's name is reported without its prefix, while the output's name above keeps it.
        EXPECT_EQ(engine->DeviceControl().GetInputName(), QStringLiteral("Mic"));
        EXPECT_TRUE(engine->Devices().WaveOut().IsOpen());
    }
    {
        // "WaveIn" still holds "mme: Mic" from the block above, so the empty input name below
        // shows that an ASIO output overrides an input that was set.
        Set(device_settings::kWaveOutKey, QStringLiteral("ASIO: JACK"));
        const auto engine = Make();
        engine->Init();
        ASSERT_TRUE(nvtest::WaitForDevices(*engine));
        // No server answers, so the driver cannot load, yet the mode stays ASIO and no wave output
        // is opened in its place.
        EXPECT_EQ(engine->DeviceControl().GetOutputMode(), CEngineDeviceControl::kAsio);
        EXPECT_TRUE(engine->DeviceControl().GetInputName().isEmpty()) << "an ASIO output opens no input";
        EXPECT_FALSE(engine->Devices().WaveOut().IsOpen());
    }
    // The name has 5 + 2000 characters. Reading it back gives at most kSettingChars - 1 of them,
    // and the rest is cut off without an error.
    const QString longName = QStringLiteral("MME: ") + QString(2000, QLatin1Char('a'));
    Set(device_settings::kWaveOutKey, longName);
    EXPECT_EQ(device_settings::Read(device_settings::kWaveOutKey, {}), longName.left(device_settings::kSettingChars - 1));
}

TEST_F(VstManager, TheIdlePeriodFollowsTheOutputsBlocksOrTheBufferSizeSetting) {
    struct Case {
        const char* output;
        QVariant bufSize; // invalid: absent
        int blockSize;
        int periodMs;
    };
    // With an open wave output the period is 1000 ms divided by its number of blocks, rounded
    // down: 1000 / 441 gives 2. Otherwise it is 44,100 divided by the buffer size setting: 441
    // gives 100 and 2205 gives 20. A missing, zero or negative setting counts as 4410, which gives
    // 10.
    const Case cases[] = {
        {"MME: Speakers", {}, 100, 2},      // 1000 / 441 blocks
        {"MME: Speakers", {}, 441, 10},     // 1000 / 100 blocks
        {"MME: none", {}, 100, 10},         // no blocks: 44,100 / 4410
        {"MME: none", 0, 100, 10},          // 0 counts as absent
        {"MME: none", -5, 100, 10},
        {"MME: none", 441, 100, 100},
        {"DS: y", 2205, 100, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        SCOPED_TRACE(c.bufSize.toInt());
        // Without this the buffer size of one case would still be there for the next case that
        // sets none.
        QSettings(QStringLiteral("notavera")).clear();
        if (c.bufSize.isValid())
            Set(device_settings::kWaveOutBufSizeKey, c.bufSize);
        const auto engine = Make();
        EXPECT_EQ(engine->GetIdlePeriodMs(), 0) << "no timer before the first start";
        // The result is not checked, because "MME: none" and "DS: y" are meant to fail and leave
        // the engine without output blocks.
        engine->DeviceControl().OpenOutputDevice(QString::fromLatin1(c.output), c.blockSize);
        engine->StartEngine();
        ASSERT_TRUE(nvtest::WaitForDevices(*engine));
        EXPECT_EQ(engine->GetIdlePeriodMs(), c.periodMs);
        engine->StopEngine();
        EXPECT_EQ(engine->GetIdlePeriodMs(), c.periodMs) << "a stop keeps the idle period";
        // A second start has to arrive at the same period, whether or not an output is open.
        engine->StartEngine();
        ASSERT_TRUE(nvtest::WaitForDevices(*engine));
        EXPECT_EQ(engine->GetIdlePeriodMs(), c.periodMs);
    }
}

TEST_F(VstManager, TheIdleTimerGivesPluginsTheirIdleCallsWhileStopped) {
    AddTracks(2);
    const auto engine = Make();
    CSmpEffect* synth = Put(*engine, 1, 0, nvtest::FixturePlugin("nvfx_synth"));
    engine->DeviceControl().OpenOutputDevice(QStringLiteral("MME: Speakers"), 100);
    engine->StartEngine();
    ASSERT_TRUE(nvtest::WaitForDevices(*engine));
    engine->StopEngine();
    // Counted after the stop, so the three further rounds waited for all fall in the stopped
    // state. The timer needs the event loop, which is why the loop below processes events instead
    // of sleeping.
    const int before = engine->CountIdleRounds();
    while (engine->CountIdleRounds() < before + 3)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The fixture counts its effIdle calls in its vendor version.
    EXPECT_GE(synth->Dispatcher(vst2::effGetVendorVersion), 3);
}

TEST_F(VstManager, TheBlockTableAndTheOutputsBlocks) {
    ASSERT_EQ(CEngineDeviceControl::kBlockSizes.size(), 30u);
    EXPECT_EQ(CEngineDeviceControl::kBlockSizes[CEngineDeviceControl::kDefaultBlockIndex], 100);
    struct Case {
        int blockSize;
        int blocks;
        int frames;
    };
    // A second of 44,100 frames is divided by the block size, rounded down, to get the number of
    // blocks; the frames per block are then 44,100 divided by that number, rounded up. For 138:
    // 44,100 / 138 gives 319 blocks, and 44,100 / 319 = 138.2 gives 139 frames.
    const Case cases[] = {{100, 441, 100}, {441, 100, 441}, {138, 319, 139}, {122, 361, 123}};
    const auto engine = Make();
    EXPECT_EQ(engine->DeviceControl().GetBlockSize(), 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockSize);
        ASSERT_EQ(engine->DeviceControl().OpenOutputDevice(QStringLiteral("MME: Speakers"), c.blockSize), 1);
        EXPECT_EQ(engine->Devices().WaveOut().GetBlockCount(), c.blocks);
        EXPECT_EQ(engine->Devices().WaveOut().GetFramesPerBlock(), c.frames);
        // The host keeps the size asked for, even where the device's blocks are a frame longer:
        // 138 against 139.
        EXPECT_EQ(engine->Host().GetBlockSize(), c.blockSize);
    }
}


// Tracks 0 and 1 hold an instrument, track 2 holds nothing and track 3 has only an effect in slot
// 2. No device is opened; the tests render blocks themselves, so a queued message waits until
// RenderBlock is called.
class VstManagerQueues : public VstManager {
protected:
    void SetUp() override {
        AddTracks(4);
        m_engine = Make();
        Put(*m_engine, 0, 0, nvtest::FixturePlugin("nvfx_synth"));
        m_synth = Put(*m_engine, 1, 0, nvtest::FixturePlugin("nvfx_synth"));
        Put(*m_engine, 3, 2, nvtest::FixturePlugin("nvfx_double"));
        // Opening an output would set the host's block size. None is opened here, so it is set by
        // hand to the 100 frames that RenderBlock asks for.
        m_engine->Host().SetBlockSize(100);
        m_engine->RebuildTrackQueues();
    }
    // One block rendered; the synthesizer's left output.
    std::vector<float> RenderBlock() {
        m_engine->Renderer().ProcessTracks(nullptr, 100, 0, {});
        // The 100 samples are copied out, so the result stays as it is when a later block is
        // rendered.
        return {m_synth->GetOutputBuffer(0), m_synth->GetOutputBuffer(0) + 100};
    }
    std::unique_ptr<CVstManager> m_engine;
    CSmpEffect* m_synth = nullptr;
};

TEST_F(VstManagerQueues, OnlyTracksWhoseInstrumentHoldsAPluginAreRouted) {
    EXPECT_EQ(m_engine->GetQueueCount(), 4);
    struct Case {
        int track;
        midi::CPluginRouter::Route route;
    };
    // Tracks 9 and -1 lie outside the four queues and go to the device like a track without an
    // instrument.
    const Case cases[] = {{0, midi::CPluginRouter::kHandled},
                          {1, midi::CPluginRouter::kHandled},
                          {2, midi::CPluginRouter::kToDevice},
                          {3, midi::CPluginRouter::kToDevice}, // an effect alone
                          {9, midi::CPluginRouter::kToDevice},
                          {-1, midi::CPluginRouter::kToDevice}};
    for (const Case& c : cases)
        EXPECT_EQ(m_engine->RouteTrackMessage(NoteOn(60, 100), c.track, 0, {}), c.route) << c.track;
    // SendTrackMessage asks for less than RouteTrackMessage: one loaded slot of any kind is
    // enough, where routing needs an instrument. Track 3 is the case that tells them apart.
    EXPECT_FALSE(m_engine->SendTrackMessage(NoteOn(60, 100), 2, 0)) << "a track without a loaded slot queues nothing";
    EXPECT_TRUE(m_engine->SendTrackMessage(NoteOn(60, 100), 3, 0)) << "an effect's track queues";
}

TEST_F(VstManagerQueues, MessagesReachTheInstrumentAsTheirKind) {
    struct Case {
        std::uint32_t message;
        int noteOff;
        float mark; // what the fixture writes for the block's one event
    };
    // The fixture's mark is 1000 plus the velocity, negative for a note-off: velocity 100 gives
    // 1100. A system message gives 1500 plus its length in bytes, so 0xF8 gives 1501 and 0xF2,
    // which has two data bytes, gives 1503. 0x00403C80 is a note-off for key 60 with velocity 64.
    const Case cases[] = {
        {NoteOn(60, 100), 0, 1000.0f + 100.0f},
        {NoteOn(60, 0), 1, -(1000.0f + 64.0f)}, // a note-off of velocity 64
        {0x00403C80, 1, -(1000.0f + 64.0f)},
        {0xF8, 0, 1000.0f + 500.0f + 1.0f},     // a one-byte system message
        {0x0000F2F2, 0, 1000.0f + 500.0f + 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_TRUE(m_engine->SendTrackMessage(c.message, 1, c.noteOff));
        // Rendering takes the message out of the queue, so the next case finds only its own event
        // in the block.
        EXPECT_EQ(RenderBlock()[0], c.mark);
    }
}

// Track 0 accepts the message although it is never played. A null block after the render shows
// that the message was taken away and is not left to pile up.
TEST_F(VstManagerQueues, TrackZerosMessagesAreDroppedByTheNextRender) {
    ASSERT_TRUE(m_engine->SendTrackMessage(NoteOn(60, 100), 0, 0));
    RenderBlock();
    EXPECT_EQ(m_engine->Renderer().GetQueue(0)->TakeBlock({}, 100, 44100.0), nullptr);
}

TEST_F(VstManagerQueues, AMessageBeyondTheQueuesRebuildsThem) {
    AddTracks(2);
    Put(*m_engine, 5, 0, nvtest::FixturePlugin("nvfx_synth"));
    // Adding tracks and filling a slot leaves the queue table as it was. Only the message for
    // track 5 makes it grow from 4 to 6, and that message is queued, not lost.
    ASSERT_EQ(m_engine->GetQueueCount(), 4);
    EXPECT_TRUE(m_engine->SendTrackMessage(NoteOn(60, 100), 5, 0));
    EXPECT_EQ(m_engine->GetQueueCount(), 6);
    EXPECT_EQ(m_engine->RouteTrackMessage(NoteOn(60, 100), 5, 0, {}), midi::CPluginRouter::kHandled);
}

} // namespace

namespace {

// The engine clocked by the wave output the test plays, its block scaled by the
// output stage.
class VstManagerWaveOut : public VstManager {
protected:
    // Plays the next blocks on the test's wave output and returns their loudest sample.
    int LoudestOfNextBlocks(int blocks) { return m_system->LoudestOfNextBlocks(blocks); }
};

TEST_F(VstManagerWaveOut, TheBlockIsScaledByTheMasterLevelAndMute) {
    AddTracks(2);
    auto stage = std::make_shared<COutputStage>();
    CVstManager::Services services = EngineServices();
    // The test keeps its own share of the stage, so it can change level and mute while the engine
    // runs.
    services.stage = stage;
    CVstManager engine(std::move(services));
    Put(engine, 1, 0, nvtest::FixturePlugin("nvfx_synth"));
    engine.RebuildTrackQueues();
    ASSERT_EQ(engine.DeviceControl().OpenOutputDevice(QStringLiteral("MME: Speakers"), 100), 1);
    engine.StartEngine();
    ASSERT_TRUE(nvtest::WaitForDevices(engine));
    struct Case {
        int level;
        bool muted;
        int loudest; // of the fixture's mark 1100 for a note-on of velocity 100
    };
    // Level 2 passes the mark of 1000 + 100 unchanged and level 1 halves it to 550. Mute gives
    // silence even at level 2.
    const Case cases[] = {{1, false, 550}, {2, false, 1100}, {0, false, 0}, {2, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SCOPED_TRACE(c.muted);
        stage->SetLevel(COutputStage::kMaster, 0, c.level);
        stage->SetMuted(COutputStage::kMaster, c.muted);
        // Blocks already rendered at the previous level are played out first, so they do not count
        // in this case's loudest sample.
        LoudestOfNextBlocks(4);
        ASSERT_TRUE(engine.SendTrackMessage(NoteOn(60, 100), 1, 0));
        EXPECT_NEAR(LoudestOfNextBlocks(6), c.loudest, 2);
    }
}

// Stopped, the engine renders nothing, its output going on with silence; a
// second start or stop changes nothing.
TEST_F(VstManagerWaveOut, AStopSilencesThePluginsAndASecondStartOrStopChangesNothing) {
    AddTracks(2);
    CVstManager engine(EngineServices());
    Put(engine, 1, 0, nvtest::FixturePlugin("nvfx_synth"));
    engine.RebuildTrackQueues();
    ASSERT_EQ(engine.DeviceControl().OpenOutputDevice(QStringLiteral("MME: Speakers"), 100), 1);
    CSpecWaveOutDevice& out = engine.Devices().WaveOut();
    engine.StartEngine();
    ASSERT_TRUE(nvtest::WaitForDevices(engine));
    ASSERT_TRUE(engine.IsRunning());
    // Taken before the second start: a second clock would prime the output again and raise the
    // number of busy blocks.
    const int primed = out.GetBusyCount();
    EXPECT_EQ(primed, CSpecWaveOutDevice::kPrimeBlocks) << "the output's clock started once";
    engine.StartEngine();
    ASSERT_TRUE(nvtest::WaitForDevices(engine));
    EXPECT_EQ(out.GetBusyCount(), primed) << "no second clock";
    engine.StopEngine();
    EXPECT_FALSE(engine.IsRunning());
    const int period = engine.GetIdlePeriodMs();
    engine.StopEngine();
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(engine.GetIdlePeriodMs(), period);
    // The engine accepts messages while stopped. This one stays in its queue through the silent
    // blocks and sounds after the restart below.
    ASSERT_TRUE(engine.SendTrackMessage(NoteOn(60, 100), 1, 0));
    EXPECT_EQ(LoudestOfNextBlocks(6), 0) << "nothing rendered while stopped";
    EXPECT_GT(out.GetBusyCount(), 0) << "silent blocks keep the output going";
    engine.StartEngine();
    EXPECT_GT(LoudestOfNextBlocks(6), 0) << "the note waited in its queue";
}

// The sound file keeps the blocks the output plays while it records, and only them.
TEST_F(VstManagerWaveOut, TheSoundFileKeepsWhatTheOutputPlaysWhileItRecords) {
    // Declared before the engine, so it is still in force when the engine is destroyed.
    const nvtest::CProgramFolderScope folder;
    AddTracks(2);
    CVstManager engine(EngineServices());
    Put(engine, 1, 0, nvtest::FixturePlugin("nvfx_synth"));
    engine.RebuildTrackQueues();
    ASSERT_EQ(engine.DeviceControl().OpenOutputDevice(QStringLiteral("MME: Speakers"), 100), 1);
    engine.StartEngine();
    ASSERT_TRUE(nvtest::WaitForDevices(engine));
    ASSERT_TRUE(engine.SendTrackMessage(NoteOn(64, 100), 1, 0));
    ASSERT_GT(LoudestOfNextBlocks(6), 0) << "heard before recording, so not kept";
    ASSERT_TRUE(engine.StartSoundFile());
    ASSERT_TRUE(engine.StartSoundFile()) << "a second start closes the first file";
    // Two blocks pass between opening the file and sending the note, so the note falls well inside
    // the recording.
    LoudestOfNextBlocks(2);
    ASSERT_TRUE(engine.SendTrackMessage(NoteOn(60, 100), 1, 0));
    const int loudest = LoudestOfNextBlocks(6);
    engine.StopSoundFile();
    // A second stop with no file open has to leave the finished file as it is.
    engine.StopSoundFile();
    LoudestOfNextBlocks(2);

    std::ifstream in(audio::SoundFilePath(), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The header takes 46 bytes: 12 for RIFF and WAVE, 8 + 18 for the format chunk and 8 for the
    // head of the data chunk. The samples start right after it.
    ASSERT_GT(bytes.size(), 46u);
    // Reads a little-endian 32-bit number starting from its highest byte, whatever the machine's
    // own byte order: the bytes 2C 01 00 00 give 300.
    const auto field = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    };
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes, the tag and the size itself; the data size
    // further down leaves out the whole header.
    EXPECT_EQ(field(4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.data() + 38, 4), "data");
    EXPECT_EQ(field(42), bytes.size() - 46) << "the sizes are written when the file closes";
    int kept = 0;
    // A frame is two 16-bit samples, so a step of 4 bytes stays on the left channel. The condition
    // makes sure that both bytes of the sample are there.
    for (std::size_t at = 46; at + 1 < bytes.size(); at += 4) {
        std::int16_t left = 0;
        std::memcpy(&left, bytes.data() + at, sizeof left);
        kept = std::max(kept, std::abs(static_cast<int>(left)));
    }
    EXPECT_NEAR(kept, loudest, 2) << "the note played while recording is in the file";
}

} // namespace

namespace {

// What the engine asked of the frame's windows, in order.
class CRecordedWindows : public CEngineWindows {
public:
    // An empty text is recorded too, as "notice:" with nothing behind it, so the taking down of a
    // notice shows in the list.
    void ShowNotice(const QString& text) override { calls.push_back(QStringLiteral("notice:") + text); }
    void ShowPluginWindow(int track, int slot, int mode) override {
        calls.push_back(QStringLiteral("window:%1,%2,%3").arg(track).arg(slot).arg(mode));
    }
    void SetCurrentTrackRow(int row) override { calls.push_back(QStringLiteral("row:%1").arg(row)); }
    void MarkPlayListsDirty() override { calls.push_back(QStringLiteral("dirty")); }
    std::vector<QString> calls;
};

TEST_F(VstManager, ReloadingASongsPluginsShowsTheNoticeAndRestartsARunningEngine) {
    AddTracks(3);
    // Declared before the engine, which is given a plain pointer to it, so it is still there when
    // the engine is destroyed.
    CRecordedWindows windows;
    CVstManager::Services services = EngineServices();
    services.windows = &windows;
    CVstManager engine(std::move(services));
    engine.DeviceControl().OpenOutputDevice(QStringLiteral("MME: Speakers"), 100);
    engine.StartEngine();
    ASSERT_TRUE(nvtest::WaitForDevices(engine));
    Put(engine, 2, 0, nvtest::FixturePlugin("nvfx_synth"));
    // Loaded outside the plug-in lists, which are empty here: the reload keeps it.
    m_tracks[2]->GetSlot(0).listIndex = -1;
    EXPECT_EQ(engine.RouteTrackMessage(NoteOn(60, 100), 2, 0, {}), midi::CPluginRouter::kToDevice)
        << "the chain table is built by the reload, not by the slot alone";
    engine.ReloadTrackPlugins();
    EXPECT_TRUE(engine.IsRunning()) << "a running engine runs again";
    EXPECT_EQ(engine.RouteTrackMessage(NoteOn(60, 100), 2, 0, {}), midi::CPluginRouter::kHandled);
    // The notice comes up first, the current row goes to 0, and an empty text then takes the
    // notice down.
    EXPECT_EQ(windows.calls, (std::vector<QString>{QStringLiteral("notice:") + QString::fromUtf8("请稍候..."),
                                                   QStringLiteral("row:0"), QStringLiteral("notice:")}));
    // The same reload is run on a stopped engine, to show that it restores the earlier state and
    // does not simply start the engine.
    engine.StopEngine();
    engine.ReloadTrackPlugins();
    EXPECT_FALSE(engine.IsRunning()) << "a stopped engine stays stopped";

    // The calls of the two reloads are dropped, so the list below holds only what
    // ShowTrackPluginWindow asked for.
    windows.calls.clear();
    engine.ShowTrackPluginWindow(2, 1);
    // The window is asked for with mode 5, and the play lists are marked dirty after it.
    EXPECT_EQ(windows.calls, (std::vector<QString>{QStringLiteral("window:2,1,5"), QStringLiteral("dirty")}));
}

} // namespace
