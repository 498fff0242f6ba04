// The MIDI keyboard window on a JACK server with the dummy driver: a test's
// client plays into the frame's MIDI input, and what the window plays leaves
// the frame's output for a test's client to catch.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "app/toolwindows/MidiKeyboardDlg.h"
#include "commands/CommandIds.h"
#include "fileio/MidiFileWriter.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "playback/PlaybackEngine.h"
#include "playback/SystemMidiInputs.h"
#include "playback/SystemMidiOutputs.h"
#include "render/ScoreRefresh.h"
#include "shell/Global.h"
#include "shell/WorkState.h"

#include "tests/app/FrameTestBench.h"
#include "tests/app/MidiNoteInput.h"
#include "tests/support/JackServerTest.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/TrackNotes.h"
#include "tests/support/SharedPainter.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Plays MIDI through a JACK server in both directions: m_sender feeds the frame's input port,
// m_catcher records what its output port sends, and the tests compare the bytes. SetUp opens both
// ends, builds the frame, loads a song, points the frame's two ports at the test's ends and waits
// until they are connected. Messages travel asynchronously, so the tests poll through Caught or
// WaitFor instead of reading once. The catcher keeps what it received until Clear, which separates
// the phases of a test.
class MidiKeyboardJack : public nvtest::CJackServerTest, protected nvtest::CFrameTestPlace {
protected:
    void SetUp() override {
        nvtest::CJackServerTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function only, so it has
        // to be checked here before the ports are opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both ends must exist before the device lists are searched for them by name further down.
        ASSERT_TRUE(m_catcher.Open());
        ASSERT_TRUE(m_sender.Open());
        m_frame = std::make_unique<CMainFrame>(Global::Instance(), nvtest::SharedPainter(), m_outputs, m_systemInputs);
        m_frame->SetFileChooser(&m_files);
        m_frame->Create();
        ASSERT_TRUE(nvtest::WaitForDevices(*m_frame));
        OpenSong();
        // The devices as the devices dialog chooses them: closed, their index
        // stored; the window opens them.
        const int output = nvtest::CMidiCatcher::FindAmong(m_outputs);
        const int input = FindSender();
        // A lookup that finds nothing gives -1, which must not be stored as a device index.
        ASSERT_GE(output, 0);
        ASSERT_GE(input, 0);
        m_frame->Devices().CloseMidiOutDevice();
        m_frame->Devices().CloseMidiInDevice();
        m_frame->Engine().OutPort().SetDeviceIndex(output);
        m_frame->Engine().InPort().SetDeviceIndex(input);
        m_frame->OnCommand(commands::kWindowMidiKeyboard);
        ASSERT_NE(Window(), nullptr);
        Window()->OpenMidiDevices();
        ASSERT_TRUE(m_frame->Engine().InPort().IsStarted());
        // The connections are made asynchronously. A message sent before both ends are connected
        // would be lost, so neither end is used until its wait succeeds.
        ASSERT_TRUE(m_catcher.WaitForConnection());
        ASSERT_TRUE(nvtest::WaitFor([this] { return m_sender.IsConnected(); }));
        // Drops whatever arrived while the devices were opened, so that a test's message counts
        // start at zero.
        m_catcher.Clear();
    }
    // The frame goes first, while the device lists, the file chooser and the JACK ends it was
    // given are still alive.
    void TearDown() override { m_frame.reset(); }

