// A song opened in the main frame is played on a JACK server with the dummy
// driver: the whole road from the Open command through the frame's output port
// to a MIDI input of the test, or through the built-in synthesizer to its audio.
#include "app/ChildFrame.h"
#include "model/SongBuilder.h"
#include "app/FrameWindows.h"
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "dialogs/MidiDeviceDlg.h"
#include "editing/LineEventsModel.h"
#include "fileio/MidiFileWriter.h"
#include "model/MidiTrack.h"
#include "playback/SoftSynth.h"
#include "playback/SystemMidiOutputs.h"
#include "shell/Global.h"
#include "shell/WorkState.h"
#include "texts/LangTexts.h"
#include "views/LineEventsDlg.h"
#include "views/LineEventsViewCtrl.h"
#include "views/PianoRollDlg.h"
#include "views/ScrollFormView.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/JackServerTest.h"
#include "tests/support/TimerStall.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/SharedPainter.h"

#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace {

class FrameJack : public nvtest::CJackServerTest, protected nvtest::CFrameTestPlace {
protected:
    midi::CSystemMidiOutputs m_outputs;

    // A MIDI file of one track playing the keys a sixteenth apart.
    QString MakeMidiFile(const std::vector<int>& keys) {
        const std::filesystem::path path = m_home.Folder() / "scale.mid";
        CMusicScore song;
        CSongBuilder(song).NewSong();
        for (std::size_t i = 0; i < keys.size(); ++i)
            CSongBuilder(song).Track(1)->InsertNote(static_cast<int>(i) * 24, nvtest::NoteOnEvent(0, keys[i], 100, 20));
        midi::CMidiFileWriter writer(song);
        EXPECT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
        return QString::fromStdString(path.string());
    }

    // A main frame over the test's devices, its output the device, with the
    // file opened.
    std::unique_ptr<CMainFrame> OpenWithOutput(int device, const QString& path) {
        auto frame = std::make_unique<CMainFrame>(Global::Instance(), nvtest::SharedPainter(), m_outputs, m_inputs);
        frame->SetFileChooser(&m_files);
        frame->Create();
        EXPECT_TRUE(nvtest::WaitForDevices(*frame));
        // The output is chosen as the device dialog does it: close the port and
        // store the new index.
        frame->Devices().CloseMidiOutDevice();
        frame->Engine().OutPort().SetDeviceIndex(device);
        m_files.Queue(path);
        frame->OnCommand(commands::kFileOpen);
        return frame;
    }
};

