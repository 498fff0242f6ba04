// The roads of a song through the main frame, end to end with real files: open,
// play, stop, save, open again, export; New and the save questions; the
// transport and the work modes.
#include "app/MainFrame.h"
#include "app/commands/CommandIds.h"
#include "app/commands/FrameCommands.h"
#include "app/toolwindows/ToolWindows.h"
#include "fileio/MidiFileReader.h"
#include "fileio/MidiFileWriter.h"
#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/PlayLists.h"
#include "shell/Global.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/NoteBalance.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrackBuilder.h"


#include <gtest/gtest.h>

#include <fstream>

namespace {

using platform::MsgResult;

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

class SongRoad : public ::testing::Test, protected nvtest::CFrameTestBench {
protected:
    SongRoad() {
        m_frame.SetFileChooser(&m_files);
        m_frame.Create();
    }
    ~SongRoad() override { m_frame.Engine().Stop(); }

    // A MIDI file of one note track with a note on the first beat.
    std::filesystem::path MakeMidiFile(const char* name) {
        CMusicScore song;
        song.NewSong();
        song.GetTrack(1)->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        song.GetTrack(1)->InsertNote(96, nvtest::NoteOnEvent(0, 64, 90, 96));
        const std::filesystem::path path = m_home.Folder() / name;
        midi::CMidiFileWriter writer(song);
        EXPECT_TRUE(writer.WriteSong(path, QStringLiteral("test")));
        Global::Instance().SetModified(0);
        return path;
    }
    std::vector<std::uint32_t> NoteOns() const {
        std::vector<std::uint32_t> notes;
        for (std::uint32_t message : m_log->ShortMessages()) {
            if ((message & 0xF0) == 0x90 && (message >> 16) != 0)
                notes.push_back(message & 0xFFFF);
        }
        return notes;
    }

