// A song opened in the main frame is played on a JACK server with the dummy
// driver: the whole road from the Open command through the frame's output port
// to a MIDI input of the test, or through the built-in synthesizer to its audio.
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "dialogs/MidiDeviceDlg.h"
#include "fileio/MidiFileWriter.h"
#include "model/MidiTrack.h"
#include "playback/SoftSynth.h"
#include "playback/SystemMidiOutputs.h"
#include "shell/Global.h"
#include "texts/LangTexts.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/JackServerTest.h"
#include "tests/support/TimerStall.h"
#include "tests/support/TrackBuilder.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class FrameJack : public nvtest::CJackServerTest, protected nvtest::CFrameTestPlace {
protected:
    midi::CSystemMidiOutputs m_outputs;

    // A MIDI file of one track playing the keys a sixteenth apart.
    QString MakeMidiFile(const std::vector<int>& keys) {
        const std::filesystem::path path = m_home.Folder() / "scale.mid";
        CMusicScore song;
        song.NewSong();
        for (std::size_t i = 0; i < keys.size(); ++i)
            song.GetTrack(1)->InsertNote(static_cast<int>(i) * 24, nvtest::NoteOnEvent(0, keys[i], 100, 20));
        midi::CMidiFileWriter writer(song);
        EXPECT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
        return QString::fromStdString(path.string());
    }
};

