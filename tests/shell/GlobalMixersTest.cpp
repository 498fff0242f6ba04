// The application state's mixer: the master, synthesizer and recording lines
// it picks, and the Core Audio mode, in which every line is the master volume.
#include "playback/mixer/OutputStage.h"
#include "playback/mixer/TableMixerBackend.h"
#include "shell/Global.h"
#include "shell/MasterVolume.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ServicesOverSong.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A mixer with a playback destination "Speakers" over the playback sources
// and a recording destination over the recording sources, every line with a
// volume.
std::unique_ptr<mixer::CTableMixerBackend> Backend(const std::vector<const char*>& playback,
                                                   const std::vector<const char*>& recording) {
    // An empty recording list leaves out the recording destination altogether, which is how the
    // tests get a mixer without a recording device.
    auto backend = std::make_unique<mixer::CTableMixerBackend>();
    const int device = backend->AddDevice(QStringLiteral("Mixer"));
    const int speakers = backend->AddDestination(device, QStringLiteral("Speakers"), mixer::kDestinationSpeakers, 2);
    // Gives the destination a volume of its own ahead of its sources, which makes "Speakers" the
    // first controlled line and so the master in the Core Audio mode.
    backend->AddControl(device, speakers, mixer::kControlVolume, QStringLiteral("Volume"));
    // The source is added first, as the inner call, and its result tells AddControl which line the
    // volume belongs to.
    for (const char* name : playback)
        backend->AddControl(device, backend->AddSource(device, speakers, QString::fromUtf8(name), 2),
                            mixer::kControlVolume, QStringLiteral("Volume"));
    if (!recording.empty()) {
        const int waveIn = backend->AddDestination(device, QStringLiteral("Recording"), mixer::kDestinationWaveIn, 2);
        for (const char* name : recording)
            backend->AddControl(device, backend->AddSource(device, waveIn, QString::fromUtf8(name), 2),
                                mixer::kControlVolume, QStringLiteral("Volume"));
        backend->AddControl(device, waveIn, mixer::kControlMultiplexer, QStringLiteral("Mux"));
    }
    return backend;
}

// Gives a missing line a name, so the tables can expect "(none)" like any other result and no null
// pointer is followed.
QString NameOf(const CMixerLine* line) { return line == nullptr ? QStringLiteral("(none)") : line->GetName(); }

class GlobalMixers : public ::testing::Test {
protected:
    // The global object outlives the test, so it has to let go of the mixer and the stage here,
    // before the members are destroyed. Clearing may not bring up a message, even when a test has
    // left the Core Audio mode on.
    ~GlobalMixers() override {
        const platform::Reported<int> cleared = Global::Instance().Devices().InitMixers(nullptr, nullptr);
        EXPECT_FALSE(cleared.box.has_value());
    }
    nvtest::CGlobalStateGuard m_guard;
    // Shared with the mixers, so a test can read from it what a line has changed.
    std::shared_ptr<COutputStage> m_stage = std::make_shared<COutputStage>();
};

TEST_F(GlobalMixers, PicksTheMasterSynthesizerAndRecordingLines) {
    struct Case {
        std::vector<const char*> playback, recording;
        const char *master, *synth, *recording_;
    };
    // "Stereo Mix" is preferred to a microphone listed before it, and "Line In" is not taken at
    // all. "Wave" serves as master where no "Master Volume" exists, while a source called just
    // "Volume" does not.
    const Case cases[] = {
        {{"Master Volume", "SW Synth"}, {"Microphone", "Stereo Mix"}, "Master Volume", "SW Synth", "Stereo Mix"},
        {{"Volume", "MIDI"}, {"Microphone"}, "(none)", "MIDI", "Microphone"},
        {{"Wave"}, {"Line In"}, "Wave", "(none)", "(none)"},
        {{"Master Volume"}, {}, "Master Volume", "(none)", "(none)"},
    };
    Global& global = Global::Instance();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.master);
        const platform::Reported<int> result =
            global.Devices().InitMixers(Backend(test.playback, test.recording), m_stage);
        // Success does not depend on every line being found: the cases with "(none)" return 1 as
        // well.
        EXPECT_EQ(result.value, 1);
        EXPECT_FALSE(result.box.has_value());
        EXPECT_EQ(NameOf(global.Devices().MasterLine()), QString::fromUtf8(test.master));
        EXPECT_EQ(NameOf(global.Devices().SynthLine()), QString::fromUtf8(test.synth));
        EXPECT_EQ(NameOf(global.Devices().RecordingLine()), QString::fromUtf8(test.recording_));
    }
}

