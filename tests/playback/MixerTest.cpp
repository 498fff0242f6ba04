// The mixer model over a table of named lines: finding the lines, the slider
// arithmetic of volume and balance, the recording multiplexer and the
// notifications, and what the model does when the backend fails.
#include "playback/mixer/Mixer.h"
#include "playback/mixer/OutputStage.h"
#include "playback/mixer/TableMixerBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using mixer::CTableMixerBackend;

// A playback destination "Speakers" (stereo, volume and mute) with the named
// stereo sources, each with a volume, and a recording destination whose only
// control is a multiplexer over the named recording sources.
struct MixerSetup {
    // Each name becomes one source line with one volume control, in this order. The speakers come
    // first among the controlled lines, so entry n here is PlaybackLine(n + 1).
    std::vector<const char*> playback;
    // Left empty, no recording destination is added at all and the model has no recording device.
    std::vector<const char*> recording;
};

// Build fills a table backend and hands it to m_mixers. The tests then work through the lines that
// m_mixers gives out, and reach behind them with m_table to make single controls fail. Line
// indices and control ids both follow from the order of the calls in Build, and several tests rely
// on them.
class MixerModel : public ::testing::Test {
protected:
    void Build(const MixerSetup& setup) {
        auto backend = std::make_unique<CTableMixerBackend>();
        // The plain pointer has to be taken before Init receives the backend. Moving the
        // unique_ptr empties it but leaves the object at its address, so m_table still points at
        // the table the model is using.
        m_table = backend.get();
        const int device = backend->AddDevice(QStringLiteral("Test Mixer"));
        const int speakers = backend->AddDestination(device, QStringLiteral("Speakers"), mixer::kDestinationSpeakers, 2);
        // The starting level 30000 belongs to the speakers alone. The sources' volumes are added
        // without a value and read 0 until a test sets them.
        backend->AddControl(device, speakers, mixer::kControlVolume, QStringLiteral("Volume"), 30000);
        // This is the second control added, and tests name it by the bare id 2, both in
        // notifications and in SetFailing. A control added before it would shift that id.
        backend->AddControl(device, speakers, mixer::kControlMute, QStringLiteral("Mute"));
        for (const char* name : setup.playback) {
            const int line = backend->AddSource(device, speakers, QString::fromUtf8(name), 2);
            m_volumes.push_back(backend->AddControl(device, line, mixer::kControlVolume, QStringLiteral("Volume")));
        }
        if (!setup.recording.empty()) {
            const int waveIn = backend->AddDestination(device, QStringLiteral("Recording"), mixer::kDestinationWaveIn, 2);
            for (const char* name : setup.recording) {
                const int line = backend->AddSource(device, waveIn, QString::fromUtf8(name), 2);
                backend->AddControl(device, line, mixer::kControlVolume, QStringLiteral("Volume"));
            }
            // The recording destination gets no volume or mute of its own, which keeps it out of
            // the controlled lines. Recording sources therefore count from 0, while playback
            // sources count from 1.
            m_multiplexer = backend->AddControl(device, waveIn, mixer::kControlMultiplexer, QStringLiteral("Mux"));
        }
        m_devices = m_mixers.Init(std::move(backend));
    }
    // Index 0 is the speakers and 1 the first source, as long as both have a readable control.
    CMixerLine* PlaybackLine(int index) { return m_mixers.Playback().ControlledLines().At(index); }
    // Looks the line up by name, so a test doesn't depend on the order of the recording sources.
    // The index found goes straight to At, so the name must be one that was given to Build.
    CMixerLine* RecordingLine(const char* name) {
        const CMixerLines& lines = m_mixers.Recording().ControlledLines();
        return lines.At(lines.FindByName(QString::fromUtf8(name)));
    }
    // The line holds a selector that decides which channel the next read or write means. This
    // leaves the line on the channel it read, so it has to be called once for each side.
    static std::int32_t Channel(CMixerLine& line, int selector) {
        line.SetSelector(selector);
        return line.GetChannelValue();
    }
    // Writes each side through the selector and so leaves the right channel selected.
    static void SetChannels(CMixerLine& line, std::int32_t left, std::int32_t right) {
        line.SetSelector(CMixerLine::kLeft);
        line.SetChannelValue(left);
        line.SetSelector(CMixerLine::kRight);
        line.SetChannelValue(right);
    }