    CMainFrame m_frame{m_outputs, m_inputs};
};

TEST_F(SongRoad, OpenPlayStopSaveOpenAgainAndExport) {
    const std::filesystem::path midi = MakeMidiFile("melody.mid");
    m_files.Queue(PathText(midi));
    m_frame.OnCommand(commands::kFileOpen);
    ASSERT_EQ(Global::Instance().CurrentFile(), PathText(midi));
    const std::string notes = nvtest::Describe(*m_frame.GetSong().GetTrack(1));
    EXPECT_EQ(Global::Instance().RecentFiles().Items().front().pathname, PathText(midi));

    m_frame.OnCommand(commands::kPlayPlay);
    EXPECT_EQ(Global::Instance().GetWorkMode(), Global::kWorkPlaying);
    EXPECT_FALSE(m_frame.Commands().Table().IsEnabled(commands::kPlayPlay));
    EXPECT_TRUE(m_frame.Commands().Table().IsEnabled(commands::kPlayStop));
    ASSERT_TRUE(nvtest::WaitFor([this] { return NoteOns().size() >= 2; })) << "the song is heard at the output";
    EXPECT_EQ(NoteOns()[0] & 0xFF00, 60u << 8);
    m_frame.OnCommand(commands::kPlayStop);
    EXPECT_EQ(Global::Instance().GetWorkMode(), Global::kWorkNormal);
    EXPECT_TRUE(m_frame.Commands().Table().IsEnabled(commands::kPlayPlay));
    EXPECT_FALSE(m_frame.OutPort().IsOpen()) << "stopping closes the output";

    const QString score = PathText(m_home.Folder() / "melody.jp");
    m_files.Queue(score);
    m_frame.OnCommand(commands::kFileSave);
    EXPECT_EQ(m_files.Asked(), 2) << "a MIDI file is saved under a score name of the user's choice";
    ASSERT_TRUE(std::filesystem::exists(score.toStdString()));
    EXPECT_EQ(Global::Instance().CurrentFile(), score);

    m_frame.OnCommand(commands::kFileNew);
    EXPECT_EQ(m_frame.GetSong().GetTrackCount(), 2);
    m_files.Queue(score);
    m_frame.OnCommand(commands::kFileOpen);
    EXPECT_EQ(nvtest::Describe(*m_frame.GetSong().GetTrack(1)), notes);

    const QString exported = PathText(m_home.Folder() / "again.mid");
    m_files.Queue(exported);
    m_frame.OnCommand(commands::kFileExportMidi);
    CMusicScore back;
    midi::CMidiFileReader reader;
    reader.SetSong(&back);
    reader.SetPath(exported.toStdString());
    ASSERT_EQ(reader.ReadFile(), 1);
    EXPECT_EQ(back.GetTrackCount(), m_frame.GetSong().GetTrackCount());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// After a MIDI file opens: the title block's meter (past a pickup, the second
// measure's), track names only with more than one part, and verse 0 from the
// lyric events.
TEST_F(SongRoad, AnOpenedMidiFileGetsItsTitleMeterTrackNamesAndLyrics) {
    struct Case {
        const char* name;
        const char* firstMeter; // time-signature data at tick 0
        const char* laterMeter; // at the second measure, or none
        int parts;
        int numerator;
        int showNames;
    };
    const Case cases[] = {
        {"waltz.mid", "03 02 18 08", nullptr, 1, 3, 0},
        {"pickup.mid", "01 02 18 08", "03 02 18 08", 2, 3, 1},
    };
    for (const Case& c : cases) {
        CMusicScore song;
        song.NewSong();
        const int quarter = song.GetPPQ();
        song.GetTrack(0)->InsertEvent(0, nvtest::MetaEvent(0x58, c.firstMeter), 1);
        if (c.laterMeter != nullptr)
            song.GetTrack(0)->InsertEvent(quarter, nvtest::MetaEvent(0x58, c.laterMeter, quarter), 1);
        song.GetTrack(1)->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, quarter));
        song.GetTrack(1)->InsertEvent(0, nvtest::MetaEvent(0x05, "6C 61"), 1);
        for (int i = 1; i < c.parts; ++i)
            nvtest::AddTrack(song).AssignChannel(i);
        const std::filesystem::path path = m_home.Folder() / c.name;
        midi::CMidiFileWriter writer(song);
        ASSERT_TRUE(writer.WriteSong(path, QStringLiteral("test")));

        ASSERT_EQ(m_frame.OpenFile(PathText(path)), 1);
        CSongPages& pages = SongPages(m_frame.GetSong());
        EXPECT_EQ(pages.GetTitle().GetMeter().GetNumerator(), c.numerator) << c.name;
        EXPECT_EQ(pages.GetTitle().GetMeter().GetDenominator(), 4) << c.name;
        EXPECT_EQ(pages.GetTrackName().GetShowTrackNames(), c.showNames) << c.name;
        EXPECT_TRUE(m_frame.GetSong().GetTrack(1)->GetVerseText(0).startsWith(QStringLiteral("la"))) << c.name;
    }
}

TEST_F(SongRoad, SavingANewSongAsksForItsName) {
    Global::Instance().SetModified(1);
    m_frame.OnCommand(commands::kFileSave);
    EXPECT_EQ(m_files.Asked(), 1);
    EXPECT_EQ(Global::Instance().IsModified(), 1) << "a cancelled dialog saves nothing";
    EXPECT_FALSE(m_frame.HasFile());

    const QString path = PathText(m_home.Folder() / "first");
    m_files.Queue(path);
    m_frame.OnCommand(commands::kFileSave);
    EXPECT_TRUE(std::filesystem::exists((path + QStringLiteral(".jp")).toStdString()));
    EXPECT_EQ(Global::Instance().IsModified(), 0);
    EXPECT_TRUE(m_frame.HasFile());
}

TEST_F(SongRoad, ANameThatIsNoScoreFileIsRefused) {
    m_files.Queue(PathText(m_home.Folder() / "song.txt"));
    m_frame.OnCommand(commands::kFileSaveAs);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(m_home.Folder() / "song.txt"));
}

TEST_F(SongRoad, AFailedReadLeavesNoPathToSaveOver) {
    const std::filesystem::path broken = m_home.Folder() / "broken.jp";
    std::ofstream(broken) << "not a score";
    m_frame.OpenFile(PathText(broken));
    EXPECT_FALSE(m_boxes.Shown().empty()) << "the reader says what went wrong";
    EXPECT_NE(Global::Instance().CurrentFile(), PathText(broken));
    EXPECT_FALSE(m_frame.HasFile());
    m_frame.OnCommand(commands::kFileSave);
    EXPECT_EQ(m_files.Asked(), 1) << "Save asks for a name instead of writing over the file";
}