TEST_F(GlobalMixers, TheCoreAudioModeRoutesEveryLineToTheMasterVolume) {
    Global& global = Global::Instance();
    global.Devices().SetCoreAudioMode(1);
    const platform::Reported<int> result =
        global.Devices().InitMixers(Backend({"Master Volume", "SW Synth"}, {"Stereo Mix"}), m_stage);
    EXPECT_FALSE(result.box.has_value());
    // The first controlled line is the master; no recording line is chosen.
    EXPECT_EQ(NameOf(global.Devices().MasterLine()), QStringLiteral("Speakers"));
    EXPECT_EQ(NameOf(global.Devices().SynthLine()), QStringLiteral("SW Synth"));
    EXPECT_EQ(global.Devices().RecordingLine(), nullptr);
    // The change is made on the synthesizer's line but read back as the system level, which shows
    // that the line has no separate volume in this mode.
    global.Devices().SynthLine()->ApplyVolume(30, 0, true);
    EXPECT_EQ(CSystemVolume(*m_stage).GetVolume(), 30);
    global.Devices().MasterLine()->SetMute(1);
    EXPECT_TRUE(m_stage->IsMuted(COutputStage::kMaster));
}

TEST_F(GlobalMixers, TheCoreAudioModeAsksForARecordingDeviceWhenThereIsNone) {
    Global& global = Global::Instance();
    global.Devices().SetCoreAudioMode(1);
    const platform::Reported<int> result = global.Devices().InitMixers(Backend({"SW Synth"}, {}), m_stage);
    // Has to stop the test, since the box is dereferenced right below.
    ASSERT_TRUE(result.box.has_value());
    EXPECT_EQ(result.box->text, QStringLiteral("录制设备检测失败，请在声音与音频中，启用对应的录制设备!"));
    EXPECT_EQ(result.box->caption, QStringLiteral("注意！"));
    EXPECT_EQ(result.box->buttons, platform::MsgButtons::Ok);
    // Off, the lines keep their own controls and nothing is asked.
    global.Devices().SetCoreAudioMode(0);
    const platform::Reported<int> off = global.Devices().InitMixers(Backend({"SW Synth"}, {}), m_stage);
    EXPECT_FALSE(off.box.has_value());
    global.Devices().SynthLine()->ApplyVolume(30, 0, true);
    // Still the level a new stage starts with: the 30 went to the line's own control.
    EXPECT_EQ(CSystemVolume(*m_stage).GetVolume(), 100);
}

} // namespace

namespace {

// The master volume sliders: a slider stands for its position, or 100 minus it
// when inverted; only in the Core Audio mode do they set the program's master
// level, and every move has the play lists rebuilt.
TEST_F(GlobalMixers, AMasterVolumeSliderSetsTheMasterLevelOnlyInTheCoreAudioMode) {
    // Brings a song along, because moving the slider also has to mark that song's play lists for
    // rebuilding.
    nvtest::CServicesOverSong place;
    CShellServices& services = place.services;
    const CMasterVolume& master = services.MasterVolume();
    const CSystemVolume level(*m_stage);
    EXPECT_TRUE(level.SetVolume(100));
    struct Case {
        int mode;
        int position;
        bool notInverted;
        int percent;
        int levelAfter;
    };
    // Position 30 counts as 100 - 30 = 70 when inverted and as 30 otherwise. The percentage is
    // returned in both modes, but with mode 0 the level stays at the 100 set before the move.
    const Case cases[] = {
        {1, 30, false, 70, 70}, {1, 30, true, 30, 30}, {1, 0, false, 100, 100},
        {0, 30, false, 70, 100}, {0, 55, true, 55, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.position);
        services.Devices().SetCoreAudioMode(c.mode);
        ASSERT_FALSE(services.Devices().InitMixers(Backend({"Master Volume", "SW Synth"}, {"Stereo Mix"}), m_stage)
                         .box.has_value());
        // In the Core Audio mode a round ends with the level at 40, so each one has to start again
        // from 100.
        EXPECT_TRUE(level.SetVolume(100));
        // Cleared first, so that the flag found set below can only come from the slider.
        place.document.Song().ClearPlayListsDirty();
        EXPECT_EQ(master.ApplyMasterVolumeSlider(c.position, c.notInverted), c.percent);
        EXPECT_EQ(level.GetVolume(), c.levelAfter);
        EXPECT_TRUE(place.document.Song().PlayListsDirty());
        // Outside the Core Audio mode reading gives 0 instead of the real level, and setting
        // returns 0 and changes nothing.
        EXPECT_EQ(master.GetSystemVolume(), c.mode == 1 ? c.levelAfter : 0);
        EXPECT_EQ(master.SetSystemVolume(40), c.mode == 1 ? 1 : 0);
        EXPECT_EQ(level.GetVolume(), c.mode == 1 ? 40 : 100);
    }
    // Releases the mixer and the stage from these services while they still exist; the fixture's
    // destructor speaks to the global object.
    EXPECT_FALSE(services.Devices().InitMixers(nullptr, nullptr).box.has_value());
}

} // namespace