    CMixers m_mixers;
    CTableMixerBackend* m_table = nullptr;
    // Control ids of the playback sources' volumes, in the order of the names. The speakers' own
    // volume is not among them, so m_volumes[0] belongs to PlaybackLine(1).
    std::vector<int> m_volumes;
    // Stays 0 when Build gets no recording names.
    int m_multiplexer = 0;
    int m_devices = 0;
};

TEST_F(MixerModel, FindersTryTheirNamesInOrder) {
    struct Case {
        std::vector<const char*> names;
        // Indices into the controlled lines, -1 for not found. The order of the names decides, not
        // the order of the lines: with "Wave" at 1 and "主音量" at 2 the master is 2. One line may
        // answer two finders, as "Wave In" at 2 is both master and stereo mix.
        int master, synth, stereoMix, microphone;
    };
    // Index 0 is the destination "Speakers", so the sources start at 1.
    const Case cases[] = {
        {{"Master Volume", "SW Synth"}, 1, 2, -1, -1},
        {{"Volume", "CD"}, -1, -1, -1, -1},
        {{"Volume", "Wave"}, 2, -1, -1, -1},
        {{"Wave", "主音量"}, 2, -1, -1, -1},
        {{"MIDI", "Synth"}, -1, 1, -1, -1},
        {{"master"}, -1, -1, -1, -1},
        {{"Microphone", "Stereo Mix"}, -1, -1, 2, 1},
        {{"麦克风", "Wave In"}, 2, -1, 2, 1},
    };
    for (const Case& test : cases) {
        // A model local to the loop keeps the lines of one case from being seen by the next.
        CMixers mixers;
        auto backend = std::make_unique<CTableMixerBackend>();
        const int device = backend->AddDevice(QStringLiteral("Mixer"));
        const int speakers = backend->AddDestination(device, QStringLiteral("Speakers"), mixer::kDestinationSpeakers, 2);
        backend->AddControl(device, speakers, mixer::kControlVolume, QStringLiteral("Volume"));
        for (const char* name : test.names) {
            const int line = backend->AddSource(device, speakers, QString::fromUtf8(name), 2);
            backend->AddControl(device, line, mixer::kControlVolume, QStringLiteral("Volume"));
        }
        mixers.Init(std::move(backend));
        const CMixerLines& lines = mixers.Playback().ControlledLines();
        SCOPED_TRACE(test.names.front());
        EXPECT_EQ(lines.FindMasterVolume(), test.master);
        EXPECT_EQ(lines.FindSynth(), test.synth);
        EXPECT_EQ(lines.FindStereoMix(), test.stereoMix);
        EXPECT_EQ(lines.FindMicrophone(), test.microphone);
    }
}

TEST_F(MixerModel, StereoMixIsTakenBeforeTheMicrophone) {
    // The microphone is added first, so a finder that settled for it before trying the stereo mix
    // names would return the wrong line.
    Build({{"Master Volume"}, {"Microphone", "Stereo Mix"}});
    const CMixerLines& lines = m_mixers.Recording().ControlledLines();
    // The index is used in At right below, so a missing line has to end the test here.
    ASSERT_NE(lines.FindStereoMix(), -1);
    EXPECT_EQ(lines.At(lines.FindStereoMix())->GetName(), QStringLiteral("Stereo Mix"));
    EXPECT_EQ(lines.At(lines.FindMicrophone())->GetName(), QStringLiteral("Microphone"));
}

TEST_F(MixerModel, ADestinationWithOnlyAMultiplexerIsNoControlledLine) {
    // The playback side is checked too: the speakers have a volume and a mute, so that destination
    // is in the list with its source, while "Recording" shows up in AllLines alone.
    Build({{"SW Synth"}, {"Microphone", "Line In"}});
    EXPECT_EQ(m_devices, 1);
    EXPECT_TRUE(m_mixers.HasRecordingDevice());
    EXPECT_EQ(m_mixers.Recording().AllLines().Names(),
              (std::vector<QString>{QStringLiteral("Recording"), QStringLiteral("Microphone"), QStringLiteral("Line In")}));
    EXPECT_EQ(m_mixers.Recording().ControlledLines().Names(),
              (std::vector<QString>{QStringLiteral("Microphone"), QStringLiteral("Line In")}));
    EXPECT_EQ(m_mixers.Playback().ControlledLines().Names(),
              (std::vector<QString>{QStringLiteral("Speakers"), QStringLiteral("SW Synth")}));
}

