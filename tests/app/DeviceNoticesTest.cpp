// What the main frame tells the user when a MIDI device is missing: recording
// without an input, playing without an output.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"
#include "editing/PianoRollModel.h"
#include "fileio/MidiFileWriter.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "render/PianoKeyColumn.h"
#include "shell/AppSettings.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/NamedDevices.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/Utf8Texts.h"
#include "tests/support/SharedPainter.h"
#include "tests/support/TestScene.h"

#include <QStatusBar>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using nvtest::PathText;

// A main frame over the given devices with a song of two notes open.
class DeviceNotices : public ::testing::Test, protected nvtest::CFrameTestPlace {
protected:
    // Runs after every test, also one that ended early. The texts are reached through a global
    // function, so the language a test has chosen would otherwise carry over into the next one.
    void TearDown() override {
        // There is a frame only once OpenFrame has run.
        if (m_frame != nullptr)
            m_frame->Engine().Stop();
        g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    }

    // Builds a frame over the caller's device lists, writes a small song to a file and opens it by
    // the Open command, so the document is filled as it is for a user. The returned reference
    // points into m_frame and is stale after the next call.
    CMainFrame& OpenFrame(midi::CMidiOutputDeviceList& outputs, midi::CMidiInputDeviceList& inputs) {
        // The old frame goes before the new one is built. The assignment alone would construct the
        // second while the first still lived, both over the one Global instance.
        m_frame.reset();
        m_frame = std::make_unique<CMainFrame>(Global::Instance(), nvtest::SharedPainter(), outputs, inputs);
        m_frame->SetFileChooser(&m_files);
        m_frame->Create();
        // EXPECT and not ASSERT, here and for the written file: ASSERT returns without a value,
        // which a function returning a reference cannot do.
        EXPECT_TRUE(nvtest::WaitForDevices(*m_frame));
        CMusicScore song;
        CSongBuilder(song).NewSong();
        // Keys 60 and 64 start at ticks 0 and 96. The recording test looks for the 60 to know that
        // the song has arrived.
        CSongBuilder(song).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        CSongBuilder(song).Track(1)->InsertNote(96, nvtest::NoteOnEvent(0, 64, 90, 96));
        const std::filesystem::path path = m_home.Folder() / "melody.mid";
        midi::CMidiFileWriter writer(song);
        EXPECT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
        // The path has to be queued before the command, which takes it from the chooser while it
        // runs.
        m_files.Queue(PathText(path));
        m_frame->OnCommand(commands::kFileOpen);
        m_frame->Document().Song().SetCurrentTrack(1);
        return *m_frame;
    }

