// The karaoke panel in the main frame: capture to MP3 from inputs that deliver
// a test tone, the clock, the tune put into every track, the mixer lines of the
// program's own output stage.
#include "app/FrameWindows.h"
#include "app/toolwindows/ToolWindow.h"
#include "app/toolwindows/ToolWindows.h"
#include "audio/capture/CaptureDevices.h"
#include "app/FrameKaraokeSave.h"
#include "commands/CommandIds.h"
#include "dialogs/KalaokCtrlDlg.h"
#include "dialogs/TrackPropertyDlg.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "playback/mixer/OutputStage.h"
#include "playback/mixer/OutputStageMixer.h"
#include "shell/Global.h"
#include "ui/LEDDigit.h"
#include "views/PageFormView.h"
#include "views/ScrollFormView.h"

#include "tests/app/FrameTestBench.h"
#include "tests/audio/capture/SineCaptureSystem.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Fixture for the panel inside a real main frame. ShowPanel prepares the pieces in a fixed order:
// mixer into the global devices, then the frame, then the capture system, then the command that
// shows the panel. The tests then press the panel's controls and read the result from the stage,
// the recorder, the engine or the recorded boxes. A test that wants other recording lines resets
// m_frame and calls ShowPanel again, which builds a new frame.
class KaraokePanel : public nvtest::CFrameTest {
protected:
    using Dlg = CKalaokCtrlDlg;

    // Line In stands first on purpose: a recorder that simply took the first input would then fail
    // the check for Stereo Mix in the start test.
    KaraokePanel() { m_system->inputs = {{QStringLiteral("Line In")}, {QStringLiteral("Stereo Mix")}}; }
    ~KaraokePanel() override {
        // The frame goes first, so its panel is gone before the mixer it was shown over is
        // replaced. Global outlives the fixture, so the null pair takes this test's mixer and
        // stage out before the next test runs.
        m_frame.reset();
        EXPECT_FALSE(Global::Instance().Devices().InitMixers(nullptr, nullptr).box.has_value());
    }

    // The program's mixer over a stage of the test's own, its recording lines
    // the names; then the frame with the panel shown.
    Dlg& ShowPanel(const std::vector<QString>& recordingLines = {QStringLiteral("Line In"),
                                                                 QStringLiteral("Stereo Mix")}) {
        // Installed before Frame() below, since the panel takes its lines from the mixer it finds
        // when it is created. No box in the result means the mixer was taken without an error to
        // show.
        EXPECT_FALSE(Global::Instance()
                         .Devices()
                         .InitMixers(std::make_unique<mixer::COutputStageMixer>(m_stage, recordingLines), m_stage)
                         .box.has_value());
        CMainFrame& frame = Frame();
        // Set before the panel can be used, so Start opens the test inputs and not the sound
        // devices of the machine.
        frame.Karaoke().SetWaveSystem(m_system);
        frame.OnCommand(commands::kKaraokeControl);
        Dlg* panel = frame.Karaoke().Pane();
        EXPECT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        return *panel;
    }
    static QAbstractButton& Button(Dlg& panel, int id) { return Control<QAbstractButton>(panel, id); }
    // Opens a song of three tracks on channels 0 to 2.
    void OpenThreeTracks() {
        const fs::path path = m_home.Folder() / "three.mid";
        ASSERT_TRUE(nvtest::WriteThreeTrackMidi(path));
        m_files.Queue(QString::fromStdString(path.string()));
        Frame().OnCommand(commands::kFileOpen);
        // Three written tracks give a count of 4 because index 0 comes on top, which is why the
        // tests loop from 1. A failed ASSERT here ends this helper, not the test that called it.
        ASSERT_EQ(Frame().Document().Song().GetTrackCount(), 4);
    }
    // The title is read at the time of the call, so the expected box carries whatever title the
    // frame has at that moment.
    platform::MessageBoxRequest ErrorBox(const char* text) {
        return {QString::fromLatin1(text), Frame().WindowTitle(), platform::MsgButtons::Ok, platform::MsgIcon::Error};
    }