TEST_F(MixerModel, WithoutARecordingDestinationThereIsNoRecordingDevice) {
    Build({{"SW Synth"}, {}});
    EXPECT_FALSE(m_mixers.HasRecordingDevice());
    EXPECT_EQ(m_mixers.Recording().ControlledLines().Count(), 0);
    // The two are the speakers and the synthesizer's line; a missing recording side takes nothing
    // from playback.
    EXPECT_EQ(m_mixers.Playback().ControlledLines().Count(), 2);
}

TEST_F(MixerModel, ABackendWithoutDevicesLeavesNothingOfTheLastOne) {
    Build({{"SW Synth"}, {"Microphone"}});
    for (int round = 0; round < 2; ++round) {
        // Round 0 passes no backend at all, round 1 one without devices. Both have to return 0 and
        // leave the model empty. Round 1 starts from what round 0 left, so it also shows that an
        // emptied model can be initialised again.
        EXPECT_EQ(m_mixers.Init(round == 0 ? nullptr : std::make_unique<CTableMixerBackend>()), 0);
        EXPECT_EQ(m_mixers.Devices().Count(), 0);
        EXPECT_FALSE(m_mixers.HasRecordingDevice());
        EXPECT_EQ(m_mixers.Playback().AllLines().Count(), 0);
        EXPECT_EQ(m_mixers.Recording().ControlledLines().Count(), 0);
        EXPECT_EQ(m_mixers.Playback().GetHandle(), 0);
    }
}

TEST_F(MixerModel, SlidersShowTheLouderChannelAndTheBalance) {
    Build({{"SW Synth"}, {}});
    struct Case {
        std::int32_t left, right;
        // The balance is the share the quieter channel lacks, on a scale of 320, negative when the
        // left is louder. For 40000 and 20000 half is missing, 320 * (1 - 20000 / 40000) = 160,
        // and the louder left makes it -160. With one side at 0 it reaches the end of the scale.
        int balance;
        // Both come from the louder channel: 40000 * 100 / 65535 is 61.04, cut to 61. The vertical
        // slider counts from the top, so it shows 100 - 61 = 39.
        int direct, vertical;
    };
    const Case cases[] = {
        {40000, 20000, -160, 61, 39},
        {20000, 40000, 160, 61, 39},
        {0, 65535, 320, 100, 0},
        {65535, 0, -320, 100, 0},
    };
    CMixerLine& line = *PlaybackLine(1);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.left);
        SetChannels(line, test.left, test.right);
        const SliderSetting balance = line.BalanceSlider();
        EXPECT_TRUE(balance.enabled);
        EXPECT_EQ(balance.minimum, -320);
        EXPECT_EQ(balance.maximum, 320);
        EXPECT_EQ(balance.position, test.balance);
        const SliderSetting direct = line.VolumeSlider(true);
        EXPECT_TRUE(direct.enabled);
        EXPECT_EQ(direct.minimum, 0);
        EXPECT_EQ(direct.maximum, 100);
        EXPECT_EQ(direct.position, test.direct);
        EXPECT_EQ(line.VolumeSlider(false).position, test.vertical);
    }
    // Equal channels leave the balance where it is.
    SetChannels(line, 30000, 30000);
    // The position is an empty optional here, which differs from 0: a 0 would tell the caller to
    // centre the slider.
    EXPECT_FALSE(line.BalanceSlider().position.has_value());
}

TEST_F(MixerModel, TheVolumeSliderSetsTheLouderSideAndLowersTheOtherByTheBalance) {
    Build({{"SW Synth"}, {}});
    struct Case {
        // The position is a percentage of 65535 and goes to the louder side, cut to a whole
        // number: 50 gives 32767. The balance takes its share of 320 from the other side: 160
        // leaves half of 32767, which is 16383, on the left, and -160 does the same on the right.
        int position, balance;
        // When false the position counts from the top: 30 means 70 percent, and 65535 * 0.7 cut
        // down is 45874.
        bool direct;
        std::int32_t left, right;
    };
    const Case cases[] = {
        {50, 160, true, 16383, 32767},
        {50, -160, true, 32767, 16383},
        {50, 0, true, 32767, 32767},
        {100, 320, true, 0, 65535},
        {30, 0, false, 45874, 45874},
        {0, -100, true, 0, 0},
    };
    CMixerLine& line = *PlaybackLine(1);
    for (const Case& test : cases) {
        // Folds position and balance into one number that differs for each case, as the position
        // alone would not: 50 with -160 shows as 49840.
        SCOPED_TRACE(test.position * 1000 + test.balance);
        // No case expects 1 and 2, so a channel that ApplyVolume failed to write can't pass by
        // keeping an earlier case's value.
        SetChannels(line, 1, 2);
        line.ApplyVolume(test.position, test.balance, test.direct);
        EXPECT_EQ(Channel(line, CMixerLine::kLeft), test.left);
        EXPECT_EQ(Channel(line, CMixerLine::kRight), test.right);
    }
}