    // A song of two tracks, a quarter note in each, opened; the second track current.
    void OpenSong() {
        const std::filesystem::path path = m_home.Folder() / "keys.mid";
        CMusicScore song;
        CSongBuilder(song).NewSong();
        // Key 60 at tick 0 for 96 ticks. The note input test finds this note in front of the ones
        // it enters.
        CSongBuilder(song).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        midi::CMidiFileWriter writer(song);
        ASSERT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
        // The queued path answers the file chooser, so it must be there before the open command
        // asks for a file.
        m_files.Queue(QString::fromStdString(path.string()));
        m_frame->OnCommand(commands::kFileOpen);
        Global::Instance().Song().GetMusicScore().SetCurrentTrack(1);
    }
    // The position in the list of names is the device index: with the sender's port second in the
    // list the result is 1. Without a match it is -1.
    int FindSender() {
        const std::vector<QString> names = m_systemInputs.GetNames();
        const auto found = std::find_if(names.begin(), names.end(),
                                        [](const QString& name) { return name.contains(QStringLiteral("nvsender:out")); });
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }
    CMidiKeyboardDlg* Window() const { return m_frame->ToolWindowPart().MidiKeyboard(); }
    template <class Widget>
    Widget& Part(int id) {
        // Controls carry their numeric id as object name. The result is dereferenced at once, so
        // the id must belong to a child of exactly this widget type.
        return *Window()->findChild<Widget*>(QString::number(id));
    }
    // The messages caught whose status lies in the range, once as many as
    // expected came (or the wait gave up).
    std::vector<Bytes> Caught(std::size_t expected, int statusFrom, int statusTo) {
        std::vector<Bytes> found;
        // Each poll rebuilds the list from all messages, so none is counted twice. The result of
        // the wait is ignored: after a timeout the list comes back short and the caller's
        // comparison fails.
        nvtest::WaitFor([&] {
            found.clear();
            for (const nvtest::CMidiCatcher::Received& message : m_catcher.Messages()) {
                if (!message.bytes.empty() && message.bytes[0] >= statusFrom && message.bytes[0] <= statusTo)
                    found.push_back(message.bytes);
            }
            return found.size() >= expected;
        });
        return found;
    }
    // 0x80 to 0x9F spans the note offs and note ons of all sixteen channels.
    std::vector<Bytes> CaughtNotes(std::size_t expected) { return Caught(expected, 0x80, 0x9F); }
    void SetKey(int sharps) {
        CMeasureInfo& grid = CSongBuilder(Global::Instance().Song().GetMusicScore()).MeasureInfo();
        // The inserted signature is loaded into the grid and the score refreshed before any note
        // is played, so that the new key is in force.
        grid.InsertKeySignatureAt(0, sharps, 0);
        grid.LoadMeterKeyFromSong();
        ASSERT_TRUE(CScoreRefresh(m_frame->DrawContext()).RefreshScore(0, 1));
    }

    midi::CSystemMidiOutputs m_outputs;
    midi::CSystemMidiInputs m_systemInputs;
    nvtest::CMidiCatcher m_catcher;
    nvtest::CMidiSender m_sender;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(MidiKeyboardJack, AClickOrAHeldKeyGivesOneNoteOnAndOneNoteOff) {
    CPianoCtrl& piano = Window()->Piano();
    const QPoint point(piano.width() / 2, piano.height() - 4);
    QTest::mousePress(&piano, Qt::LeftButton, {}, point);
    QTest::mouseRelease(&piano, Qt::LeftButton, {}, point);
    const std::vector<Bytes> clicked = CaughtNotes(2);
    ASSERT_EQ(clicked.size(), 2u);
    EXPECT_EQ(clicked[0][0] & 0xF0, 0x90);
    EXPECT_EQ(clicked[1][0] & 0xF0, 0x80);
    // Which key lies under the middle of the piano depends on its width, so only the match between
    // note on and note off is checked.
    EXPECT_EQ(clicked[0][1], clicked[1][1]);

    m_catcher.Clear();
    QTest::keyPress(&piano, Qt::Key_Q);
    // The last argument marks the event as an auto-repeat, as the system sends while a key is held
    // down.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&piano, &repeat);
    QTest::keyRelease(&piano, Qt::Key_Q);
    // A repeated note on would come before the note off.
    const std::vector<Bytes> held = CaughtNotes(2);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0][1], 60);
    EXPECT_EQ(held[0][0] & 0xF0, 0x90);
    EXPECT_EQ(held[1][0] & 0xF0, 0x80);
}