    // Shared with the mixer, so a test can read the level or mute that a click on the panel really
    // set.
    std::shared_ptr<COutputStage> m_stage = std::make_shared<COutputStage>();
    // Shared with the recorder through SetWaveSystem. Frame counts and failures are set on it
    // before Start is clicked.
    std::shared_ptr<nvtest::CSineCaptureSystem> m_system = std::make_shared<nvtest::CSineCaptureSystem>();
};

TEST_F(KaraokePanel, TheTuneTypedIsHeldWithinAnOctaveTableAndTheSpinShowsItPlus128) {
    Dlg& panel = ShowPanel();
    auto& edit = Control<QLineEdit>(panel, Dlg::kTuneEdit);
    auto& spin = Control<QSpinBox>(panel, Dlg::kTuneSpin);
    struct Case {
        const char* typed;
        const char* shown;
        int spin;
    };
    for (const Case& c : {Case{"200", "127", 255}, Case{"-200", "-127", 1}, Case{"12", "12", 140},
                          Case{"-127", "-127", 1}, Case{"0", "0", 128}}) {
        SCOPED_TRACE(c.typed);
        // setText emits textChanged at once, so the limit is applied with each change of the text
        // and not when the field is left. For "200" the edit falls back to 127 and the spin shows
        // 127 + 128 = 255; "-200" becomes -127 and the spin 1.
        edit.setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(spin.value(), c.spin);
    }
    // A step of the spin puts its position less 128 into the edit.
    spin.stepBy(1);
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    EXPECT_EQ(panel.GetTune(), 1);
}

TEST_F(KaraokePanel, AdjustTuneOnASongWithoutTracksChangesNothing) {
    Dlg& panel = ShowPanel();
    CMainFrame& frame = Frame();
    CSongBuilder(frame.Document().Song()).ClearTracks();
    // Read after the tracks were cleared, with the modified flag reset next, so the checks see
    // just what the click does.
    const int step = frame.Document().Undo().GetCurrent();
    frame.Services().Song().SetModified(0);
    // A tune other than 0, so that nothing changing is due to the missing tracks and not to a
    // shift of zero.
    Control<QLineEdit>(panel, Dlg::kTuneEdit).setText(QStringLiteral("5"));
    Button(panel, Dlg::kAdjustTune).click();
    EXPECT_EQ(frame.Document().Undo().GetCurrent(), step);
    EXPECT_EQ(frame.Services().Song().IsModified(), 0);
    EXPECT_EQ(frame.Document().Song().GetTrackCount(), 0);
}

TEST_F(KaraokePanel, AdjustTuneTransposesEveryTrackAsOneUndoStepAndMarksTheSongModified) {
    Dlg& panel = ShowPanel();
    OpenThreeTracks();
    CMainFrame& frame = Frame();
    const auto keys = [&frame] {
        std::vector<int> found;
        for (int t = 1; t < frame.Document().Song().GetTrackCount(); ++t) {
            for (const midi::CMidiEvent& event : frame.Document().Song().GetTrack(t)->GetEvents()) {
                // A note-on with velocity 0 is a note-off in MIDI, so those are passed over. Keys
                // are gathered track by track, giving one per track for this song.
                const midi::CNoteOnMessage* note = midi::NoteOnOf(event);
                if (note != nullptr && note->GetVelocity() > 0)
                    found.push_back(note->GetKey());
            }
        }
        return found;
    };
    ASSERT_EQ(keys(), (std::vector<int>{60, 62, 64}));
    const int step = frame.Document().Undo().GetCurrent();
    frame.Services().Song().SetModified(0);

    Control<QLineEdit>(panel, Dlg::kTuneEdit).setText(QStringLiteral("2"));
    Button(panel, Dlg::kAdjustTune).click();
    // The shift is kept as a property of each track as well as being carried into its notes, so
    // both are checked.
    for (int t = 1; t < frame.Document().Song().GetTrackCount(); ++t)
        EXPECT_EQ(frame.Document().Song().GetTrack(t)->Properties().GetTransposition(), 2) << t;
    // The stored keys themselves move: 60, 62 and 64 plus 2 give 62, 64 and 66.
    EXPECT_EQ(keys(), (std::vector<int>{62, 64, 66}));
    EXPECT_EQ(frame.Document().Undo().GetCurrent(), step + 1) << "one undo step";
    EXPECT_EQ(frame.Services().Song().IsModified(), 1);
    EXPECT_EQ(Control<QLineEdit>(frame.Windows().TrackProperty(), CTrackPropertyDlg::kTranspose).text(),
              QStringLiteral("2"));

    // The same tune again moves nothing and records nothing.
    Button(panel, Dlg::kAdjustTune).click();
    // The tune is a target and not an amount to add. With the tracks already at 2, typing 2 leaves
    // a difference of 0, so there is no change to record.
    EXPECT_EQ(frame.Document().Undo().GetCurrent(), step + 1);

    // One undo must bring back the notes of all three tracks and the transposition property
    // together.
    frame.OnCommand(commands::kEditUndo);
    EXPECT_EQ(keys(), (std::vector<int>{60, 62, 64}));
    EXPECT_EQ(frame.Document().Song().GetTrack(1)->Properties().GetTransposition(), 0);
}

