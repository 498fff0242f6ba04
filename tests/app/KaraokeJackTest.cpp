// The karaoke panel on a JACK server with the dummy driver: a song played by
// the built-in synthesizer is captured from "Stereo Mix" into an MP3 file,
// which libmpg123 reads back; on a server at the recording's rate alone, and on
// one at 48 kHz with a PulseAudio server of the desktop beside it.
#include "app/MainFrame.h"
#include "audio/capture/CaptureDevices.h"
#include "audio/capture/Mp3Recorder.h"
#include "commands/CommandIds.h"
#include "dialogs/KalaokCtrlDlg.h"
#include "playback/DSound.h"
#include "playback/JackSession.h"
#include "playback/RtAudioWaveSystem.h"
#include "playback/SoftSynth.h"
#include "playback/SystemMidiOutputs.h"
#include "playback/WaveDevice.h"
#include "playback/mixer/OutputStage.h"
#include "playback/mixer/OutputStageMixer.h"
#include "shell/Global.h"

#include "tests/app/FrameTestBench.h"
#include "tests/audio/capture/Mp3Readback.h"
#include "tests/support/GeneratedSong.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/JackServerTest.h"
#include "tests/support/PulseServer.h"
#include "tests/support/SharedPainter.h"

#include <QAbstractButton>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The sound servers the program finds.
struct Servers {
    const char* name;
    int jackRate;
    bool pulseAudio; // a PulseAudio server runs beside JACK
};

void PrintTo(const Servers& servers, std::ostream* out) { *out << servers.name; }

class KaraokeJack : public nvtest::CJackServerTest,
                    public ::testing::WithParamInterface<Servers>,
                    protected nvtest::CFrameTestPlace {
protected:
    using Dlg = CKalaokCtrlDlg;

    KaraokeJack() : CJackServerTest(GetParam().jackRate) {}
    ~KaraokeJack() override { static_cast<void>(Global::Instance().Devices().InitMixers(nullptr, nullptr)); }

    void SetUp() override {
        CJackServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure() || !GetParam().pulseAudio)
            return;
        const std::string pulseAudio = nvtest::FindPulseAudio();
        if (pulseAudio.empty())
            GTEST_SKIP() << "pulseaudio is not installed (package pulseaudio); scripts/deps.sh installs it";
        ASSERT_TRUE(m_pulse.Start(pulseAudio)) << "the PulseAudio server with the null sink did not start";
    }

    // The PulseAudio server's address goes back to what it was once the test's server has gone.
    nvtest::CEnvironmentScope m_pulseServer{"PULSE_SERVER", qgetenv("PULSE_SERVER")};
    nvtest::CPulseServer m_pulse;
    midi::CSystemMidiOutputs m_outputs;
};

TEST_P(KaraokeJack, TheSongPlayedWhileRecordingIsSavedAsAnMp3OfWhatWasHeard) {
    if (midi::CSoftSynth::FindSoundFont().empty())
        GTEST_SKIP() << "no General MIDI sound font is installed";
    const fs::path song = m_home.Folder() / "generated.mid";
    ASSERT_TRUE(nvtest::WriteGeneratedMidiFile(song, 2, 16, nvtest::Density::kTypical));

    // The capture devices, "Stereo Mix" among them, as the program lists them
    // for its mixer's recording lines: through JACK and PulseAudio.
    const auto waves = std::make_shared<mmsys::CRtAudioWaveSystem>(std::make_shared<midi::CJackSession>("nvkaraoke"),
                                                                   std::make_shared<CDSoundDll>());
    const std::vector<QString> names = CWaveInDeviceList(*waves).GetNames();
    ASSERT_NE(std::find(names.begin(), names.end(), QStringLiteral("Stereo Mix")), names.end());
    const auto stage = std::make_shared<COutputStage>();
    static_cast<void>(
        Global::Instance().Devices().InitMixers(std::make_unique<mixer::COutputStageMixer>(stage, names), stage));

    CMainFrame frame(Global::Instance(), nvtest::SharedPainter(), m_outputs, m_inputs);
    frame.SetFileChooser(&m_files);
    frame.Create();
    ASSERT_TRUE(nvtest::WaitForDevices(frame));
    frame.Karaoke().SetWaveSystem(waves);
    m_files.Queue(QString::fromStdString(song.string()));
    frame.OnCommand(commands::kFileOpen);
    ASSERT_GT(frame.Document().Song().GetTrackCount(), 1);

    frame.OnCommand(commands::kKaraokeControl);
    Dlg& panel = *frame.Karaoke().Pane();
    ASSERT_NE(panel.RecordingLine(), nullptr);
    EXPECT_EQ(panel.RecordingLine()->GetName(), QStringLiteral("Stereo Mix")) << "chosen by itself";
    ASSERT_NE(frame.Karaoke().Recorder().GetChosenDevice(), nullptr);
    EXPECT_EQ(frame.Karaoke().Recorder().GetChosenDevice()->GetName(), QStringLiteral("Stereo Mix"));

    const auto button = [&panel](int id) { return panel.findChild<QAbstractButton*>(QString::number(id)); };
    ASSERT_TRUE(button(Dlg::kSyncStart)->isChecked());
    ASSERT_TRUE(button(Dlg::kSyncStop)->isChecked());
    button(Dlg::kStart)->click();
    ASSERT_TRUE(panel.IsRecording()) << ::testing::PrintToString(m_boxes.Shown());
    EXPECT_TRUE(frame.Engine().IsPlaying());
    ASSERT_EQ(frame.Engine().OutPort().GetID(), 0) << "the built-in synthesizer is the first output";
    // The clock counts the seconds of the recording.
    ASSERT_TRUE(nvtest::WaitFor([&panel] { return panel.GetElapsed() >= 3; }));

    const fs::path target = m_home.Folder() / "heard.mp3";
    m_files.Queue(QString::fromStdString(target.string()));
    button(Dlg::kStop)->click();
    EXPECT_FALSE(panel.IsRecording());
    EXPECT_FALSE(frame.Engine().IsPlaying());
    EXPECT_TRUE(m_boxes.Shown().empty()) << ::testing::PrintToString(m_boxes.Shown());
    ASSERT_TRUE(fs::is_regular_file(target));
    EXPECT_TRUE(frame.Karaoke().Recorder().GetTemporaryFile().empty()) << "the temporary file went";

    const nvtest::Mp3Readback sound = nvtest::ReadMp3(target);
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.rate, 44100);
    ASSERT_EQ(sound.channels, 2);
    const double seconds = static_cast<double>(sound.Frames()) / 44100.0;
    // About the 3 seconds the clock counted; a busy machine may start the
    // capture late or stop it late by a little.
    EXPECT_GT(seconds, 2.0);
    EXPECT_LT(seconds, 8.0);
    int peaks[2] = {0, 0};
    for (std::size_t i = 0; i < sound.Frames(); ++i) {
        for (int c = 0; c < 2; ++c)
            peaks[c] = std::max(peaks[c], std::abs(int{sound.samples[2 * i + static_cast<std::size_t>(c)]}));
    }
    EXPECT_GT(peaks[0], 300) << "the song is heard on the left";
    EXPECT_GT(peaks[1], 300) << "and on the right";
}

INSTANTIATE_TEST_SUITE_P(Servers, KaraokeJack,
                         ::testing::Values(Servers{"JackAlone", nvtest::CJackServerTest::kSampleRate, false},
                                           Servers{"Jack48kBesidePulseAudio", 48000, true}),
                         [](const ::testing::TestParamInfo<Servers>& info) { return std::string(info.param.name); });

} // namespace