TEST_F(FrameJack, AnOpenedSongPlaysToTheChosenJackPort) {
    const std::vector<int> keys = {60, 62, 64, 65};
    const QString path = MakeMidiFile(keys);
    nvtest::CMidiCatcher catcher;
    ASSERT_TRUE(catcher.Open());
    const int device = nvtest::CMidiCatcher::FindAmong(m_outputs);
    ASSERT_GE(device, 1) << "the catcher's input is listed after the built-in synthesizer";

    CMainFrame frame(Global::Instance(), m_outputs, m_inputs);
    frame.SetFileChooser(&m_files);
    frame.Create();
    ASSERT_TRUE(nvtest::WaitForDevices(frame));
    // The output is chosen as the device dialog does it: close the port and
    // store the new index.
    frame.Devices().CloseMidiOutDevice();
    frame.OutPort().SetDeviceIndex(device);
    m_files.Queue(path);
    frame.OnCommand(commands::kFileOpen);
    frame.OnCommand(commands::kPlayPlay);
    ASSERT_TRUE(catcher.WaitForConnection());

    std::vector<int> heard;
    nvtest::WaitFor([&] {
        heard.clear();
        for (const nvtest::CMidiCatcher::Received& message : catcher.Messages()) {
            if (message.bytes.size() == 3 && (message.bytes[0] & 0xF0) == 0x90 && message.bytes[2] > 0)
                heard.push_back(message.bytes[1]);
        }
        return heard.size() >= keys.size();
    });
    frame.OnCommand(commands::kPlayStop);
    EXPECT_EQ(heard, keys);
    EXPECT_FALSE(frame.OutPort().IsOpen()) << "stopping closes the output";
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The devices command lists the JACK server's MIDI inputs among the outputs and
// reopens the frame's output on the one chosen, which then hears what is played.
TEST_F(FrameJack, TheDevicesCommandReopensTheOutputOnTheChosenJackPort) {
    nvtest::CMidiCatcher catcher;
    ASSERT_TRUE(catcher.Open());
    const int device = nvtest::CMidiCatcher::FindAmong(m_outputs);
    ASSERT_GE(device, 1);
    const QString name = m_outputs.GetNames()[static_cast<std::size_t>(device)];

    CMainFrame frame(Global::Instance(), m_outputs, m_inputs);
    frame.SetFileChooser(&m_files);
    frame.Create();
    ASSERT_TRUE(nvtest::WaitForDevices(frame));
    QString listed;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CMidiDeviceDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* outputs = dialog->findChild<QListWidget*>(QString::number(CMidiDeviceDlg::kOutputListId));
        outputs->setCurrentRow(device);
        listed = outputs->currentItem()->text();
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    frame.OnCommand(commands::kSettingMidiDevices);
    EXPECT_EQ(listed, name);
    ASSERT_TRUE(frame.OutPort().IsOpen());
    EXPECT_EQ(frame.OutPort().GetID(), device);
    ASSERT_TRUE(catcher.WaitForConnection());
    frame.OutPort().SendShortMsg(0x90 | 61 << 8 | 100 << 16, 1, 0);
    EXPECT_TRUE(nvtest::WaitFor([&] {
        for (const nvtest::CMidiCatcher::Received& message : catcher.Messages()) {
            if (message.bytes == std::vector<unsigned char>{0x90, 61, 100})
                return true;
        }
        return false;
    }));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// With the settings as they come, the song sounds through the built-in
// synthesizer, whose audio reaches the JACK server.
TEST_F(FrameJack, ASongSoundsThroughTheBuiltInSynthesizer) {
    if (midi::CSoftSynth::FindSoundFont().empty())
        GTEST_SKIP() << "no General MIDI sound font is installed";
    const QString path = MakeMidiFile({60, 64, 67, 72});
    nvtest::CAudioCatcher ears;
    ASSERT_TRUE(ears.Open());

    CMainFrame frame(Global::Instance(), m_outputs, m_inputs);
    frame.SetFileChooser(&m_files);
    frame.Create();
    ASSERT_TRUE(nvtest::WaitForDevices(frame));
    m_files.Queue(path);
    frame.OnCommand(commands::kFileOpen);
    frame.OnCommand(commands::kPlayPlay);
    ASSERT_EQ(frame.OutPort().GetID(), 0) << "the built-in synthesizer is the first output";
    ASSERT_GT(ears.ConnectToPlayers(), 0) << "the synthesizer plays into the JACK server";
    EXPECT_TRUE(nvtest::WaitFor([&] { return ears.Peak() > 0.01f; })) << "loudest sample " << ears.Peak();
    frame.OnCommand(commands::kPlayStop);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The program's own JACK client counts the notes it could write only after their
// frame: while that happens the status bar warns that the output falls behind.
TEST_F(FrameJack, TheStatusBarWarnsWhileTheOutputFallsBehind) {
    const QString behind = QStringLiteral("Output falling behind");
    std::vector<int> keys;
    for (int i = 0; i < 32; ++i)
        keys.push_back(48 + i);
    const QString path = MakeMidiFile(keys);
    nvtest::CMidiCatcher catcher;
    ASSERT_TRUE(catcher.Open());
    const int device = nvtest::CMidiCatcher::FindAmong(m_outputs, nvtest::CMidiCatcher::Path::kJackPrefixed);
    ASSERT_GE(device, 1);

    CMainFrame frame(Global::Instance(), m_outputs, m_inputs);
    frame.SetFileChooser(&m_files);
    frame.Create();
    ASSERT_TRUE(nvtest::WaitForDevices(frame));
    const std::int32_t language = g_LangTexts().GetLanguage();
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    frame.Devices().CloseMidiOutDevice();
    frame.OutPort().SetDeviceIndex(device);
    m_files.Queue(path);
    frame.OnCommand(commands::kFileOpen);
    // The timer thread stops a beat in until the server has run 300 ms past the
    // output's clock then: far longer than the output's look-ahead.
    nvtest::CTimerStall stall(96, [&] { catcher.WaitPastOutputClock(frame.OutPort(), 300000000); });
    frame.Engine().Clock().GetTimer().AddListener(&stall);
    frame.OnCommand(commands::kPlayPlay);
    EXPECT_TRUE(nvtest::WaitFor([&] { return frame.Devices().PlayStatusText().endsWith(behind); }))
        << frame.Devices().PlayStatusText().toStdString();
    frame.OnCommand(commands::kPlayStop);
    frame.Engine().Clock().GetTimer().RemoveListener(&stall);
    EXPECT_FALSE(frame.Devices().PlayStatusText().contains(behind)) << "stopped, nothing falls behind";
    EXPECT_TRUE(m_boxes.Shown().empty());
    g_LangTexts().SetLanguage(language);
}

} // namespace