TEST_F(MixerModel, TheBalanceSliderKeepsTheLouderChannelsVolume) {
    Build({{"SW Synth"}, {}});
    CMixerLine& line = *PlaybackLine(1);
    SetChannels(line, 20000, 40000);
    // The louder channel, 40000, is the volume to keep, and the left gets (320 - 160) / 320 of it.
    // That is the 20000 it already had, so reading a balance and applying it again changes
    // nothing.
    line.ApplyBalance(160);
    EXPECT_EQ(Channel(line, CMixerLine::kLeft), 20000);
    EXPECT_EQ(Channel(line, CMixerLine::kRight), 40000);
    // The louder value changes sides: the left rises from 20000 to 40000 and the right falls to 0.
    // The louder level must be taken from both channels before either is written.
    line.ApplyBalance(-320);
    EXPECT_EQ(Channel(line, CMixerLine::kLeft), 40000);
    EXPECT_EQ(Channel(line, CMixerLine::kRight), 0);
}

TEST_F(MixerModel, AMonoLineHasNoBalanceAndSetsEveryChannel) {
    auto backend = std::make_unique<CTableMixerBackend>();
    const int device = backend->AddDevice(QStringLiteral("Mono"));
    const int speakers = backend->AddDestination(device, QStringLiteral("Master"), mixer::kDestinationSpeakers, 1);
    backend->AddControl(device, speakers, mixer::kControlVolume, QStringLiteral("Volume"), 40000);
    // This source has a mute but no volume. The mute is enough to make it a controlled line, which
    // is why PlaybackLine(1) finds it.
    const int quiet = backend->AddSource(device, speakers, QStringLiteral("Wave"), 1);
    backend->AddControl(device, quiet, mixer::kControlMute, QStringLiteral("Mute"));
    m_mixers.Init(std::move(backend));
    CMixerLine& master = *PlaybackLine(0);
    const SliderSetting balance = master.BalanceSlider();
    EXPECT_FALSE(balance.enabled);
    // A mono line gives a definite 0, unlike a stereo line with equal channels, which gives no
    // position.
    EXPECT_EQ(balance.position, 0);
    // The balance of 200 has no second channel to lower and is ignored: 25 percent of 65535 is
    // 16383.75, cut to 16383.
    master.ApplyVolume(25, 200, true);
    EXPECT_EQ(master.GetVolume(), 16383);
    master.ApplyBalance(100);
    EXPECT_EQ(master.GetVolume(), 16383);
    // A line without a volume control shows a disabled volume slider.
    CMixerLine& wave = *PlaybackLine(1);
    // The -1 keeps a line without a volume apart from one turned down to 0.
    EXPECT_EQ(wave.GetVolume(), -1);
    EXPECT_FALSE(wave.VolumeSlider(true).enabled);
}

TEST_F(MixerModel, MuteFollowsTheMuteControlAndIsToldAsAControlChange) {
    Build({{"SW Synth"}, {}});
    std::vector<int> told;
    // A lambda connected without a context object is called directly by the signal, so told is
    // filled by the time SetMute returns. It lives as long as the test body, while m_mixers lives
    // longer, so controls are changed within the body alone.
    QObject::connect(&m_mixers, &CMixers::ControlChanged, [&told](int id) { told.push_back(id); });
    CMixerLine& speakers = *PlaybackLine(0);
    EXPECT_EQ(speakers.GetMute(), 0);
    speakers.SetMute(1);
    EXPECT_EQ(speakers.GetMute(), 1);
    // One change gives one notice, and it carries the id of the control, here the speakers' mute,
    // not the id of the line.
    EXPECT_EQ(told, std::vector<int>{2});
    // The synthesizer's line has no mute control: nothing to set.
    PlaybackLine(1)->SetMute(1);
    EXPECT_EQ(PlaybackLine(1)->GetMute(), 0);
    // The size is still that of the speakers' change: a call that finds no control sends no notice
    // either.
    EXPECT_EQ(told.size(), 1U);
}