TEST_F(KaraokePanel, StartPlaysAndCapturesTheClockRunsAndCloseLeavesTheRecordingGoing) {
    Dlg& panel = ShowPanel();
    OpenThreeTracks();
    CMainFrame& frame = Frame();
    // Frames must arrive for Stop to have something to save. With 0 frames it asks for no name, as
    // the next test shows.
    m_system->framesToDeliver = 44100;
    Button(panel, Dlg::kStart).click();
    ASSERT_TRUE(panel.IsRecording());
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_TRUE(frame.Karaoke().Recorder().IsCapturing());
    EXPECT_EQ(frame.Karaoke().Recorder().GetChosenDevice()->GetName(), QStringLiteral("Stereo Mix"));
    // The sync boxes are left as they open, so this also shows that sync start is on by default.
    EXPECT_TRUE(frame.Engine().IsPlaying()) << "sync start";
    EXPECT_TRUE(panel.ClockTimer().isActive());
    EXPECT_FALSE(Button(panel, Dlg::kStart).isEnabled());
    EXPECT_FALSE(Button(panel, Dlg::kAdjustTune).isEnabled());
    EXPECT_TRUE(Button(panel, Dlg::kStop).isEnabled());
    EXPECT_EQ(panel.Clock().GetText(), QStringLiteral("00:00"));
    // The timer's handler is called directly, one second a call, so no real minute has to pass: 65
    // calls are 1 * 60 + 5, shown as 01:05.
    for (int second = 0; second < 65; ++second)
        panel.OnTimer();
    EXPECT_EQ(panel.Clock().GetText(), QStringLiteral("01:05"));

    // Close hides the window and leaves the panel object, its timer and the recorder running.
    Button(panel, Dlg::kClose).click();
    CToolWindow& window = *frame.ToolWindows().Get(ToolWindowId::kKalaokCtrl);
    EXPECT_TRUE(window.isHidden());
    EXPECT_TRUE(panel.IsRecording());
    EXPECT_TRUE(panel.ClockTimer().isActive());
    EXPECT_TRUE(frame.Karaoke().Recorder().IsCapturing());
    // The record command brings back the same panel, so the clock still holds its time and does
    // not restart from 00:00.
    frame.OnCommand(commands::kFileRecordMp3);
    EXPECT_FALSE(window.isHidden());
    EXPECT_EQ(panel.Clock().GetText(), QStringLiteral("01:05"));

    // The frames arrive apart from the click, so the test waits for them; a Stop before that could
    // find less than was meant to be saved.
    ASSERT_TRUE(nvtest::WaitFor([&] { return m_system->Delivered(); }));
    const fs::path target = m_home.Folder() / "sung.mp3";
    // Queued before Stop, because the save prompt opens within the click. Opening the song has
    // already used the file dialog, hence the comparison with the earlier count.
    m_files.Queue(QString::fromStdString(target.string()));
    const int asked = m_files.Asked();
    Button(panel, Dlg::kStop).click();
    EXPECT_FALSE(panel.IsRecording());
    EXPECT_FALSE(panel.ClockTimer().isActive());
    EXPECT_FALSE(frame.Engine().IsPlaying()) << "sync stop";
    EXPECT_EQ(m_files.Asked(), asked + 1);
    EXPECT_EQ(m_files.LastFilter(), QString::fromLatin1(CCaptureSavePrompt::kMp3Filter));
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_GT(fs::file_size(target), 0u);
    EXPECT_TRUE(Button(panel, Dlg::kStart).isEnabled());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(KaraokePanel, WithoutTheSyncBoxesPlaybackIsLeftAloneAndNothingCapturedAsksForNoName) {
    Dlg& panel = ShowPanel();
    CMainFrame& frame = Frame();
    Control<QAbstractButton>(panel, Dlg::kSyncStart).setChecked(false);
    Control<QAbstractButton>(panel, Dlg::kSyncStop).setChecked(false);
    m_system->framesToDeliver = 0;
    Button(panel, Dlg::kStart).click();
    ASSERT_TRUE(panel.IsRecording());
    EXPECT_FALSE(frame.Engine().IsPlaying());
    Button(panel, Dlg::kStop).click();
    EXPECT_FALSE(panel.IsRecording());
    // This test opens no song, so the count of file questions can be compared with 0 directly.
    EXPECT_EQ(m_files.Asked(), 0);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(KaraokePanel, AStartThatFailsShowsItsTextOverTheMainTitleAndLeavesThePanelIdle) {
    struct Case {
        bool failOpen;
        bool failStart;
        const char* text;
    };
    Dlg& panel = ShowPanel();
    CMainFrame& frame = Frame();
    for (const Case& c : {Case{true, false, kCantOpenDevice}, Case{false, true, kErrorStartingRecord}}) {
        SCOPED_TRACE(c.text);
        // The box opens inside the click on Start, so its answer has to be waiting beforehand.
        m_boxes.QueueAnswer(platform::MsgResult::Ok);
        m_system->failOpen = c.failOpen;
        m_system->failStart = c.failStart;
        // The shown boxes add up over both rounds, so each round compares with the count it began
        // with.
        const std::size_t shown = m_boxes.Shown().size();
        Button(panel, Dlg::kStart).click();
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
        EXPECT_EQ(m_boxes.Shown().back(), ErrorBox(c.text));
        EXPECT_FALSE(panel.IsRecording());
        EXPECT_FALSE(panel.ClockTimer().isActive());
        EXPECT_FALSE(frame.Engine().IsPlaying()) << "the song does not start without the capture";
        EXPECT_TRUE(Button(panel, Dlg::kStart).isEnabled());
        EXPECT_FALSE(Button(panel, Dlg::kStop).isEnabled());
        // Both rounds use one panel: a recorder left capturing by the first would spoil the
        // second.
        EXPECT_FALSE(frame.Karaoke().Recorder().IsCapturing());
    }
}

TEST_F(KaraokePanel, TheStereoMixIsTheRecordingLineElseTheMicrophoneElseTheGroupIsDisabled) {
    struct Case {
        std::vector<QString> lines;
        const char* chosen;
    };
    const Case cases[] = {{{QStringLiteral("Line In"), QStringLiteral("Microphone"), QStringLiteral("Stereo Mix")},
                           "Stereo Mix"},
                          {{QStringLiteral("Line In"), QStringLiteral("Microphone")}, "Microphone"},
                          {{QStringLiteral("Line In")}, nullptr},
                          {{}, nullptr}};
    for (const Case& c : cases) {
        // The sizes run 3, 2, 1, 0, so the number alone tells which case failed.
        SCOPED_TRACE(c.lines.size());
        // The line is picked for a new panel, so each case needs a new frame, and the old one must
        // be gone before ShowPanel swaps the mixer.
        m_frame.reset();
        Dlg& panel = ShowPanel(c.lines);
        const MixerControlGroup& group = panel.RecordingGroup();
        CMixerLine* line = panel.RecordingLine();
        if (c.chosen == nullptr) {
            EXPECT_EQ(line, nullptr);
            // The casts give the list one element type. The two unused controls must be disabled
            // with the rest, or part of the group would still look usable.
            for (QWidget* control : {static_cast<QWidget*>(group.balance), static_cast<QWidget*>(group.volume),
                                     static_cast<QWidget*>(group.check), group.unused1, group.unused2})
                EXPECT_FALSE(control->isEnabled());
            continue;
        }
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetName(), QString::fromLatin1(c.chosen));
        // Being picked also makes the line the recording source, and the check box shows that
        // state.
        EXPECT_EQ(line->IsRecordingSource(), 1);
        EXPECT_TRUE(group.check->isChecked());
        EXPECT_TRUE(group.volume->isEnabled());
        EXPECT_EQ(Control<QComboBox>(panel, Dlg::kLineCombo).currentText(), QString::fromLatin1(c.chosen));
    }
}

TEST_F(KaraokePanel, TheMasterMuteMutesTheProgramsOwnOutputAndTheScoreFormsShowIt) {
    Dlg& panel = ShowPanel();
    CMainFrame& frame = Frame();
    QAbstractButton& mute = Button(panel, Dlg::kMasterMute);
    // Qt ignores click() on a disabled button, so without this check the failure would show up
    // further down with a less clear cause.
    ASSERT_TRUE(mute.isEnabled());
    mute.click();
    EXPECT_TRUE(m_stage->IsMuted(COutputStage::kMaster));
    EXPECT_TRUE(frame.Windows().ScrollForm()->MasterVolume().check->isChecked());
    EXPECT_TRUE(frame.Windows().PageForm()->MasterVolume().check->isChecked());
    mute.click();
    EXPECT_FALSE(m_stage->IsMuted(COutputStage::kMaster));
    EXPECT_FALSE(frame.Windows().ScrollForm()->MasterVolume().check->isChecked());

    // The MIDI mute is the synthesizer's line.
    Button(panel, Dlg::kMidiMute).click();
    EXPECT_TRUE(m_stage->IsMuted(COutputStage::kSynth));
    EXPECT_FALSE(m_stage->IsMuted(COutputStage::kMaster));
}

TEST_F(KaraokePanel, TheMasterVolumeSliderSetsTheMasterLevelAndTheScoreFormsFollow) {
    Dlg& panel = ShowPanel();
    CMainFrame& frame = Frame();
    QSlider& volume = Control<QSlider>(panel, Dlg::kMasterVolume);
    const int before = m_stage->GetLevel(COutputStage::kMaster, 0);
    // The new value lies on the other side of the middle, for example 75 goes to 20 and 30 to 80.
    // Setting the value the slider already has would send no signal.
    volume.setValue(volume.value() > 50 ? 20 : 80);
    EXPECT_NE(m_stage->GetLevel(COutputStage::kMaster, 0), before);
    const QSlider* scroll = frame.Windows().ScrollForm()->MasterVolume().volume;
    // The panel's vertical slider counts from the top.
    EXPECT_NEAR(scroll->value(), 100 - volume.value(), 1) << "both show the same percent";
}

TEST_F(KaraokePanel, TheApplyToAllKeyShiftOfTheTrackFormMovesTheTune) {
    Dlg& panel = ShowPanel();
    OpenThreeTracks();
    CTrackPropertyDlg& form = Frame().Windows().TrackProperty();
    // The opposite direction to Adjust Tune: the form's value, sign included, has to reach the
    // panel's tune and its edit.
    Control<QLineEdit>(form, CTrackPropertyDlg::kTranspose).setText(QStringLiteral("-3"));
    form.OnApplyToAll();
    EXPECT_EQ(panel.GetTune(), -3);
    EXPECT_EQ(Control<QLineEdit>(panel, Dlg::kTuneEdit).text(), QStringLiteral("-3"));
}

} // namespace