TEST_F(MidiKeyboardJack, PlayedNotesLeaveInTheKeyAtTheCursorWhenThePianoHasThem) {
    struct Case {
        const char* what;
        int sharps;
        std::vector<Bytes> played;
        std::vector<Bytes> caught;
    };
    // With two sharps key 60 leaves as 62, and its note off must be shifted alike or 62 would go
    // on sounding. The low nibble of the status, the channel, is kept: 0x92 with velocity 0
    // becomes 0x82.
    const std::vector<Case> cases = {
        {"C in D major", 2, {{0x90, 60, 100}, {0x80, 60, 0}}, {{0x90, 62, 100}, {0x80, 62, 0}}},
        {"out of range, unchanged", 2, {{0x91, 20, 80}, {0x81, 20, 0}}, {{0x91, 20, 80}, {0x81, 20, 0}}},
        {"velocity 0 is a note off", 0, {{0x92, 64, 90}, {0x92, 64, 0}}, {{0x92, 64, 90}, {0x82, 64, 0}}},
    };
    for (const Case& c : cases) {
        SetKey(c.sharps);
        // Clearing here is enough because the previous case waited for all the notes it expected.
        m_catcher.Clear();
        for (const Bytes& message : c.played)
            m_sender.Send(message);
        EXPECT_EQ(CaughtNotes(c.caught.size()), c.caught) << c.what;
    }
}

TEST_F(MidiKeyboardJack, ActiveSensingPassesAndAControllerShowsItsValue) {
    // A control change on channel 3, counted from 0: controller 1, modulation, with the value 33.
    m_sender.Send({0xB3, 1, 33});
    EXPECT_EQ(Caught(1, 0xB0, 0xBF), (std::vector<Bytes>{{0xB3, 1, 33}}));
    EXPECT_TRUE(nvtest::WaitFor(
        [this] { return Part<QLineEdit>(CMidiKeyboardDlg::kModulationEdit).text() == QStringLiteral("33"); }));
    EXPECT_EQ(Window()->Channel(), 3);
    // Active sensing is a system message without a channel. Taking its low nibble for one would
    // switch the window to channel 14.
    m_sender.Send({0xFE});
    EXPECT_EQ(Caught(1, 0xFE, 0xFE), (std::vector<Bytes>{{0xFE}}));
    EXPECT_EQ(Window()->Channel(), 3) << "the channel stays";
}

TEST_F(MidiKeyboardJack, TheWheelsReleaseSendsTheCentre) {
    QSlider& wheel = Part<QSlider>(CMidiKeyboardDlg::kWheelSlider);
    wheel.setSliderDown(true);
    wheel.setSliderPosition(12000);
    // Releasing the slider must send a second message by itself. The centre of the pitch wheel is
    // 8192, sent as seven low bits 0x00 and seven high bits 0x40, since 0x40 * 128 = 8192.
    wheel.setSliderDown(false);
    const std::vector<Bytes> sent = Caught(2, 0xE0, 0xEF);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1][1], 0x00);
    EXPECT_EQ(sent[1][2], 0x40);
}

TEST_F(MidiKeyboardJack, NoteInputEntersADottedQuarterThenAnEighth) {
    Global& global = Global::Instance();
    // Input starts at 96, where the song's own note ends.
    nvtest::StartMidiNoteInput(96);
    Part<QAbstractButton>(CMidiKeyboardDlg::kDot).click();
    for (const Bytes& message : std::vector<Bytes>{{0x90, 60, 100}, {0x80, 60, 0}, {0x90, 62, 100}, {0x80, 62, 0}})
        m_sender.Send(message);
    // Key 62 shows as code 2, so this waits until the second note has been taken in. Reading the
    // track earlier could miss it.
    ASSERT_TRUE(nvtest::WaitFor([this] { return Window()->LastNoteCode() == QStringLiteral("2"); }));
    // The dotted quarter lasts 96 + 48 = 144 ticks and ends at 240. The next note gets 48 ticks
    // although the test chose no eighth.
    EXPECT_EQ(nvtest::DescribeNotes(*global.Song().GetMusicScore().GetTrack(1)), "0:60:96 96:60:144 240:62:48 ");
    // The global state outlives this test, so note input is switched off again.
    global.Work().SetWorkMode(CWorkState::kWorkNormal);
}

} // namespace