TEST_F(MixerModel, TheMultiplexerSelectsTheRecordingSourceAndTellsEveryLine) {
    Build({{"SW Synth"}, {"Microphone", "Stereo Mix", "Line In"}});
    std::vector<int> lines;
    QObject::connect(&m_mixers, &CMixers::LineChanged, [&lines](int id) { lines.push_back(id); });
    CMixerLine& microphone = *RecordingLine("Microphone");
    CMixerLine& stereoMix = *RecordingLine("Stereo Mix");
    // Nothing has been selected yet, and the multiplexer starts on the first source.
    EXPECT_EQ(microphone.IsRecordingSource(), 1);
    EXPECT_EQ(stereoMix.IsRecordingSource(), 0);
    stereoMix.SelectAsRecordingSource(1);
    EXPECT_EQ(microphone.IsRecordingSource(), 0);
    EXPECT_EQ(stereoMix.IsRecordingSource(), 1);
    // Three notices for three recording sources, and each carries the id of the line now chosen,
    // not that of the line it is meant for.
    EXPECT_EQ(lines, std::vector<int>(3, stereoMix.GetLineId()));
    // Clearing selects nothing else: it only tells the first line.
    lines.clear();
    stereoMix.SelectAsRecordingSource(0);
    EXPECT_EQ(stereoMix.IsRecordingSource(), 1);
    EXPECT_EQ(lines, std::vector<int>{microphone.GetLineId()});
    // A playback line is no recording source.
    EXPECT_EQ(PlaybackLine(1)->IsRecordingSource(), 0);
}

TEST_F(MixerModel, FailingControlsGiveFallbacksAndChangeNothing) {
    Build({{"SW Synth"}, {"Microphone", "Stereo Mix"}});
    CMixerLine& synth = *PlaybackLine(1);
    SetChannels(synth, 40000, 20000);
    // The device is 0, the one Build added. From here reads and writes of the synthesizer's volume
    // fail until the flag is cleared.
    m_table->SetFailing(0, m_volumes[0], true);
    EXPECT_EQ(Channel(synth, CMixerLine::kLeft), 0);
    // Had this gone through, both channels would be 6553. The old 40000 and 20000, read once the
    // control works again, show that nothing was written.
    synth.ApplyVolume(10, 0, true);
    m_table->SetFailing(0, m_volumes[0], false);
    EXPECT_EQ(Channel(synth, CMixerLine::kLeft), 40000);
    EXPECT_EQ(Channel(synth, CMixerLine::kRight), 20000);

    CMixerLine& speakers = *PlaybackLine(0);
    m_table->SetFailing(0, 2, true);
    speakers.SetMute(1);
    // The fallback for an unreadable mute is 0, the same as an unmuted line, so this check alone
    // can't tell whether SetMute got through. The read after clearing the failure settles it.
    EXPECT_EQ(speakers.GetMute(), 0);
    m_table->SetFailing(0, 2, false);
    EXPECT_EQ(speakers.GetMute(), 0);

    CMixerLine& stereoMix = *RecordingLine("Stereo Mix");
    m_table->SetFailing(0, m_multiplexer, true);
    stereoMix.SelectAsRecordingSource(1);
    // A multiplexer that can't be read makes no line the recording source. The microphone, chosen
    // from the start, shows up again once it can be read.
    EXPECT_EQ(stereoMix.IsRecordingSource(), 0);
    m_table->SetFailing(0, m_multiplexer, false);
    EXPECT_EQ(RecordingLine("Microphone")->IsRecordingSource(), 1);
}