TEST_F(SongRoad, NewAfterChangesAsksWithTheSpacedQuestion) {
    m_frame.GetSong().GetTrack(1)->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    Global::Instance().SetModified(1);
    m_boxes.QueueAnswer(MsgResult::Cancel);
    m_frame.OnCommand(commands::kFileNew);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text,
              QStringLiteral("将改动保存到 %1 吗?").arg(Global::Instance().CurrentFile()));
    EXPECT_NE(nvtest::Describe(*m_frame.GetSong().GetTrack(1)).find("on60"), std::string::npos)
        << "Cancel keeps the song";

    m_boxes.QueueAnswer(MsgResult::No);
    m_frame.OnCommand(commands::kFileNew);
    EXPECT_EQ(m_frame.GetSong().GetTrackCount(), 2);
    EXPECT_EQ(Global::Instance().IsModified(), 0);
    EXPECT_FALSE(m_frame.GetUndoManager().CanUndo());
}

TEST_F(SongRoad, MeasureStepsStayInsideTheSong) {
    const Global& global = Global::Instance();
    m_frame.OnCommand(commands::kPlayForward);
    EXPECT_EQ(global.CursorTick(), 0) << "a song without measures keeps the cursor at its start";
    m_frame.OpenFile(PathText(MakeMidiFile("steps.mid")));
    m_frame.OnCommand(commands::kPlayRewind);
    EXPECT_EQ(global.CursorTick(), 0) << "before the first measure there is none";
    m_frame.OnCommand(commands::kPlayForward);
    const int second = global.CursorTick();
    EXPECT_GT(second, 0);
    for (int i = 0; i < 200; ++i)
        m_frame.OnCommand(commands::kPlayForward);
    const int last = global.CursorTick();
    m_frame.OnCommand(commands::kPlayForward);
    EXPECT_EQ(global.CursorTick(), last) << "the last measure stays";
    m_frame.OnCommand(commands::kPlayToStart);
    EXPECT_EQ(global.CursorTick(), 0);
}

TEST_F(SongRoad, AuditionChecksItsValuesAndEndsTheNoteOnATimer) {
    EXPECT_EQ(m_frame.Transport().AuditionPatch(128, 0, 0, 0), 0);
    EXPECT_TRUE(m_log->ShortMessages().empty());

    EXPECT_EQ(m_frame.Transport().AuditionPatch(5, 200, 0, 1), 1) << "without banks their values do not count";
    const int channel = m_frame.GetSong().GetTrack(1)->GetChannel();
    const std::vector<std::uint32_t> sent = m_log->ShortMessages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], static_cast<std::uint32_t>(0xC0 | channel | 5 << 8));
    EXPECT_EQ(sent[1], static_cast<std::uint32_t>(0x90 | channel | 60 << 8 | 127 << 16));
    EXPECT_TRUE(nvtest::WaitFor([this] { return m_log->ShortMessages().size() == 3; }));
    EXPECT_EQ(m_log->ShortMessages()[2], static_cast<std::uint32_t>(0x90 | channel | 60 << 8));
}

TEST_F(SongRoad, NoteInputShowsTheWindowTheSettingChooses) {
    struct Case {
        int setting;
        ToolWindowId shown;
    };
    for (const Case& c : {Case{0, ToolWindowId::kInputTool}, Case{1, ToolWindowId::kKeybordInput},
                          Case{2, ToolWindowId::kMidiKeyboard}}) {
        Global::Instance().Settings().noteInputMode = c.setting;
        Global::Instance().SetWorkMode(Global::kWorkNoteInput);
        EXPECT_FALSE(m_frame.ToolWindows().Get(c.shown)->isHidden()) << c.setting;
        Global::Instance().SetWorkMode(Global::kWorkNormal);
        EXPECT_TRUE(m_frame.ToolWindows().Get(ToolWindowId::kInputTool)->isHidden());
        m_frame.ToolWindows().ShowWindow(ToolWindowId::kMidiKeyboard, false);
    }
    Global::Instance().SetWorkMode(Global::kWorkLyrics);
    EXPECT_FALSE(m_frame.ToolWindows().Get(ToolWindowId::kLyricWriting)->isHidden());
}