TEST_F(FrameJack, AnOpenedSongPlaysToTheChosenJackPort) {
    const std::vector<int> keys = {60, 62, 64, 65};
    const QString path = MakeMidiFile(keys);
    nvtest::CMidiCatcher catcher;
    ASSERT_TRUE(catcher.Open());
    const int device = nvtest::CMidiCatcher::FindAmong(m_outputs);
    ASSERT_GE(device, 1) << "the catcher's input is listed after the built-in synthesizer";

    const std::unique_ptr<CMainFrame> opened = OpenWithOutput(device, path);
    CMainFrame& frame = *opened;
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
    EXPECT_FALSE(frame.Engine().OutPort().IsOpen()) << "stopping closes the output";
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

    CMainFrame frame(Global::Instance(), nvtest::SharedPainter(), m_outputs, m_inputs);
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
    ASSERT_TRUE(frame.Engine().OutPort().IsOpen());
    EXPECT_EQ(frame.Engine().OutPort().GetID(), device);
    ASSERT_TRUE(catcher.WaitForConnection());
    frame.Engine().OutPort().SendShortMsg(0x90 | 61 << 8 | 100 << 16, 1, 0);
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

    CMainFrame frame(Global::Instance(), nvtest::SharedPainter(), m_outputs, m_inputs);
    frame.SetFileChooser(&m_files);
    frame.Create();
    ASSERT_TRUE(nvtest::WaitForDevices(frame));
    m_files.Queue(path);
    frame.OnCommand(commands::kFileOpen);
    frame.OnCommand(commands::kPlayPlay);
    ASSERT_EQ(frame.Engine().OutPort().GetID(), 0) << "the built-in synthesizer is the first output";
    ASSERT_GT(ears.ConnectToPlayers(), 0) << "the synthesizer plays into the JACK server";
    EXPECT_TRUE(nvtest::WaitFor([&] { return ears.Peak() > 0.01f; })) << "loudest sample " << ears.Peak();
    frame.OnCommand(commands::kPlayStop);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// A volume curve drawn in the controller lane in note input is heard on Play:
// its values reach the JACK port as control changes 7 on the track's channel,
// in the order of their ticks.
TEST_F(FrameJack, AVolumeCurveDrawnInTheLanePlaysAsControlChanges) {
    constexpr int kVolumeKind = 6;
    std::vector<int> keys;
    for (int i = 0; i < 16; ++i)
        keys.push_back(60 + i % 8);
    const QString path = MakeMidiFile(keys);
    nvtest::CMidiCatcher catcher;
    ASSERT_TRUE(catcher.Open());
    const int device = nvtest::CMidiCatcher::FindAmong(m_outputs);
    ASSERT_GE(device, 1);

    const std::unique_ptr<CMainFrame> opened = OpenWithOutput(device, path);
    CMainFrame& frame = *opened;
    CMusicScore& song = *frame.DrawContext().Song();
    song.SetCurrentTrack(1);

    // The lane under the piano roll, showing the volume.
    frame.show();
    frame.Windows().ChildFrame(CChildFrame::kScroll)->showMaximized();
    frame.Windows().ScrollForm()->OnCommand(CScrollFormView::kLowerPanes);
    frame.Windows().PianoRoll()->OnToggleLane();
    QApplication::processEvents();
    CLineEventsDlg& laneWindow = *frame.Windows().LineEvents();
    laneWindow.findChild<QComboBox*>(QString::number(CLineEventsDlg::kKindListId))->setCurrentIndex(kVolumeKind);
    laneWindow.OnKindChanged();
    ASSERT_EQ(frame.ScorePeers().LineEvents().GetKind(), kVolumeKind);

    // A stroke rising from near the bottom of the value area to near its top,
    // a sample every 3 pixels.
    CLineEventsViewCtrl& lane = laneWindow.View();
    const int from = lane.OriginX() + 5;
    const int to = from + 150;
    ASSERT_LT(to, lane.width());
    const int low = lane.ValueBottom() - 5;
    const int high = lane.ValueTop() + 5;
    ASSERT_LT(high, low);
    const auto send = [&lane](QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, lane.mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&lane, &event);
    };
    Global::Instance().Work().StoreWorkMode(CWorkState::kWorkNoteInput);
    send(QEvent::MouseButtonPress, {from, low}, Qt::LeftButton);
    for (int x = from; x <= to; x += 3)
        send(QEvent::MouseMove, {x, low + (high - low) * (x - from) / (to - from)}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {to, high}, Qt::NoButton);

    // What the stroke wrote: the track's volumes (the one at tick 0 too, as
    // the stroke began in the first grid step).
    const midi::CMidiTrack& track = *song.GetTrack(1);
    const int channel = track.GetChannel();
    std::vector<int> drawn;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        if (event.IsLaneEvent(0xB0, 7)) {
            EXPECT_EQ(event.GetChannel(), channel) << event.GetTick();
            drawn.push_back(event.AsChannelMessage()->GetData2());
        }
    }
    ASSERT_GE(drawn.size(), 3u);
    ASSERT_TRUE(std::is_sorted(drawn.begin(), drawn.end())) << "a rising stroke gives rising values";
    ASSERT_LT(drawn.front(), drawn.back());

    frame.OnCommand(commands::kPlayToStart);
    frame.OnCommand(commands::kPlayPlay);
    ASSERT_TRUE(catcher.WaitForConnection());
    const auto heard = [&catcher, channel] {
        std::vector<int> volumes;
        for (const nvtest::CMidiCatcher::Received& message : catcher.Messages()) {
            if (message.bytes.size() == 3 && message.bytes[0] == (0xB0 | channel) && message.bytes[1] == 7)
                volumes.push_back(message.bytes[2]);
        }
        return volumes;
    };
    const auto heardAll = [&] {
        const std::vector<int> volumes = heard();
        return std::search(volumes.begin(), volumes.end(), drawn.begin(), drawn.end()) != volumes.end();
    };
    const bool played = nvtest::WaitFor(heardAll);
    frame.OnCommand(commands::kPlayStop);
    Global::Instance().Work().StoreWorkMode(CWorkState::kWorkNormal);
    EXPECT_TRUE(played) << "heard " << ::testing::PrintToString(heard()) << ", drawn "
                        << ::testing::PrintToString(drawn);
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

    CMainFrame frame(Global::Instance(), nvtest::SharedPainter(), m_outputs, m_inputs);
    frame.SetFileChooser(&m_files);
    frame.Create();
    ASSERT_TRUE(nvtest::WaitForDevices(frame));
    const std::int32_t language = g_LangTexts().GetLanguage();
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    frame.Devices().CloseMidiOutDevice();
    frame.Engine().OutPort().SetDeviceIndex(device);
    m_files.Queue(path);
    frame.OnCommand(commands::kFileOpen);
    // The timer thread stops a beat in until the server has run 300 ms past the
    // output's clock then: far longer than the output's look-ahead.
    nvtest::CTimerStall stall(96, [&] { catcher.WaitPastOutputClock(frame.Engine().OutPort(), 300000000); });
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