    // Declared ahead of the frame: members are destroyed in reverse order, so the frame goes
    // first.
    std::shared_ptr<midi::CLoopbackLog> m_log = std::make_shared<midi::CLoopbackLog>();
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(DeviceNotices, RecordingWithoutAnInputSaysSoAndChangesNothing) {
    // One output is present, so the missing input is the only thing a box can be about.
    nvtest::CNamedOutputs outputs({QStringLiteral("Loopback")}, m_log);
    nvtest::CNamedInputs inputs({}, std::make_shared<midi::CMemoryMidiSource>());
    CMainFrame& frame = OpenFrame(outputs, inputs);
    const std::string notes = nvtest::Describe(*frame.Document().Song().GetTrack(1));
    // Without this check a song that failed to open would pass below, one empty description being
    // equal to another.
    ASSERT_NE(notes.find("60"), std::string::npos) << notes;
    const int undoLast = frame.Document().Undo().GetLast();
    const int undoCurrent = frame.Document().Undo().GetCurrent();
    // Compared with its own earlier value and not with zero, so the test does not depend on the
    // state that opening leaves.
    const int modified = Global::Instance().Song().IsModified();
    struct Case {
        CLangTexts::UiLanguage language;
        const char* text;
    };
    const Case cases[] = {{CLangTexts::kSimplifiedChinese, "无MIDI输入设备,不能录音!"},
                          {CLangTexts::kTraditionalChinese, "無MIDI輸入裝置,不能錄音!"},
                          {CLangTexts::kEnglish, "No MIDI input device, so nothing can be recorded!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_LangTexts().SetLanguage(c.language);
        // Boxes pile up over the three languages, so the count is taken anew in each pass: with
        // two shown so far, three are expected afterwards.
        const std::size_t shown = m_boxes.Shown().size();
        frame.OnCommand(commands::kPlayRecord);
        EXPECT_FALSE(frame.Engine().IsRecording());
        EXPECT_FALSE(frame.Engine().IsClockRunning());
        EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkNormal);
        // Stop comes before the boxes are counted, so a box raised by Stop would fail the count
        // too.
        frame.OnCommand(commands::kPlayStop);
        // ASSERT, because back() on an empty list is undefined.
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
        EXPECT_EQ(m_boxes.Shown().back().text, QString::fromUtf8(c.text));
        EXPECT_EQ(m_boxes.Shown().back().caption, g_LangTexts().Row(CLangTexts::kNoticeCaptionRow));
        EXPECT_EQ(nvtest::Describe(*frame.Document().Song().GetTrack(1)), notes);
        EXPECT_EQ(frame.Document().Undo().GetLast(), undoLast);
        EXPECT_EQ(frame.Document().Undo().GetCurrent(), undoCurrent);
        EXPECT_EQ(Global::Instance().Song().IsModified(), modified);
    }
}

// Without an output every Play tells it, also when a note entered was heard
// first: in a box while the user lets it ask, else in the status bar alone; the
// status bar's play display says it all along.
TEST_F(DeviceNotices, PlayWithoutAnOutputTellsEveryTime) {
    nvtest::CNamedOutputs outputs({}, m_log);
    midi::CMemoryInputDeviceList inputs(std::make_shared<midi::CMemoryMidiSource>());
    struct Case {
        CLangTexts::UiLanguage language;
        bool askAgain;
        bool noteHeardFirst;
        const char* text;
        const char* unavailable;
    };
    // The four rows cover each combination of asking and a note heard first once; the languages
    // are spread over them.
    const Case cases[] = {
        {CLangTexts::kEnglish, true, false, "No MIDI output device!", "Output unavailable"},
        {CLangTexts::kTraditionalChinese, true, true, "無MIDI輸出裝置!", "輸出裝置無法使用"},
        {CLangTexts::kSimplifiedChinese, false, false, "无MIDI输出设备!", "输出设备不可用"},
        {CLangTexts::kEnglish, false, true, "No MIDI output device!", "Output unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.askAgain ? " asking" : " not asking") +
                     (c.noteHeardFirst ? " after a note was heard" : ""));
        // A fresh frame for each row, so that a notice given in one row cannot influence the next.
        CMainFrame& frame = OpenFrame(outputs, inputs);
        g_LangTexts().SetLanguage(c.language);
        frame.Services().Settings().User().askWithoutOutput = c.askAgain ? 1 : 0;
        if (c.noteHeardFirst) {
            const std::size_t shown = m_boxes.Shown().size();
            frame.Services().Audition().AuditionTrackNote(0, 1);
            EXPECT_EQ(m_boxes.Shown().size(), shown + (c.askAgain ? 1 : 0)) << "the note tells it once";
        }
        // Counted again after the note, whose own box must not be taken for one of the two Plays.
        const std::size_t shown = m_boxes.Shown().size();
        for (int play = 0; play < 2; ++play) {
            // Without clearing, the second Play would pass on the message left by the first.
            frame.statusBar()->clearMessage();
            frame.OnCommand(commands::kPlayPlay);
            EXPECT_FALSE(frame.Engine().IsPlaying());
            EXPECT_EQ(frame.statusBar()->currentMessage(), QString::fromUtf8(c.text)) << "Play " << play;
            EXPECT_TRUE(frame.Devices().PlayStatusText().endsWith(QString::fromUtf8(c.unavailable)))
                << frame.Devices().PlayStatusText().toStdString();
            frame.OnCommand(commands::kPlayStop);
        }
        ASSERT_EQ(m_boxes.Shown().size(), shown + (c.askAgain ? 2 : 0)) << "a box at each Play while asking";
        // Looks at the new boxes alone; when the user is not asked there are none and the loop
        // does nothing.
        for (std::size_t box = shown; box < m_boxes.Shown().size(); ++box) {
            EXPECT_EQ(m_boxes.Shown()[box].text.trimmed(), QString::fromUtf8(c.text));
            EXPECT_FALSE(m_boxes.Shown()[box].checkBox.isEmpty()) << "the box offers not to ask again";
        }
    }
}

// Ticking the box's check box leaves the next Play to the status bar, and the
// choice is kept in the user's settings.
// A note put in by a click is heard once its edit is in: while the box about
// the missing output waits for the user, the step is recorded and the views
// draw the track as analysed, not a copy in the middle of its edit.
TEST_F(DeviceNotices, ANoteEnteredIsHeardOnlyOnceItsEditIsIn) {
    nvtest::CNamedOutputs outputs({}, m_log);
    midi::CMemoryInputDeviceList inputs(std::make_shared<midi::CMemoryMidiSource>());
    CMainFrame& frame = OpenFrame(outputs, inputs);
    // The box is what gives the test a moment to look in the middle of the insertion, so asking
    // has to be on.
    frame.Services().Settings().User().askWithoutOutput = 1;
    frame.Services().NoteInput().SetInputDuration(3);
    CMusicScore& song = frame.Document().Song();
    const int step = frame.Document().Undo().GetCurrent();
    const int events = static_cast<int>(song.GetTrack(1)->GetEvents().size());
    std::vector<int> stepsWhileAsked;
    std::vector<int> analysedWhileAsked;
    // Called while the box is up, that is, inside InsertNoteAt. Values read after that call could
    // not tell whether the edit or the sound came first.
    m_boxes.WhileShown([&](const platform::MessageBoxRequest&) {
        stepsWhileAsked.push_back(frame.Document().Undo().GetCurrent());
        analysedWhileAsked.push_back(song.GetTrack(1)->Analysis().GetAnalysedEventCount());
    });

    // A click in the piano roll, in the lane of key 72.
    nvtest::CTestScene scene(&song);
    CPianoKeyColumn column;
    column.SetLayout(0, 127, CPianoKeyColumn::kPressColour, 1200);
    CPianoRollModel& roll = frame.ScorePeers().PianoRoll();
    // The roll belongs to the frame and outlives the scene and the column, which are locals here;
    // it is detached again right after the click.
    roll.SetView(&scene, &column);
    const platform::Rect lane = column.GetKeyLaneRect(72);
    // Tick 48 as a horizontal position at the scene's scale. The click lands one unit to its right
    // and halfway down the lane: a lane from 100 to 110 is hit at 105.
    const int x = TickToX(song.GetMeasureInfo(), 48, GridRounding::kNearest, nullptr, kScrollViewOriginX,
                          scene.GetXScale());
    roll.InsertNoteAt(x + 1, (lane.top + lane.bottom) / 2);
    roll.SetView(nullptr, nullptr);
    // The callback refers to locals of this test, so it must be gone before they are.
    m_boxes.WhileShown(nullptr);

    EXPECT_EQ(static_cast<int>(song.GetTrack(1)->GetEvents().size()), events + 2) << "the note and its off";
    ASSERT_EQ(stepsWhileAsked.size(), 1u) << "the note asks once for the output";
    // If the history stood at 4 before the click, it must already read 5 while the box waits.
    EXPECT_EQ(stepsWhileAsked[0], step + 1);
    EXPECT_EQ(analysedWhileAsked[0], events + 2);
}

// The first Play's box is answered with its check box ticked; the second Play must then do with
// the status bar.
TEST_F(DeviceNotices, NotToBeAskedAgainIsKept) {
    nvtest::CNamedOutputs outputs({}, m_log);
    midi::CMemoryInputDeviceList inputs(std::make_shared<midi::CMemoryMidiSource>());
    CMainFrame& frame = OpenFrame(outputs, inputs);
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    // Queued ahead of the Play, because the box is answered while the command is still running.
    m_boxes.QueueAnswer(platform::MessageBoxAnswer{platform::MsgResult::Ok, true});
    const std::size_t shown = m_boxes.Shown().size();
    for (int play = 0; play < 2; ++play) {
        frame.statusBar()->clearMessage();
        frame.OnCommand(commands::kPlayPlay);
        EXPECT_EQ(frame.statusBar()->currentMessage(), QStringLiteral("无MIDI输出设备!")) << "Play " << play;
        frame.OnCommand(commands::kPlayStop);
    }
    // One box for two Plays: the first asked, the second did not.
    EXPECT_EQ(m_boxes.Shown().size(), shown + 1);
    EXPECT_EQ(frame.Services().Settings().User().askWithoutOutput, 0);
}

} // namespace