TEST_F(SongRoad, ASongThatEndsStopsAsTheStopCommandDoes) {
    m_files.Queue(PathText(MakeMidiFile("short.mid")));
    m_frame.OnCommand(commands::kFileOpen);
    m_frame.OnCommand(commands::kPlayPlay);
    ASSERT_TRUE(m_frame.Engine().IsPlaying());
    ASSERT_TRUE(nvtest::WaitFor([this] { return !m_frame.Engine().IsPlaying(); })) << "the end was told";
    EXPECT_EQ(Global::Instance().GetWorkMode(), Global::kWorkNormal);
    EXPECT_FALSE(m_frame.OutPort().IsOpen());
    EXPECT_TRUE(m_frame.Commands().Table().IsEnabled(commands::kPlayPlay));
    EXPECT_EQ(nvtest::NoteOnKeys(m_log->ShortMessages()), (std::vector<int>{60, 64}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(SongRoad, RecordingSetsTheModeAndTheViewsAreRedrawnAroundIt) {
    Global& global = Global::Instance();
    global.SetViewRefresh(1);
    m_frame.OnCommand(commands::kPlayRecord);
    EXPECT_TRUE(m_frame.Engine().IsRecording());
    EXPECT_TRUE(m_frame.Engine().IsClockRunning());
    EXPECT_EQ(global.GetWorkMode(), Global::kWorkRecording);
    EXPECT_EQ(global.ViewRefresh(), 0) << "the views were redrawn before the recording";

    m_frame.OnCommand(commands::kPlayStop);
    EXPECT_FALSE(m_frame.Engine().IsRecording());
    EXPECT_FALSE(m_frame.Engine().IsClockRunning());
    EXPECT_EQ(global.GetWorkMode(), Global::kWorkNormal);
    EXPECT_EQ(global.ViewRefresh(), 1) << "the next recording redraws them again";
    EXPECT_EQ(global.IsModified(), 1);
    EXPECT_TRUE(m_frame.GetUndoManager().CanUndo()) << "the recording is one undo step";
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(SongRoad, RecordWithoutACurrentTrackSaysSoAndStartsNothing) {
    m_frame.GetSong().ClearCurrentTrack();
    m_frame.OnCommand(commands::kPlayRecord);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("请先选定一个当前编辑或录音的音轨!"));
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("错误"));
    EXPECT_FALSE(m_frame.Engine().IsRecording());
    EXPECT_FALSE(m_frame.Engine().IsClockRunning());
    EXPECT_EQ(Global::Instance().GetWorkMode(), Global::kWorkNormal);
}

// An output that breaks down at the note-on of key 64, on the timer thread.
TEST(FrameFailure, AFailureWhilePlayingIsShownAndStopsPlayback) {
    nvtest::CFrameTestPlace place;
    auto log = std::make_shared<midi::CLoopbackLog>();
    nvtest::CFaultyOutputs outputs(log, nvtest::NoteOnOf(64), nvtest::CFaultyOutputs::kThrow);
    CMainFrame frame(outputs, place.m_inputs);
    frame.Create();
    midi::CMidiTrack& track = *frame.GetSong().GetTrack(1);
    track.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 400));
    track.InsertNote(24, nvtest::NoteOnEvent(0, 64, 100, 100));
    midi::SetPlayListsDirty();
    frame.OnCommand(commands::kPlayPlay);
    ASSERT_TRUE(nvtest::WaitFor([&] { return !place.m_boxes.Shown().empty(); }));
    ASSERT_EQ(place.m_boxes.Shown().size(), 1u);
    EXPECT_EQ(place.m_boxes.Shown()[0].text, QStringLiteral("UpdateTimer error!"));
    EXPECT_EQ(place.m_boxes.Shown()[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(place.m_boxes.Shown()[0].icon, platform::MsgIcon::Error);
    EXPECT_FALSE(frame.Engine().IsPlaying());
    EXPECT_FALSE(frame.Engine().IsClockRunning());
    EXPECT_EQ(Global::Instance().GetWorkMode(), Global::kWorkNormal);
    EXPECT_TRUE(frame.Commands().Table().IsEnabled(commands::kPlayPlay));
    EXPECT_EQ(nvtest::NoteOnKeys(log->ShortMessages()), (std::vector<int>{60}));
    EXPECT_TRUE(nvtest::SoundingNotes(log->ShortMessages()).empty()) << "the sounding note was ended";
}

} // namespace