TEST_F(MixerModel, ALineWhoseControlsCannotBeReadKeepsNone) {
    auto backend = std::make_unique<CTableMixerBackend>();
    const int device = backend->AddDevice(QStringLiteral("Mixer"));
    const int speakers = backend->AddDestination(device, QStringLiteral("Speakers"), mixer::kDestinationSpeakers, 2);
    // The failure is set before Init, so it strikes while the model collects the lines' controls
    // and not on a later read or write.
    backend->SetFailing(device, backend->AddControl(device, speakers, mixer::kControlVolume, QStringLiteral("V")), true);
    const int synth = backend->AddSource(device, speakers, QStringLiteral("SW Synth"), 2);
    backend->AddControl(device, synth, mixer::kControlVolume, QStringLiteral("Volume"));
    m_mixers.Init(std::move(backend));
    EXPECT_EQ(m_mixers.Playback().AllLines().Count(), 2);
    // The speakers stay in AllLines but drop out of the controlled ones, which moves the
    // synthesizer to index 0. Controlled indices thus depend on what could be read during Init.
    EXPECT_EQ(m_mixers.Playback().ControlledLines().Names(), std::vector<QString>{QStringLiteral("SW Synth")});
}

TEST_F(MixerModel, WithTheSystemVolumeEveryLineUsesTheMasterLevel) {
    Build({{"SW Synth"}, {}});
    // Each CSystemVolume made below works on this one stage, so a level set through a line can be
    // read back through another object. The model gives up its system volume before the stage goes
    // out of scope.
    COutputStage stage;
    m_mixers.SetSystemVolume(CSystemVolume(stage));
    CMixerLine& synth = *PlaybackLine(1);
    // The line now counts in percent, so position 40 is stored and shown as 40 with no scaling
    // from 65535.
    EXPECT_EQ(synth.GetVolumeMax(), 100);
    EXPECT_EQ(synth.GetVolumeMin(), 0);
    synth.ApplyVolume(40, 0, true);
    EXPECT_EQ(CSystemVolume(stage).GetVolume(), 40);
    EXPECT_EQ(synth.VolumeSlider(true).position, 40);
    synth.SetMute(1);
    EXPECT_TRUE(stage.IsMuted(COutputStage::kMaster));
    // The mute was set on the synthesizer's line but is the master's, so the speakers' line
    // reports it as well.
    EXPECT_EQ(PlaybackLine(0)->GetMute(), 1);
    // The lines' own controls were not touched.
    m_mixers.SetSystemVolume(std::nullopt);
    // With the system volume gone, the line reads its own control again, still at the 0 it was
    // built with and not at 40.
    EXPECT_EQ(synth.GetVolume(), 0);
    EXPECT_EQ(PlaybackLine(0)->GetMute(), 0);
}

TEST(MixerDetails, FindersTakeTheLastMatch) {
    CMixerDetails details;
    details.Add(CMixerDetail{{}, QStringLiteral("A"), 0, 4, 0, 1});
    details.Add(CMixerDetail{{}, QStringLiteral("B"), 1, 7, 1, 0});
    details.Add(CMixerDetail{{}, QStringLiteral("A"), 1, 1, 0, 1});
    // "A" stands at 0 and 2, and the later one wins.
    EXPECT_EQ(details.FindByName(QStringLiteral("A")), 2);
    EXPECT_EQ(details.FindById(1), 2);
    EXPECT_EQ(details.FindById(5), -1);
    // The number and the name must both match for an entry to go. The last "A" is removed and the
    // first stays in its place.
    details.Remove(1, QStringLiteral("A"));
    EXPECT_EQ(details.Names(), (std::vector<QString>{QStringLiteral("A"), QStringLiteral("B")}));
    // There is a "B", but not under 0, so nothing is removed and the count stays 2.
    details.Remove(0, QStringLiteral("B"));
    EXPECT_EQ(details.Count(), 2);
}

TEST(MixerErrorText, ByCallKindAndCode) {
    struct Case {
        // The kind picks the group of messages and the code is looked up inside it, so one code
        // can mean different things: 2 has a text under kind 6 but none under 8. An unlisted code
        // or an unknown kind such as -1 gives an empty string.
        int kind, code;
        const char* text;
    };
    const Case cases[] = {
        {0, 32, "Attempted to open with an unsupported waveform-audio format."},
        {3, 5, ""},
        {13, 33, "There are still buffers in the queue."},
        {6, 2, "The uMxId parameter specifies an invalid device identifier."},
        {8, 5, "Specified device handle is invalid."},
        {8, 2, ""},
        {12, 1025, "The control reference is invalid."},
        {14, 1000, "Device Not Found."},
        {14, 2, ""},
        {15, 2, ""},
        {-1, 2, ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(GetMixerErrorText(test.kind, test.code), QString::fromLatin1(test.text)) << test.kind << " " << test.code;
}

} // namespace
