/*
 * Drives a whole main frame without a user: scripted message boxes and a scripted file chooser
 * give the answers, and loopback MIDI outputs record what would sound. A test prepares files,
 * settings or queued answers first, since creating the frame already reads the command line, the
 * recent files, the user dictionary and a copy left by a lost run. Commands or direct calls then
 * act on the frame, and the checks read the document, the undo history, the global services and
 * the boxes shown. The global services outlive a frame, so the tests that change the modified
 * flag, the document or the language by hand set these up again before the next step relies on
 * them. The parameterised suites run one scenario over several bad paths or prompt answers.
 */
#include "app/Application.h"
#include "model/SongBuilder.h"
#include "app/FileChooser.h"
#include "app/FrameEventFilter.h"
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"
#include "fileio/MidiFileWriter.h"
#include "fileio/UserDict.h"
#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "platform/PathUtils.h"
#include "render/NotationPainter.h"
#include "shell/Global.h"
#include "shell/SettingsFile.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/SongEdits.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/Utf8Texts.h"
#include "tests/support/SharedPainter.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using nvtest::PathText;
using platform::MsgResult;

// A MIDI file of two note tracks besides the tempo track.
std::filesystem::path MakeMidiFile() {
    // NewSong leaves the tempo track and track 1, and AddTrack makes track 2 on channel 1. The
    // first note fills ticks 0 to 96 and the second starts at 96, so a playback of this file has
    // pitch 60 as its first note, which the slow-synthesizer test relies on. Building the song
    // also marks the application's song as modified, although this score is a local one; callers
    // that need an unmodified song clear the flag afterwards.
    CMusicScore song;
    CSongBuilder(song).NewSong();
    nvtest::AddTrack(song).AssignChannel(1);
    CSongBuilder(song).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    CSongBuilder(song).Track(2)->InsertNote(96, nvtest::NoteOnEvent(1, 64, 100, 96));
    const std::filesystem::path path = nvtest::TestFilePath(".mid");
    midi::CMidiFileWriter writer(song);
    // An EXPECT and not an ASSERT, because an ASSERT returns without a value and so compiles only
    // in functions returning void.
    EXPECT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
    return path;
}

// A partwise document of one part whose first measure, in 4/4 with six divisions
// per quarter, holds the notes.
std::filesystem::path MakeMusicXmlFile(const std::string& notes) {
    // The notes are pasted in unescaped between the attributes and the end of the measure, so they
    // must be well-formed XML. With six divisions to the quarter a whole note lasts 24, a quarter
    // 6 and a triplet eighth 2, all whole numbers.
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.0\"><part-list>"
        "<score-part id=\"P1\"><part-name>Melody</part-name></score-part></part-list><part id=\"P1\">"
        "<measure number=\"1\"><attributes><divisions>6</divisions><key><fifths>0</fifths></key>"
        "<time><beats>4</beats><beat-type>4</beat-type></time></attributes>" +
        notes + "</measure></part></score-partwise>";
    return nvtest::SaveTestFile(nvtest::ByteVector(document.begin(), document.end()), ".xml");
}

// A note lasting the duration in sixths of a quarter, drawn as the type.
std::string XmlNote(const char* step, const char* type, int duration, const char* inside = "") {
    // The octave is fixed at 4, so step "E" becomes MIDI pitch 64. The extra text goes after the
    // type, which is where a time-modification element belongs. The type and the duration are
    // independent arguments: a triplet eighth is passed as "eighth" with 2, not 3.
    return std::string("<note><pitch><step>") + step + "</step><octave>4</octave></pitch><duration>" +
           std::to_string(duration) + "</duration><type>" + type + "</type>" + inside + "</note>";
}

// (tick, length, velocity) of each note of the track.
std::vector<std::vector<int>> NotesWithVelocities(const midi::CMidiTrack& track) {
    // Events that are not note-ons are skipped, so the result's indexes count notes and not
    // events. The order is that of the track's event list.
    std::vector<std::vector<int>> notes;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
            notes.push_back({event.GetTick(), note->GetNoteLength(), note->GetVelocity()});
    }
    return notes;
}

// The locale is a member of the fixture, so it is in force before a test body first calls Frame(),
// which makes the frame when there is none. Tests that must set something on the frame before its
// creation build m_frame themselves instead.
class MainFrame : public nvtest::CFrameTest {
protected:
    // The boxes this test reads are those of a simplified-Chinese desktop.
    nvtest::CLocaleScope m_locale{"zh_CN.UTF-8"};
    // Worked out at each call from the current product variant, so it names the file that the
    // running settings belong to.
    std::filesystem::path SettingsFile() const {
        return GetSettingsPath(Global::Instance().Settings().ProductVariant()).toStdString();
    }
};

// Checks the state that the other tests take for granted: an untitled, unmodified song of two
// tracks, an empty undo history and three document windows. The untitled name is a text row joined
// to the project folder, and the window titles are a per-window prefix followed by that path.
TEST_F(MainFrame, StartsWithANewSongInItsThreeWindows) {
    CMainFrame& frame = Frame();
    const Global& global = Global::Instance();
    EXPECT_TRUE(frame.IsInitialised());
    EXPECT_EQ(frame.Files().IsDocumentOpen(), 1);
    EXPECT_EQ(frame.windowTitle(), g_LangTexts().Row(211));
    const QString scrollTitle = g_LangTexts().Row(338), tracksTitle = g_LangTexts().Row(340);
    EXPECT_EQ(global.Song().CurrentFile(), JoinPath(global.Settings().User().projectDir, g_LangTexts().Row(341)));
    EXPECT_EQ(frame.Document().Song().GetTrackCount(), 2) << "the tempo track and one note track";
    EXPECT_EQ(global.Song().IsModified(), 0);
    EXPECT_FALSE(frame.Document().Undo().CanUndo());
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 3);
    EXPECT_EQ(frame.Windows().ChildFrame(CChildFrame::kScroll)->windowTitle(),
              scrollTitle + global.Song().CurrentFile());
    EXPECT_EQ(frame.Windows().ChildFrame(CChildFrame::kTracks)->windowTitle(),
              tracksTitle + global.Song().CurrentFile());
    // The addresses are compared here and in the two checks below, because the global services
    // must refer to this frame's own document, port and score and not to equal copies.
    EXPECT_EQ(global.Song().Document(), &frame.Document());
    EXPECT_EQ(global.Devices().MidiOutPort(), &frame.Engine().OutPort()) << "previews go out through the engine's port";
    EXPECT_EQ(&global.Song().GetMusicScore(), &frame.Document().Song());
}

// The services reach the frame's windows while it lives, and none once it
// went: a frame that stayed attached would be reached after it was freed.
TEST_F(MainFrame, TheServicesReachItsWindowsOnlyWhileItLives) {
    Global& global = Global::Instance();
    CMainFrame& frame = Frame();
    EXPECT_FALSE(global.Windows().IsKeyboardShown()) << "no MIDI keyboard window made yet";
    frame.OnCommand(commands::kWindowMidiKeyboard);
    ASSERT_TRUE(nvtest::WaitFor([&global] { return global.Windows().IsKeyboardShown(); }));

    // The frame is destroyed first, and then a bare document takes its place. The calls that
    // follow therefore have a song with a current track to work on but no windows, so a service
    // that still held a pointer into the frame would be found out here.
    m_frame.reset();
    CSongDocument document;
    global.Song().SetDocument(&document);
    nvtest::AddTrack(document.Song());
    nvtest::AddTrack(document.Song());
    document.Song().SetCurrentTrack(1);
    EXPECT_FALSE(global.Windows().IsKeyboardShown());
    EXPECT_FALSE(global.TrackSound().EditCurrentTrackTones(0)) << "no tone-colour dialog to open";
    global.Work().SetWorkMode(Global::kWorkNoteInput);
    // A note-input change normally has windows to refresh. Here it has to run through without one,
    // and the work mode set just before has to survive it.
    global.NoteInput().ToggleInputDots(1);
    EXPECT_EQ(global.Work().GetWorkMode(), Global::kWorkNoteInput);
    // The document is a local variable while the global services live on, so they must let go of
    // it before the test returns, or they would keep a dangling pointer for the next test.
    global.Song().SetDocument(nullptr);
}

TEST_F(MainFrame, ItsEditSelectionIsTheApplicationsOverTheViewsRange) {
    CEditSelection& selection = Frame().Editing().Selection();
    Global& global = Global::Instance();
    // The two ends are passed in reverse, 960 before 480. The view state is expected to hold them
    // in order, start 480 and end 960, so code that reads the range need not sort it.
    selection.SetRange(1, 960, 480);
    EXPECT_EQ(global.Work().ViewState().selectionTrack, 1);
    EXPECT_EQ(global.Work().ViewState().selectionStart, 480) << "the views show the range the selection holds";
    EXPECT_EQ(global.Work().ViewState().selectionEnd, 960);
}

TEST_F(MainFrame, OpensTheFileNamedOnTheCommandLine) {
    const std::filesystem::path path = MakeMidiFile();
    // Built by hand because the command line has to be set between construction and Create, which
    // is where the named file is opened. The chooser is set as well, so that no real file dialog
    // can come up.
    m_frame = std::make_unique<CMainFrame>(Global::Instance(), nvtest::SharedPainter(), m_outputs, m_inputs);
    m_frame->SetFileChooser(&m_files);
    m_frame->Files().SetCommandLine(PathText(path));
    m_frame->Create();

    EXPECT_TRUE(m_boxes.Shown().empty()) << "an unmodified new song asks nothing";
    EXPECT_EQ(Global::Instance().Song().CurrentFile(), PathText(path));
    EXPECT_EQ(m_frame->Document().Song().GetTrackCount(), 3);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 0);
    EXPECT_FALSE(m_frame->Document().Undo().CanUndo()) << "one undo step after the open";
    EXPECT_EQ(m_frame->Windows().ChildFrame(CChildFrame::kPage)->windowTitle(),
              g_LangTexts().Row(339) + PathText(path));
}

TEST(CommandLine, TheFirstArgumentIsThePath) {
    // The list starts with the program's own name, as argv does, so one entry means that no path
    // was given. Arguments after the path are ignored, and a space inside the path does not split
    // it.
    EXPECT_EQ(CommandLinePath({QStringLiteral("notavera")}), QString());
    EXPECT_EQ(CommandLinePath({QStringLiteral("notavera"), QStringLiteral("/songs/a b.jp"), QStringLiteral("x")}),
              QStringLiteral("/songs/a b.jp"));
}

// "xcb" is the name of Qt's platform plugin for X11. An X display alone asks for it, while a
// window system the user chose, such as "wayland" with display ":0", is left standing.
TEST(CommandLine, AnXDisplayMeansX11UnlessTheUserChoseAWindowSystem) {
    const struct {
        const char* chosen;
        const char* display;
        const char* asked;
    } cases[] = {{"", ":0", "xcb"}, {"wayland", ":0", ""}, {"offscreen", "", ""}, {"", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + "|" + c.display);
        EXPECT_EQ(PreferredPlatform(c.chosen, c.display), QByteArray(c.asked));
    }
}

TEST_F(MainFrame, RefusesANameThatIsNoSongFile) {
    Frame();
    // The file exists and holds a byte, so it is neither missing nor empty: the refusal comes from
    // the extension. The message therefore speaks of the format, unlike the messages for bad paths
    // below.
    const std::filesystem::path path = nvtest::SaveTestFile({'x'}, ".txt");
    EXPECT_EQ(Frame().Files().OpenFile(PathText(path)), 0);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("不能打开所选文件,请确保文件格式是MIDI格式或JP格式!"));
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("错误")) << "no number the user cannot read";
    EXPECT_EQ(Frame().Document().Song().GetTrackCount(), 2) << "the song is left as it was";
}

// A path whose name says it is a song but that names no readable file.
struct BadPathCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the list and
    // consist of letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // What MakeBadPath puts at the path. The extension is chosen separately, so that the same kind
    // of obstacle meets both the MIDI and the score reader.
    nvtest::BadPath kind;
    const char* extension;
    const char* reason;  // why, with the path for "%1"
};

class MainFrameBadPath : public MainFrame, public ::testing::WithParamInterface<BadPathCase> {
protected:
    // The one box the path gives: the refused-file message and below it why,
    // with its path; it never advises saving the file again.
    platform::MessageBoxRequest Refusal(const std::filesystem::path& path) const {
        // Puts the path in place of "%1" in the reason, so "文件 %1 不存在!" becomes a sentence naming
        // the missing file. The whole request is returned, not just its text, so that the
        // comparison also covers the caption, the button and the error icon.
        const QString text =
            QStringLiteral("不能打开所选文件!\n") + QString::fromUtf8(GetParam().reason).arg(PathText(path));
        return {text, QStringLiteral("错误"), platform::MsgButtons::Ok, platform::MsgIcon::Error};
    }
};

// Every road a path takes into the program (the command line, Open, a drop, the
// recent files) refuses it with the reader's message; the program goes on with
// the song it had.
TEST_P(MainFrameBadPath, IsRefusedOnEveryRoadAndTheProgramGoesOn) {
    // One path serves all four roads, so a refusal on one road must not change what the next one
    // finds there.
    const std::filesystem::path path = nvtest::MakeBadPath(GetParam().kind, GetParam().extension);
    m_frame = std::make_unique<CMainFrame>(Global::Instance(), nvtest::SharedPainter(), m_outputs, m_inputs);
    m_frame->SetFileChooser(&m_files);
    m_frame->Files().SetCommandLine(PathText(path));
    m_frame->Create();
    ASSERT_TRUE(m_frame->IsInitialised());
    // Taken after Create, which has already met the bad path on the command line. The untitled
    // name and the notes of the new song are what each refusal must leave in place.
    const QString untitled = Global::Instance().Song().CurrentFile();
    const std::string notes = nvtest::Describe(*m_frame->Document().Song().GetTrack(1));

    // The command line's entry does nothing, because Create took that road above; its box is
    // already waiting as the first one when the loop starts. The drop is expected to return true
    // even though the file is refused, since true means that further dropped files may follow.
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"command line", [] {}},
        {"Open",
         [&] {
             m_files.Queue(PathText(path));
             m_frame->OnCommand(commands::kFileOpen);
         }},
        {"drop", [&] { EXPECT_TRUE(m_frame->Files().OnDropFile(PathText(path))); }},
        {"recent files", [&] { m_frame->Files().OpenRecentFile(PathText(path)); }},
    };
    std::size_t boxes = 0;
    for (const auto& [road, take] : roads) {
        SCOPED_TRACE(road);
        take();
        ASSERT_EQ(m_boxes.Shown().size(), ++boxes);
        EXPECT_EQ(m_boxes.Shown().back(), Refusal(path));
        EXPECT_EQ(m_frame->Document().Song().GetTrackCount(), 2);
        EXPECT_EQ(nvtest::Describe(*m_frame->Document().Song().GetTrack(1)), notes);
        EXPECT_EQ(Global::Instance().Song().CurrentFile(), untitled);
        EXPECT_FALSE(m_frame->Files().HasFile());
    }
}

// Each kind of obstacle has its own reason, and FIFOs and devices share one. Refusing a FIFO by
// its kind matters because opening one for reading normally blocks until something opens it for
// writing, which would hang the program. The lambda at the end turns the case name into the test's
// name.
INSTANTIATE_TEST_SUITE_P(
    Paths, MainFrameBadPath,
    ::testing::Values(BadPathCase{"FolderMid", nvtest::BadPath::kFolder, ".mid", "%1 是文件夹,不是文件。"},
                      BadPathCase{"FolderJp", nvtest::BadPath::kFolder, ".jp", "%1 是文件夹,不是文件。"},
                      BadPathCase{"FifoMid", nvtest::BadPath::kFifo, ".mid", "%1 不是普通文件。"},
                      BadPathCase{"FifoJp", nvtest::BadPath::kFifo, ".jp", "%1 不是普通文件。"},
                      BadPathCase{"DeviceMidi", nvtest::BadPath::kDevice, ".midi", "%1 不是普通文件。"},
                      BadPathCase{"UnreadableMid", nvtest::BadPath::kUnreadable, ".mid", "无法读取 %1。"},
                      BadPathCase{"UnreadableJp", nvtest::BadPath::kUnreadable, ".jp", "无法读取 %1。"},
                      BadPathCase{"MissingMid", nvtest::BadPath::kMissing, ".mid", "文件 %1 不存在!"},
                      BadPathCase{"MissingJp", nvtest::BadPath::kMissing, ".jp", "文件 %1 不存在!"},
                      BadPathCase{"EmptyMid", nvtest::BadPath::kEmpty, ".mid", "文件 %1 是空的。"},
                      BadPathCase{"EmptyJp", nvtest::BadPath::kEmpty, ".jp", "文件 %1 是空的。"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MainFrame, AScoreFileSavedIsOpenedAgainAsTheSameSong) {
    CMainFrame& frame = Frame();
    CSongBuilder(frame.Document().Song()).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 67, 90, 192));
    const QString path = PathText(nvtest::TestFilePath(".jp"));
    // WriteScoreFile returns 1 on success. An ASSERT is used because opening a file that was not
    // written would only add misleading failures.
    ASSERT_EQ(frame.Files().WriteScoreFile(path), 1);
    const std::string before = nvtest::Describe(*frame.Document().Song().GetTrack(1));

    // The two halves of an open are called by hand here, in the order that loading requires:
    // OpenFile reads the song into the document, then OnFileOpened does the follow-up work with
    // the path. The checks below look at the state after both.
    ASSERT_EQ(frame.Files().OpenFile(path), 1);
    frame.Files().OnFileOpened(path);
    EXPECT_EQ(nvtest::Describe(*frame.Document().Song().GetTrack(1)), before);
    EXPECT_EQ(Global::Instance().Song().CurrentFile(), path);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 0) << "a file just opened has no changes";
}

TEST_F(MainFrame, TheLiveSongTakesTheSettingsAndAScoreFilesScoreTypeAndPaper) {
    CMainFrame& frame = Frame();
    Global& global = Global::Instance();
    EXPECT_EQ(frame.Document().Song().GetOptions().measureLimit, global.Settings().MeasureLimit());
    // Type 1 is in force when the file is written and type 3 when it is opened, so a 1 found in
    // the song afterwards can only have come from the file.
    global.Settings().SetScoreType(1);
    const QString path = PathText(nvtest::TestFilePath(".jp"));
    ASSERT_EQ(frame.Files().WriteScoreFile(path), 1);
    global.Settings().SetScoreType(3);
    // The staff row is chosen on purpose before the open, so that finding the numbered row
    // afterwards shows that the open moved the cursor's row and did not merely leave it.
    global.Work().SetRowPart(Global::kStaffRow);

    ASSERT_EQ(frame.Files().OpenFile(path), 1);
    EXPECT_EQ(frame.Document().Song().GetOptions().scoreType, 1) << "the score type the file brought";
    // A4 is 210 by 297 mm, which at 96 pixels per inch is 793.7 by 1122.5, cut to 793 by 1122.
    EXPECT_EQ(global.Pages().PageRect(), (platform::Rect{0, 0, 793, 1122}))
        << "the file's A4 paper at the page view's zoom";
    EXPECT_EQ(frame.Document().Song().GetCurrentTrack(), 1);
    EXPECT_EQ(global.Work().RowPart(), Global::kNumberedRow) << "track 1's numbered notation has the cursor";
}

// A score file carries the zoom, the notation layout and the score type: the
// frame stores them with the song and takes them over when the file is opened.
TEST_F(MainFrame, AScoreFileBringsBackTheApplicationStateItCarries) {
    CMainFrame& frame = Frame();
    Global& global = Global::Instance();
    // Three values are moved away from those set again after the write: a slur gap of 5, zoom 1.5
    // and score type 2. They are then put back to the default layout, 1.0 and 0 before the open,
    // so a value that the file failed to carry would show as the reset one.
    NotationLayout layout;
    layout.slurNoteGap = 5.0f;
    global.Drawing().SetNotationLayout(layout);
    Context().SetZoom(1.5f);
    global.Settings().SetScoreType(2);
    const QString path = PathText(nvtest::TestFilePath(".jp"));
    ASSERT_EQ(frame.Files().WriteScoreFile(path), 1);

    global.Drawing().SetNotationLayout(NotationLayout());
    Context().SetZoom(1.0f);
    global.Settings().SetScoreType(0);
    ASSERT_EQ(frame.Files().OpenFile(path), 1);
    EXPECT_EQ(global.Drawing().GetNotationLayout(), layout);
    EXPECT_FLOAT_EQ(Context().GetZoom(), 1.5f);
    EXPECT_EQ(global.Settings().ScoreType(), 2);
}

// The close with each answer of the save prompt.
struct CloseCase {
    const char* name;
    MsgResult answer;
    // Used for two checks: what CloseFrame returns, and whether the settings file exists
    // afterwards.
    bool closes;
    // Whether the song file exists again after the prompt. Only Yes writes it; No closes without
    // it.
    bool saves;
};

class MainFrameClose : public MainFrame, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MainFrameClose, AsksToSaveAModifiedSong) {
    const CloseCase& c = GetParam();
    CMainFrame& frame = Frame();
    const QString path = PathText(m_home.Folder() / "song.jp");
    // Writing the score gives the song a file name, which the prompt then shows and to which Yes
    // saves without a file dialog. The file is deleted again at once, as is the settings file, so
    // that finding either after the close proves that the close wrote it.
    frame.Files().WriteScoreFile(path);
    std::filesystem::remove(path.toStdString());
    std::filesystem::remove(SettingsFile());
    // Set after the write and just before the close, since the prompt depends on this flag and not
    // on a comparison of the song with its file.
    Global::Instance().Song().SetModified(1);
    m_boxes.QueueAnswer(c.answer);

    EXPECT_EQ(frame.CloseFrame(), c.closes);
    ASSERT_EQ(m_boxes.Shown().size(), 1u) << m_boxes.Shown().back().text.toStdString();
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("将改动保存到%1吗?").arg(path));
    EXPECT_EQ(m_boxes.Shown()[0].caption, frame.WindowTitle());
    EXPECT_EQ(std::filesystem::exists(path.toStdString()), c.saves);
    EXPECT_EQ(std::filesystem::exists(SettingsFile()), c.closes) << "the settings are written only at a close";
}

INSTANTIATE_TEST_SUITE_P(Answers, MainFrameClose,
                         ::testing::Values(CloseCase{"Yes", MsgResult::Yes, true, true},
                                           CloseCase{"No", MsgResult::No, true, false},
                                           CloseCase{"Cancel", MsgResult::Cancel, false, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The run count reaches 1 because the test starts with no earlier runs in its settings; the close
// is what raises it.
TEST_F(MainFrame, AnUnmodifiedSongClosesWithoutAQuestionAndCountsTheRun) {
    Frame();
    EXPECT_TRUE(Frame().CloseFrame());
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(Global::Instance().Settings().User().runCount, 1);
}

TEST_F(MainFrame, DroppedFilesOpenOneAfterTheOther) {
    CMainFrame& frame = Frame();
    const std::filesystem::path first = MakeMidiFile();
    const std::filesystem::path refused = nvtest::SaveTestFile({'x'}, ".txt");
    // This score file holds the new song that is open at this moment. It is written before any
    // drop, so that the third drop has a valid file to open.
    const std::filesystem::path last = nvtest::TestFilePath(".jp");
    frame.Files().WriteScoreFile(PathText(last));
    Global::Instance().Song().SetModified(0); // making the MIDI file marked the state

    // The refused file stands in the middle on purpose: its drop reports the name and still
    // returns true, so the caller goes on to the third file. False is kept for Cancel at the save
    // prompt, tested below.
    for (const auto& path : {first, refused, last})
        EXPECT_TRUE(frame.Files().OnDropFile(PathText(path)));
    EXPECT_EQ(Global::Instance().Song().CurrentFile(), PathText(last)) << "the last one that opens stays open";
    ASSERT_EQ(m_boxes.Shown().size(), 1u)
        << "only the refused name was reported: " << m_boxes.Shown().front().text.toStdString();

    // Marks the song as changed so that the next drop has to ask. Cancel leaves the current file
    // alone and makes OnDropFile return false, which ends a drop of several files.
    Global::Instance().Song().SetModified(1);
    m_boxes.QueueAnswer(MsgResult::Cancel);
    EXPECT_FALSE(frame.Files().OnDropFile(PathText(first))) << "Cancel stops the files that remain";
    EXPECT_EQ(Global::Instance().Song().CurrentFile(), PathText(last));
}

TEST_F(MainFrame, DocumentWindowsOnlyHideWhenClosed) {
    CMainFrame& frame = Frame();
    CChildFrame* page = frame.Windows().ChildFrame(CChildFrame::kPage);
    page->show();
    page->close();
    EXPECT_TRUE(page->isHidden());
    // A closed window stays in the MDI area and is merely hidden, so pointers from ChildFrame stay
    // valid and the window can be shown again.
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 3);

    // The tracks window is the one whose close asks about unsaved changes. It is closed twice,
    // with one answer queued each time: Cancel must keep it visible and No must hide it.
    CChildFrame* tracks = frame.Windows().ChildFrame(CChildFrame::kTracks);
    tracks->show();
    Global::Instance().Song().SetModified(1);
    m_boxes.QueueAnswer(MsgResult::Cancel);
    tracks->close();
    EXPECT_FALSE(tracks->isHidden()) << "Cancel at the save prompt keeps the tracks window";
    m_boxes.QueueAnswer(MsgResult::No);
    tracks->close();
    EXPECT_TRUE(tracks->isHidden());
}

TEST_F(MainFrame, CommandsTheFrameDoesNotHandleReachTheActiveWindow) {
    CMainFrame& frame = Frame();
    CChildFrame* scroll = frame.Windows().ChildFrame(CChildFrame::kScroll);
    int received = 0;
    // The handler returns true to say that it dealt with the command. It writes into a local
    // variable by reference, so it is valid for commands sent within this test.
    scroll->SetCommandHandler([&received](int id) {
        received = id;
        return true;
    });
    // The frame passes an unhandled command to the active subwindow, so the scroll window has to
    // be made active first or its handler would not be asked.
    frame.MdiArea()->setActiveSubWindow(scroll);
    frame.OnCommand(1022);
    EXPECT_EQ(received, 1022);
}

// Whether the menu bar shows the documents' menu: its popups are the child menu's.
bool ShowsDocumentMenu(CMainFrame& frame) {
    // The popups are compared by menu pointer and in order, not by title, since the frame's own
    // menu may carry the same titles. The sizes are compared first because the three-iterator
    // std::equal reads as many entries from the second list as the first one has.
    const QList<QAction*> popups = frame.menuBar()->actions();
    const QList<QMenu*>& child = frame.Commands().ChildMenu();
    if (popups.size() != child.size())
        return false;
    return std::equal(popups.begin(), popups.end(), child.begin(),
                      [](const QAction* popup, const QMenu* menu) { return popup->menu() == menu; });
}

// A modal dialog takes the activation from the document windows; however the
// window system hands it back when the dialog closes with Escape, the menu stays
// the documents' while one of their windows is open, and only then.
TEST_F(MainFrame, TheMenuFollowsTheOpenDocumentWindowsWhateverADialogLeaves) {
    CMainFrame& frame = Frame();
    frame.show();
    // Activation depends on the window system, so the frame must really be on screen before
    // windows are made active and dialogs opened.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.MdiArea()->setActiveSubWindow(frame.Windows().ChildFrame(CChildFrame::kScroll));
    ASSERT_TRUE(ShowsDocumentMenu(frame));
    const int dialogs[] = {commands::kAppAbout, commands::kSettingSkin, commands::kSettingGlobalParameters};
    // Twenty rounds of three dialogs give sixty closes, because the order in which activation
    // events arrive can differ from one close to the next. A single pass could miss the order that
    // leaves the wrong menu.
    for (int round = 0; round < 20; ++round) {
        for (const int command : dialogs) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", command " << command);
            // The command opens a modal dialog and does not return until it closes, so the Escape
            // has to come from the second function, which RunModal applies to the dialog. The
            // result tells whether a dialog appeared at all.
            const bool shown = nvtest::RunModal<QDialog>([&] { frame.OnCommand(command); },
                                                         [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
            ASSERT_TRUE(shown);
            // Activation changes left in the event queue are delivered first, so that the menu is
            // checked in its settled state.
            QCoreApplication::processEvents();
            ASSERT_TRUE(ShowsDocumentMenu(frame));
        }
    }
    const CChildFrame::Kind kinds[] = {CChildFrame::kPage, CChildFrame::kScroll, CChildFrame::kTracks};
    // With all three document windows closed the frame's own menu has to come back. Showing and
    // activating one of them again is enough to bring the documents' menu back.
    for (const CChildFrame::Kind kind : kinds)
        frame.Windows().ChildFrame(kind)->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.menuBar()->actions().size(), frame.Commands().FrameMenu().size());
    frame.Windows().ChildFrame(CChildFrame::kScroll)->show();
    frame.MdiArea()->setActiveSubWindow(frame.Windows().ChildFrame(CChildFrame::kScroll));
    EXPECT_TRUE(ShowsDocumentMenu(frame));
}

// The menu bar's popup titles while a document window is active, and the text the
// Save item shows when its popup opens.
struct MenuTexts {
    QStringList titles;
    QString save;
};

// Expects a document window to be active, since the titles are read from whatever the menu bar
// shows. The popup is not opened: emitting its aboutToShow signal runs the same update that
// opening it would, and only then is the Save item's text read.
MenuTexts ShownMenus(CMainFrame& frame) {
    MenuTexts texts;
    for (QAction* popup : frame.menuBar()->actions())
        texts.titles.append(popup->text());
    QMenu* file = frame.Commands().ChildMenu().front();
    QMetaObject::invokeMethod(file, "aboutToShow");
    texts.save = frame.Commands().Action(commands::kFileSave)->text();
    return texts;
}

TEST_F(MainFrame, MenusSpeakEachLanguage) {
    CMainFrame& frame = Frame();
    frame.MdiArea()->setActiveSubWindow(frame.Windows().ChildFrame(CChildFrame::kScroll));
    struct Case {
        int language;
        const char* file;
        const char* save;
        const char* help;
        const char* idle;
    };
    // The cases run simplified Chinese (0), English (2) and traditional Chinese (1) in one frame,
    // so each also shows that nothing of the previous language stays behind.
    const Case cases[] = {{0, "文件(&F)", "保存(&S)", "帮助(&H)", "就绪"},
                          {2, "&File", "&Save", "&Help", "Ready"},
                          {1, "檔案(&F)", "存儲檔案(&S)", "說明(&H)", "就緒"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Choosing the language changes the text table; ApplyUiTexts then puts the new texts into
        // the menus, the status bar and the window titles that already exist.
        g_LangTexts().SetLanguage(c.language);
        frame.ApplyUiTexts();
        const MenuTexts texts = ShownMenus(frame);
        ASSERT_EQ(texts.titles.size(), 9);
        EXPECT_EQ(texts.titles.front(), QString::fromUtf8(c.file));
        EXPECT_EQ(texts.titles.back(), QString::fromUtf8(c.help));
        EXPECT_EQ(texts.save, QString::fromUtf8(c.save));
        EXPECT_EQ(frame.statusBar()->currentMessage(), QString::fromUtf8(c.idle));
        EXPECT_EQ(frame.windowTitle(), g_LangTexts().Row(211));
        EXPECT_EQ(frame.Windows().ChildFrame(CChildFrame::kScroll)->windowTitle(),
                  g_LangTexts().Row(338) + Global::Instance().Song().CurrentFile());
    }
}

TEST_F(MainFrame, OpeningTheOutputWithoutDevicesSaysSo) {
    // A device list with no entries. It is declared before the frame, which is given a reference
    // to it, so it is destroyed after the frame.
    struct CNoOutputs : midi::CMidiOutputDeviceList {
        std::vector<QString> GetNames() override { return {}; }
        std::unique_ptr<midi::CMidiOutputDevice> Open(int) override { return nullptr; }
    } none;
    // The frame is not created, which is enough here: opening the output needs the device list and
    // the box, not the windows.
    CMainFrame frame(Global::Instance(), nvtest::SharedPainter(), none, m_inputs);
    EXPECT_EQ(frame.Devices().OpenMidiOutDevice(), 0);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("无MIDI输出设备!\n"));
}

TEST_F(MainFrame, AStoredOutputPastTheDevicesOpensTheFirst) {
    CMainFrame& frame = Frame();
    // Stands for a stored choice whose device is gone. Index 5 lies past the end of the list, so
    // the open falls back to device 0 and the port afterwards reports 0, not 5.
    frame.Engine().OutPort().SetDeviceIndex(5);
    EXPECT_EQ(frame.Devices().OpenMidiOutDevice(), 1);
    EXPECT_TRUE(frame.Engine().OutPort().IsOpen());
    EXPECT_EQ(frame.Engine().OutPort().GetID(), 0);
    frame.Devices().CloseMidiOutDevice();
    EXPECT_FALSE(frame.Engine().OutPort().IsOpen());
}

// Device 0, the built-in synthesizer on a machine where no sound system opens,
// does not open; device 1 is a loopback.
class CSynthWithoutSound : public midi::CMidiOutputDeviceList {
public:
    explicit CSynthWithoutSound(std::shared_ptr<midi::CLoopbackLog> log) : m_loopback(std::move(log)) {}
    std::vector<QString> GetNames() override { return {QStringLiteral("Synth"), QStringLiteral("Loopback")}; }
    std::unique_ptr<midi::CMidiOutputDevice> Open(int index) override {
        // This list's device 1 is the loopback list's device 0, so the index is translated. The
        // null pointer for other indexes is how a device says that it could not be opened.
        return index == 1 ? m_loopback.Open(0) : nullptr;
    }

private:
    midi::CLoopbackDeviceList m_loopback;
};

bool HasNoteOn(const midi::CLoopbackLog& log) {
    // A short message packs the status in the low byte, then the pitch, then the velocity. Pitch
    // 60 at velocity 100 on channel 0 is 0x643C90: masking with 0xF0 drops the channel and leaves
    // 0x90, and shifting by 16 leaves 0x64. A note-on with velocity 0 means note-off in MIDI, so
    // it does not count.
    const std::vector<std::uint32_t> messages = log.ShortMessages();
    return std::any_of(messages.begin(), messages.end(),
                       [](std::uint32_t message) { return (message & 0xF0) == 0x90 && (message >> 16) != 0; });
}

TEST_F(MainFrame, AnOutputThatDoesNotOpenIsToldAtEveryPlayAndOtherOutputsStillPlay) {
    // Declared before the frame, so that it outlives the frame that opens devices through it.
    CSynthWithoutSound outputs(m_log);
    CMainFrame frame(Global::Instance(), nvtest::SharedPainter(), outputs, m_inputs);
    frame.SetFileChooser(&m_files);
    frame.Create();
    // Devices are prepared while the frame already runs, so the test waits until that has
    // finished; before then the status text would speak of waiting and not of a failed output.
    ASSERT_TRUE(nvtest::WaitForDevices(frame));
    // The note speaks the interface's language.
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    // The status text was made in the earlier language, so the frame is refreshed before its
    // English wording is checked.
    frame.RefreshAll();
    const QString unavailable = QStringLiteral("Output unavailable");
    frame.ToolWindowPart().ShowStartupPanels();
    EXPECT_TRUE(m_boxes.Shown().empty()) << "no box at start-up";
    EXPECT_TRUE(frame.Devices().PlayStatusText().endsWith(unavailable))
        << frame.Devices().PlayStatusText().toStdString();

    m_files.Queue(PathText(MakeMidiFile()));
    frame.OnCommand(commands::kFileOpen);
    EXPECT_TRUE(m_boxes.Shown().empty()) << "nor at an open";
    // Two plays with a stop between them must give two boxes: the failure is told at each Play and
    // not remembered as already told. The start and the open before this showed none.
    for (int i = 0; i < 2; ++i) {
        frame.OnCommand(commands::kPlayPlay);
        frame.OnCommand(commands::kPlayStop);
    }
    ASSERT_EQ(m_boxes.Shown().size(), 2u) << "each Play tells it";
    for (const platform::MessageBoxRequest& box : m_boxes.Shown())
        EXPECT_EQ(box.text, QStringLiteral("Opening the device failed! Check whether the sound card's "
                                           "playback device is disabled!"));
    EXPECT_TRUE(frame.Devices().PlayStatusText().endsWith(unavailable))
        << frame.Devices().PlayStatusText().toStdString();

    // Play stays usable: the song plays through another output.
    frame.Engine().OutPort().SetDeviceIndex(1);
    // The index was changed to the loopback just above, so this Play opens the other device. The
    // note-on arrives some time after the command returns, hence the wait, and the box count at
    // the end must still be 2.
    frame.OnCommand(commands::kPlayPlay);
    EXPECT_TRUE(nvtest::WaitFor([&] { return HasNoteOn(*m_log); }));
    EXPECT_FALSE(frame.Devices().PlayStatusText().contains(unavailable))
        << frame.Devices().PlayStatusText().toStdString();
    frame.OnCommand(commands::kPlayStop);
    EXPECT_EQ(m_boxes.Shown().size(), 2u);
}

// Device 0 opens only once the test lets it, as the built-in synthesizer opens
// once its SoundFont is loaded; it is a loopback.
class CSlowSynth : public midi::CMidiOutputDeviceList {
public:
    explicit CSlowSynth(std::shared_ptr<midi::CLoopbackLog> log) : m_loopback(std::move(log)) {}
    std::vector<QString> GetNames() override { return {QStringLiteral("Synth")}; }
    std::unique_ptr<midi::CMidiOutputDevice> Open(int index) override {
        // Holds the open until FinishLoading, or until the time limit, after which it goes on
        // anyway. The limit keeps a test that fails before FinishLoading from hanging when its
        // frame is destroyed.
        m_loaded.wait_for(nvtest::kEventWaitLimit);
        return m_loopback.Open(index);
    }
    // May be called once per object, because a promise accepts one value and a second set_value
    // throws.
    void FinishLoading() { m_load.set_value(); }

private:
    midi::CLoopbackDeviceList m_loopback;
    // Has to stay declared before m_loaded: members are initialised in declaration order, and
    // m_loaded takes its future from this promise.
    std::promise<void> m_load;
    // A shared future can be waited on any number of times, so repeated opens all pass once
    // loading has finished.
    std::shared_future<void> m_loaded = m_load.get_future().share();
};

// A Play while the output is still being prepared waits for it without holding
// the window, then plays the song from its first note; a Stop meanwhile
// forgets it.
TEST_F(MainFrame, APlayBeforeTheOutputIsReadyStartsOnceItIsAndLosesNoNote) {
    struct Case {
        const char* what;
        // Sent one after the other while the output is still held back, so they reach the frame
        // before any device is ready.
        std::vector<int> commands;
        bool plays;
    };
    const Case cases[] = {
        {"Play", {commands::kPlayPlay}, true},
        {"Play, then Stop", {commands::kPlayPlay, commands::kPlayStop}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own log, list and frame, so notes played in the first case cannot be
        // taken for notes in the second. They are destroyed in reverse order, the frame before the
        // list it uses.
        const auto log = std::make_shared<midi::CLoopbackLog>();
        CSlowSynth outputs(log);
        CMainFrame frame(Global::Instance(), nvtest::SharedPainter(), outputs, m_inputs);
        frame.SetFileChooser(&m_files);
        frame.Create();
        g_LangTexts().SetLanguage(CLangTexts::kEnglish);
        m_files.Queue(PathText(MakeMidiFile()));
        frame.OnCommand(commands::kFileOpen);
        for (const int command : c.commands)
            frame.OnCommand(command);

        bool windowRuns = false;
        // A zero timer fires from the event loop. If the waiting Play blocked the window's thread,
        // this flag would not be set while the output is still held back.
        QTimer::singleShot(0, &frame, [&windowRuns] { windowRuns = true; });
        EXPECT_TRUE(nvtest::WaitFor([&windowRuns] { return windowRuns; }));
        EXPECT_FALSE(frame.Engine().IsPlaying());
        EXPECT_TRUE(frame.Devices().PlayStatusText().endsWith(QStringLiteral("Please wait...")))
            << frame.Devices().PlayStatusText().toStdString();

        // Lets the held open return. Once the devices are ready the remembered Play starts by
        // itself, with no further command from the test.
        outputs.FinishLoading();
        ASSERT_TRUE(nvtest::WaitForDevices(frame));
        EXPECT_FALSE(frame.Devices().PlayStatusText().contains(QStringLiteral("Please wait")))
            << frame.Devices().PlayStatusText().toStdString();
        if (c.plays) {
            ASSERT_TRUE(nvtest::WaitFor([&] { return HasNoteOn(*log); }));
            const std::vector<std::uint32_t> messages = log->ShortMessages();
            const auto first = std::find_if(messages.begin(), messages.end(), [](std::uint32_t message) {
                return (message & 0xF0) == 0x90 && (message >> 16) != 0;
            });
            // The second byte of the message is the pitch. Track 1 starts with 60 and track 2
            // follows at tick 96 with 64, so a 64 here would mean that the beginning of the song
            // was lost.
            EXPECT_EQ((*first >> 8) & 0xFF, 60u) << "the song's first note";
        } else {
            // The Stop must have cancelled the remembered Play, so the output becoming ready
            // starts nothing and the log holds no note.
            EXPECT_FALSE(frame.Engine().IsPlaying());
            EXPECT_FALSE(HasNoteOn(*log));
        }
        frame.OnCommand(commands::kPlayStop);
        EXPECT_TRUE(m_boxes.Shown().empty());
    }
}

// While the song plays, the status bar and the transport tool bar show where,
// updated from the clock; stopped, they show where Play starts.
TEST_F(MainFrame, ThePlayPositionFollowsPlayback) {
    // Forty bars, twenty seconds at four times the speed: a window stalled for
    // seconds on a busy machine still sees the song playing.
    CMusicScore song;
    CSongBuilder(song).NewSong();
    // A bar is 384 ticks, so the notes start at 0, 384, 768 and so on up to 14976. Each lasts 300
    // ticks and ends 84 before the next bar, and the pitch climbs from 60 to 71 and starts over.
    for (int bar = 0; bar < 40; ++bar)
        CSongBuilder(song).Track(1)->InsertNote(bar * 384, nvtest::NoteOnEvent(0, 60 + bar % 12, 100, 300));
    const std::filesystem::path path = nvtest::TestFilePath(".mid");
    midi::CMidiFileWriter writer(song);
    ASSERT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);

    CMainFrame& frame = Frame();
    m_files.Queue(PathText(path));
    frame.OnCommand(commands::kFileOpen);
    const QString start = QStringLiteral("1:1  0:00.0");
    EXPECT_EQ(frame.Devices().PlayStatusText(), start);
    // The position label is searched for by its text among all labels of the tool bar, so the test
    // does not depend on where the label stands or what it is named.
    const QList<QLabel*> labels =
        frame.Commands().ToolBar(commands::kTransportToolBar)->findChildren<QLabel*>();
    const auto transportShows = [&labels](const QString& text) {
        return std::any_of(labels.begin(), labels.end(), [&text](QLabel* label) { return label->text() == text; });
    };
    EXPECT_TRUE(transportShows(start));

    frame.Engine().SetSpeedFactor(4.0f);
    frame.OnCommand(commands::kPlayPlay);
    // Past the first bar, with nothing on this thread but its events.
    EXPECT_TRUE(nvtest::WaitFor([&] {
        // Takes the text before the first colon, so "3:2  0:01.1" gives 3. The stopped text "1:1
        // 0:00.0" gives 1 and does not end the wait.
        return frame.Devices().PlayStatusText().section(QLatin1Char(':'), 0, 0).toInt() > 1;
    })) << frame.Devices().PlayStatusText().toStdString();
    // The status bar may add that the output falls behind on a loaded machine;
    // the transport shows the position alone.
    const QString shown = frame.Devices().PlayStatusText().section(QStringLiteral("  "), 0, 1);
    // The status text separates its parts with two spaces. Keeping the first two parts leaves the
    // position and the time, and drops a note about the output that may follow them.
    EXPECT_TRUE(transportShows(shown)) << shown.toStdString();
    frame.OnCommand(commands::kPlayStop);
    EXPECT_EQ(frame.Devices().PlayStatusText(), start);
    EXPECT_TRUE(transportShows(start));
}

// Uses the overloads that report through an error code, so a folder that does not exist counts as
// 0 instead of throwing. Subfolders count as one entry each and are not entered.
std::size_t FileCount(const QString& folder) {
    std::error_code error;
    std::size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(folder.toStdString(), error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

// Where each item of the song's title block stands on the page.
std::vector<platform::Rect> TitlePlaces(CMainFrame& frame) {
    // The places come back in the order of the ShownItem values, so the result can be indexed with
    // them, as the safety-copy test does with kShownTitle.
    CTitle& title = SongPages(frame.Document().Song()).GetTitle();
    std::vector<platform::Rect> places;
    for (int item = 0; item < CTitle::kShownItemCount; ++item)
        places.push_back(title.GetShownItem(static_cast<CTitle::ShownItem>(item))
                             .GetBounds(frame.DrawContext().Scene(), nullptr));
    return places;
}

// After a run that ends without an orderly close, the next start offers the
// temporary copy back; Yes opens it as its song, laid out as it was, with its
// changes still to be saved, No deletes it; either way no copy is left to offer
// again, and neither touches the timestamped backup.
class MainFrameSafetyCopy : public MainFrame, public ::testing::WithParamInterface<MsgResult> {};

TEST_P(MainFrameSafetyCopy, ALostRunsCopyIsOfferedAtTheNextStart) {
    CMainFrame& frame = Frame();
    frame.SafetyCopies().Write();
    const QString tempCopy = frame.SafetyCopies().Backups().GetTempCopyPath();
    EXPECT_FALSE(IsFileExist(tempCopy)) << "an unchanged song needs no copy";

    CSongBuilder(frame.Document().Song()).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 67, 100, 96));
    const std::string notes = nvtest::Describe(*frame.Document().Song().GetTrack(1));
    const std::vector<platform::Rect> title = TitlePlaces(frame);
    // Keeps the later comparison of the title places from passing trivially, which it could if the
    // block had not been laid out and its places were all zero.
    EXPECT_GT(title[CTitle::kShownTitle].top, 0) << "a new song's title block stands on its page";
    const QString song = Global::Instance().Song().CurrentFile();
    Global::Instance().Song().SetModified(1);
    frame.SafetyCopies().Write();
    ASSERT_TRUE(IsFileExist(tempCopy));
    EXPECT_EQ(FileCount(GetBackupDir()), 1u);
    // Counted while the temporary copy exists, so the count includes it. After the next start
    // there must be exactly one file less, whichever answer was given.
    const std::size_t programFiles = FileCount(GetAppDir());

    // Destroying the frame skips CloseFrame, which would have removed the copy, and so plays the
    // part of a crash. The answer is queued before the next Frame() call, because the question
    // comes up during that frame's creation.
    m_frame.reset(); // the run ends without a close
    m_boxes.QueueAnswer(GetParam());
    CMainFrame& next = Frame();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_boxes.Shown()[0].text.contains(GetPathFileName(song)));
    EXPECT_FALSE(IsFileExist(tempCopy));
    EXPECT_EQ(FileCount(GetAppDir()), programFiles - 1) << "neither the copy nor its restored file is left";
    const bool opened = GetParam() == MsgResult::Yes;
    // One line covers both answers: the notes must equal the lost run's after Yes and must differ
    // after No, where a new song without the inserted note is open.
    EXPECT_EQ(nvtest::Describe(*next.Document().Song().GetTrack(1)) == notes, opened);
    // Holds for both answers. After Yes the restored song is laid out as before, and after No the
    // new song's title block stands where the first new song's did.
    EXPECT_EQ(TitlePlaces(next), title);
    EXPECT_FALSE(next.Files().HasFile()) << "Save asks where the song goes";
    EXPECT_EQ(Global::Instance().Song().CurrentFile(), song) << "named by its song";
    EXPECT_EQ(Global::Instance().Song().IsModified(), opened ? 1 : 0);
    EXPECT_EQ(FileCount(GetBackupDir()), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, MainFrameSafetyCopy, ::testing::Values(MsgResult::Yes, MsgResult::No));

// The temporary copy of a song's changes goes when the changes are saved or the
// song goes, so that no copy of an earlier song is left to be offered.
TEST_F(MainFrame, ASongsSafetyCopyGoesWhenItIsSavedOrReplaced) {
    CMainFrame& frame = Frame();
    const QString midi = PathText(MakeMidiFile());
    const QString xml = PathText(MakeMusicXmlFile(XmlNote("E", "whole", 24)));
    const QString saved = PathText(nvtest::TestFilePath(".jp"));
    struct Road {
        const char* name;
        // Saving asks nothing, while the three roads that replace a modified song show the save
        // prompt and need an answer queued.
        bool asksToSave;
        std::function<void()> take;
    };
    const Road roads[] = {
        {"saved", false, [&] { ASSERT_EQ(frame.Files().WriteScoreFile(saved), 1); }},
        {"New", true, [&] { frame.OnCommand(commands::kFileNew); }},
        {"another song opened", true, [&] { frame.Files().OpenRecentFile(midi); }},
        {"a document imported", true,
         [&] {
             m_files.Queue(xml);
             frame.OnCommand(commands::kFileImportMusicXml);
         }},
    };
    std::size_t questions = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Each road starts afresh with a modified song and a copy on disk. The ASSERT that the
        // copy exists gives its absence after the road a meaning.
        Global::Instance().Song().SetModified(1);
        frame.SafetyCopies().Write();
        const QString copy = frame.SafetyCopies().Backups().GetTempCopyPath();
        ASSERT_TRUE(IsFileExist(copy));
        if (road.asksToSave) {
            // No lets the road go on without saving, so the copy has to vanish because the song
            // was replaced and not because it was written.
            m_boxes.QueueAnswer(MsgResult::No); // the changes go with the song
            ++questions;
        }
        road.take();
        EXPECT_EQ(m_boxes.Shown().size(), questions);
        EXPECT_FALSE(IsFileExist(copy));
    }
}

TEST_F(MainFrame, SafetyCopiesAreOffWhenTheSettingsSaySo) {
    CMainFrame& frame = Frame();
    // With the setting at 0 neither kind of copy may appear, so both the temporary copy and the
    // folder of timestamped backups are checked, although the song is marked as modified.
    Global::Instance().Settings().User().autoSave = 0;
    Global::Instance().Song().SetModified(1);
    frame.SafetyCopies().Write();
    EXPECT_FALSE(IsFileExist(frame.SafetyCopies().Backups().GetTempCopyPath()));
    EXPECT_EQ(FileCount(GetBackupDir()), 0u);
}

TEST_F(MainFrame, ClosingInOrderLeavesNoCopyToOffer) {
    CMainFrame& frame = Frame();
    Global::Instance().Song().SetModified(1);
    frame.SafetyCopies().Write();
    // Clearing the flag lets the close pass without a prompt. The copy written just before is
    // still there at this point, and it is the close that has to remove it.
    Global::Instance().Song().SetModified(0);
    EXPECT_TRUE(frame.CloseFrame());
    EXPECT_FALSE(IsFileExist(frame.SafetyCopies().Backups().GetTempCopyPath()));
}

// However a song became the document (New, Open of either kind of file, an
// import), its first edit is an undo step of its own, which takes the song back.
TEST_F(MainFrame, TheFirstEditOfEverySongCanBeUndone) {
    CMainFrame& frame = Frame();
    const QString score = PathText(nvtest::TestFilePath(".jp"));
    CSongBuilder(frame.Document().Song()).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 67, 90, 192));
    ASSERT_EQ(frame.Files().WriteScoreFile(score), 1);
    const QString midi = PathText(MakeMidiFile());
    const QString xml = PathText(MakeMusicXmlFile(XmlNote("E", "whole", 24)));
    struct Road {
        const char* name;
        std::function<void()> take;
    };
    // All roads run in one frame, one after another, so each also has to replace the history of
    // the song before it. New is taken a second time after the MIDI file, when the document holds
    // a song with more tracks.
    const Road roads[] = {
        {"New", [&] { frame.OnCommand(commands::kFileNew); }},
        {"a score file opened",
         [&] {
             m_files.Queue(score);
             frame.OnCommand(commands::kFileOpen);
         }},
        {"a MIDI file opened",
         [&] {
             m_files.Queue(midi);
             frame.OnCommand(commands::kFileOpen);
         }},
        {"New again", [&] { frame.OnCommand(commands::kFileNew); }},
        {"a MusicXML document imported",
         [&] {
             m_files.Queue(xml);
             frame.OnCommand(commands::kFileImportMusicXml);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // The song before comes and goes without a question.
        Global::Instance().Song().SetModified(0);
        road.take();
        ASSERT_TRUE(m_boxes.Shown().empty()) << m_boxes.Shown().front().text.toStdString();
        const std::string before = nvtest::Describe(*frame.Document().Song().GetTrack(1));
        // The history's position is remembered rather than assumed to be 0. The edit must move it
        // by exactly one and undo must bring it back to this value.
        const int first = frame.Document().Undo().GetCurrent();
        EXPECT_FALSE(frame.Document().Undo().CanUndo());

        // The edit goes through the helper that records an undo step; inserting a note directly
        // into the track, as the set-up above does, is no such step. Tick 384 is the start of the
        // second 4/4 bar.
        nvtest::EditTrack(1, [](midi::CMidiTrack& track) {
            track.InsertNote(384, nvtest::NoteOnEvent(0, 72, 100, 96));
        });
        EXPECT_EQ(frame.Document().Undo().GetCurrent(), first + 1);
        EXPECT_TRUE(frame.Commands().Table().IsEnabled(commands::kEditUndo)) << "the menu follows the edit";

        frame.OnCommand(commands::kEditUndo);
        EXPECT_EQ(nvtest::Describe(*frame.Document().Song().GetTrack(1)), before);
        EXPECT_EQ(frame.Document().Undo().GetCurrent(), first);
        // After the undo the menu must have turned round: nothing left to undo, one step to redo.
        EXPECT_FALSE(frame.Commands().Table().IsEnabled(commands::kEditUndo));
        EXPECT_TRUE(frame.Commands().Table().IsEnabled(commands::kEditRedo));
    }
}

TEST_F(MainFrame, MusicXmlImportReplacesTheSongAsAnUnsavedChange) {
    CMainFrame& frame = Frame();
    const std::filesystem::path path = MakeMusicXmlFile(XmlNote("E", "whole", 24));

    // Nothing is queued in the chooser yet, so it answers as a cancelled dialog. The song and the
    // boxes must be untouched before the real import follows.
    frame.OnCommand(commands::kFileImportMusicXml);
    EXPECT_EQ(m_files.Asked(), 1);
    EXPECT_EQ(frame.Document().Song().GetTrackCount(), 2) << "a cancelled dialog imports nothing";
    EXPECT_TRUE(m_boxes.Shown().empty());

    m_files.Queue(PathText(path));
    frame.OnCommand(commands::kFileImportMusicXml);
    ASSERT_GE(frame.Document().Song().GetTrackCount(), 2);
    // Step E in octave 4 is MIDI pitch 64, so the described track must contain "on64".
    EXPECT_NE(nvtest::Describe(*frame.Document().Song().GetTrack(1)).find("on64"), std::string::npos);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1) << "the imported song is not saved yet";
    EXPECT_FALSE(frame.Document().Undo().CanUndo()) << "the history starts with the imported song";
    EXPECT_EQ(&Global::Instance().Song().GetMusicScore(), &frame.Document().Song());
}

// The imported song's title block is placed for the paper the user has, here
// A4 landscape: the composer right-aligned 10 pixels inside the right margin.
TEST_F(MainFrame, AnImportedSongsTitleBlockIsPlacedForThePaper) {
    CMainFrame& frame = Frame();
    // With zoom 1 the bounds read below are page pixels, and the margins can be used in the
    // arithmetic as they are.
    Global::Instance().Pages().SetPageZoom(1.0f);
    frame.Document().Paper().SetOrientation(1);
    m_files.Queue(PathText(MakeMusicXmlFile(XmlNote("E", "whole", 24))));
    frame.OnCommand(commands::kFileImportMusicXml);
    CTitle& title = SongPages(frame.Document().Song()).GetTitle();
    const platform::Rect composer = title.GetShownItem(CTitle::kShownComposer).GetBounds(Context().Scene(), nullptr);
    // The landscape page is 1122 wide. Taking off the margin of 56 and the inset of 10 gives a
    // right edge of 1056. The portrait width of 793 would give 727, so a layout made for the wrong
    // orientation is noticed.
    EXPECT_EQ(composer.right, 1122 - 56 - 10);
    EXPECT_EQ(composer.top, 56 + 77);
    const platform::Rect name = title.GetShownItem(CTitle::kShownTitle).GetBounds(Context().Scene(), nullptr);
    // The middle of 1122 is 561. The tolerance of 1 allows for halving the integer sum of the
    // edges and for an odd text width.
    EXPECT_NEAR((name.left + name.right) / 2, 561, 1) << "centred on the landscape page";
    EXPECT_EQ(name.top, 56);
}

// An imported document becomes a new song named after it, in its folder but
// without a file of its own: Save asks where it goes, and the score file that
// was open before the import stays as it was.
TEST_F(MainFrame, AnImportOverASavedSongLeavesItsFileAlone) {
    CMainFrame& frame = Frame();
    CSongBuilder(frame.Document().Song()).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 67, 90, 192));
    const QString saved = PathText(nvtest::TestFilePath(".jp"));
    ASSERT_EQ(frame.Files().WriteScoreFile(saved), 1);
    ASSERT_EQ(frame.Files().OpenFile(saved), 1);
    frame.Files().OnFileOpened(saved);
    ASSERT_TRUE(frame.Files().HasFile());
    // The bytes are kept and compared at the end, so that even rewriting the file with an equal
    // song in another form would be noticed.
    const nvtest::ByteVector before = nvtest::LoadFile(saved.toStdString());

    const std::filesystem::path xml = MakeMusicXmlFile(XmlNote("E", "whole", 24));
    m_files.Queue(PathText(xml));
    frame.OnCommand(commands::kFileImportMusicXml);
    // For a document "x.xml" the song is named "x.jp" in the same folder. No such file is created;
    // the name is only a proposal until the user saves.
    const QString named = PathText(xml.parent_path() / xml.stem()) + QStringLiteral(".jp");
    EXPECT_EQ(Global::Instance().Song().CurrentFile(), named);
    EXPECT_FALSE(frame.Files().HasFile());
    EXPECT_EQ(frame.Windows().ChildFrame(CChildFrame::kScroll)->windowTitle(), g_LangTexts().Row(338) + named);

    // The chooser has one request behind it, the import's, so Save raises the count to 2. No path
    // is queued for it, so Save As counts as cancelled and nothing is written.
    frame.OnCommand(commands::kFileSave);
    EXPECT_EQ(m_files.Asked(), 2) << "Save opens Save As";
    EXPECT_EQ(m_files.LastFolder(), PathText(xml.parent_path()));
    EXPECT_EQ(m_files.LastName(), GetPathFileName(named)) << "the song's name is proposed";
    EXPECT_EQ(nvtest::LoadFile(saved.toStdString()), before);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// An import replaces the song as an open does: its changes may be saved first,
// and Cancel keeps it.
TEST_F(MainFrame, AnImportAsksFirstWhetherTheChangesGo) {
    CMainFrame& frame = Frame();
    CSongBuilder(frame.Document().Song()).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 67, 90, 192));
    const std::string notes = nvtest::Describe(*frame.Document().Song().GetTrack(1));
    Global::Instance().Song().SetModified(1);
    m_files.Queue(PathText(MakeMusicXmlFile(XmlNote("E", "whole", 24))));
    m_boxes.QueueAnswer(MsgResult::Cancel);

    frame.OnCommand(commands::kFileImportMusicXml);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text,
              QStringLiteral("将改动保存到%1吗?").arg(Global::Instance().Song().CurrentFile()));
    // The save question comes before the file dialog, so after Cancel the chooser has not been
    // asked and the queued document stays unused.
    EXPECT_EQ(m_files.Asked(), 0);
    EXPECT_EQ(nvtest::Describe(*frame.Document().Song().GetTrack(1)), notes);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
}

// The open and save dialogs start in the song's folder; without one, in the
// folder used last, which at start is the most recent file's. Save As proposes
// the song's name.
TEST_F(MainFrame, FileDialogsStartWhereTheSongIs) {
    const std::filesystem::path recentFolder = m_home.Folder() / "recent";
    // The list of recent files has to be saved before Frame() is first called, because the folder
    // used last is taken from it at start.
    const QString recent = nvtest::MakeSizedFile(recentFolder / "old.mid", 10);
    ASSERT_EQ(Global::Instance().Settings().RecentFiles().AddFile(recent), 1);
    Global::Instance().Settings().RecentFiles().Save();
    CMainFrame& frame = Frame();

    // No path is queued for this dialog or the next, so both are cancelled. They serve to record
    // the folder and the name that were offered.
    frame.OnCommand(commands::kFileOpen);
    EXPECT_EQ(m_files.LastFolder(), PathText(recentFolder));
    frame.OnCommand(commands::kFileSaveAs);
    EXPECT_EQ(m_files.LastFolder(), PathText(recentFolder));
    EXPECT_EQ(m_files.LastName(), g_LangTexts().Row(341)) << "a new song proposes its untitled name";

    const std::filesystem::path songs = m_home.Folder() / "songs";
    std::filesystem::create_directories(songs);
    // The name is given without an extension; the last Save As proposes "tune.jp", which shows
    // that the extension was added when saving.
    m_files.Queue(PathText(songs / "tune"));
    frame.OnCommand(commands::kFileSaveAs);
    ASSERT_TRUE(frame.Files().HasFile());
    frame.OnCommand(commands::kFileOpen);
    EXPECT_EQ(m_files.LastFolder(), PathText(songs));
    frame.OnCommand(commands::kFileSaveAs);
    EXPECT_EQ(m_files.LastFolder(), PathText(songs));
    EXPECT_EQ(m_files.LastName(), QStringLiteral("tune.jp"));

    // The new song has no folder of its own, so the dialog falls back to the folder used last,
    // which by now is "songs" and no longer the recent file's.
    frame.OnCommand(commands::kFileNew);
    frame.OnCommand(commands::kFileOpen);
    EXPECT_EQ(m_files.LastFolder(), PathText(songs)) << "the folder used last";
}

TEST(DialogStartFolder, TheSongsFolderThenTheLastThenMusicThenHome) {
    const std::filesystem::path home = nvtest::TestFilePath("-home");
    std::filesystem::remove_all(home);
    const std::filesystem::path song = home / "songs";
    const std::filesystem::path last = home / "last";
    std::filesystem::create_directories(song);
    std::filesystem::create_directories(last);
    // HOME and the configuration folder both point into the test's own folder, so the music folder
    // is looked up there and the real user's directories cannot influence the result. The scopes
    // put the old values back when the test ends.
    const nvtest::CEnvironmentScope homeScope("HOME", QByteArray::fromStdString(home.string()));
    const nvtest::CEnvironmentScope configScope("XDG_CONFIG_HOME",
                                                QByteArray::fromStdString((home / ".config").string()));
    const QString gone = PathText(home / "gone");

    // The four steps remove one candidate at a time. An existing song folder wins; a missing one
    // gives way to the last folder; with both unusable and no Music folder the home folder is
    // left; once Music exists it comes before home.
    EXPECT_EQ(DialogStartFolder(PathText(song), PathText(last)), PathText(song));
    EXPECT_EQ(DialogStartFolder(gone, PathText(last)), PathText(last));
    EXPECT_EQ(DialogStartFolder(QString(), gone), PathText(home)) << "no music folder";
    std::filesystem::create_directories(home / "Music");
    EXPECT_EQ(DialogStartFolder(QString(), QString()), PathText(home / "Music"));
}

// Imported notes are placed as note entry places notes typed in: a note without a
// type takes the note-input duration, every note the velocity the note-input
// state gives its beat, and the note-input cursor and triplet input follow the
// last note placed.
TEST_F(MainFrame, MusicXmlImportPlacesNotesWithTheNoteInputState) {
    CMainFrame& frame = Frame();
    Global& global = Global::Instance();
    global.NoteInput().SetInputDuration(2);
    global.NoteInput().SetTripletsInUse(0);
    // A note with neither type nor duration takes the note-input duration.
    const std::filesystem::path path = MakeMusicXmlFile(
        "<note><pitch><step>C</step><octave>4</octave></pitch></note>" + XmlNote("D", "quarter", 6) +
        XmlNote("E", "quarter", 6) +
        XmlNote("F", "eighth", 2,
                "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                "</time-modification>"));
    struct Case {
        int velocityMode;
        std::vector<int> velocities;
    };
    for (const Case& c : {Case{1, {120, 120, 100, 116}}, Case{0, {100, 100, 100, 100}}}) {
        SCOPED_TRACE(c.velocityMode);
        global.Settings().SetVelocityMode(c.velocityMode);
        // The cursor is put back to the start before each import, because the import before left
        // it at 240, the last note's tick.
        global.Work().SetCursorTick(0);
        // The song imported before goes without the save question.
        global.Song().SetModified(0);
        m_files.Queue(PathText(path));
        frame.OnCommand(commands::kFileImportMusicXml);
        const std::vector<std::vector<int>> notes = NotesWithVelocities(*frame.Document().Song().GetTrack(1));
        ASSERT_EQ(notes.size(), 4u);
        // At 96 ticks to a quarter, the note without a type takes 48 ticks, so the next one starts
        // at 48. The quarters follow at 48 and 144. Plain notes are stored one tick shorter than
        // their place, 47 and 95, while the triplet eighth at 240 has 48 * 2 / 3 = 32.
        EXPECT_EQ(notes[0], (std::vector<int>{0, 47, c.velocities[0]}));
        EXPECT_EQ(notes[1], (std::vector<int>{48, 95, c.velocities[1]}));
        EXPECT_EQ(notes[2], (std::vector<int>{144, 95, c.velocities[2]}));
        EXPECT_EQ(notes[3], (std::vector<int>{240, 32, c.velocities[3]}));
        // The cursor stands on the start of the last note placed and not behind it, and that note
        // being a triplet has switched triplet input on from the 0 set above.
        EXPECT_EQ(global.Work().CursorTick(), 240);
        EXPECT_EQ(global.NoteInput().TripletsInUse(), 1);
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// Triplets stay in use after a document whose last note is no triplet note:
// a MIDI file opened next has its triplets found.
TEST_F(MainFrame, AMusicXmlImportLeavesTripletsInUse) {
    CMainFrame& frame = Frame();
    Global& global = Global::Instance();
    // Switched on before the import, whose only note is a plain whole note. An import that set the
    // state from its last note alone would turn it off.
    global.NoteInput().SetTripletsInUse(1);
    m_files.Queue(PathText(MakeMusicXmlFile(XmlNote("E", "whole", 24))));
    frame.OnCommand(commands::kFileImportMusicXml);
    ASSERT_EQ(NotesWithVelocities(*frame.Document().Song().GetTrack(1)).size(), 1u) << "the document's note is placed";
    EXPECT_EQ(global.NoteInput().TripletsInUse(), 1);
    EXPECT_TRUE(frame.Document().Song().GetOptions().findTriplets) << "the imported song looks for them";
}

TEST_F(MainFrame, AMusicXmlDocumentThatIsNotPartwiseIsReported) {
    CMainFrame& frame = Frame();
    const std::string notes = nvtest::Describe(*frame.Document().Song().GetTrack(1));
    // A timewise document is well-formed MusicXML with another root element, so the refusal rests
    // on the kind of document and not on broken XML.
    const std::string document = "<score-timewise><part-list/></score-timewise>";
    m_files.Queue(PathText(nvtest::SaveTestFile(nvtest::ByteVector(document.begin(), document.end()), ".xml")));
    frame.OnCommand(commands::kFileImportMusicXml);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0],
              (platform::MessageBoxRequest{QStringLiteral("当前文件不是标准的MusicXML文件!"), QStringLiteral("注意"),
                                           platform::MsgButtons::Ok, platform::MsgIcon::Warning}));
    EXPECT_EQ(frame.Document().Song().GetTrackCount(), 2);
    EXPECT_EQ(nvtest::Describe(*frame.Document().Song().GetTrack(1)), notes) << "the song is left as it was";
}

// A folder or a FIFO named as a MusicXML document is no document: the import
// says so at once, and the song stays.
TEST_F(MainFrame, AMusicXmlPathThatIsNoFileIsReported) {
    CMainFrame& frame = Frame();
    const std::string notes = nvtest::Describe(*frame.Document().Song().GetTrack(1));
    for (const nvtest::BadPath kind : {nvtest::BadPath::kFolder, nvtest::BadPath::kFifo}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // A new recorder for each kind takes the boxes of that round in place of the fixture's, so
        // each round expects exactly one box.
        nvtest::CScriptedMessageBoxes boxes;
        m_files.Queue(PathText(nvtest::MakeBadPath(kind, ".xml")));
        frame.OnCommand(commands::kFileImportMusicXml);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("当前文件不是标准的MusicXML文件!"));
        EXPECT_EQ(nvtest::Describe(*frame.Document().Song().GetTrack(1)), notes);
    }
}

TEST_F(MainFrame, ARecentFileListOfAnotherKindIsReportedAtStart) {
    // The stream is a temporary and is closed at the end of this statement, so the text is on disk
    // before Frame() reads the list. The XML is well-formed, and the report is about its root
    // element.
    std::ofstream(GetRecentListPath().toStdString()) << "<nvvstplugin-lists/>";
    Frame();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0],
              (platform::MessageBoxRequest{QStringLiteral("当前文件不是最近文件列表格式!\n") + GetRecentListPath(),
                                           QStringLiteral("注意"), platform::MsgButtons::Ok,
                                           platform::MsgIcon::Warning}));
    EXPECT_TRUE(Global::Instance().Settings().RecentFiles().Items().empty());
}

// A safety copy that cannot be written is reported as any song file that cannot
// be written; the copies that can be written still are.
TEST_F(MainFrame, ABackupThatCannotBeWrittenIsReported) {
    CMainFrame& frame = Frame();
    CSongBuilder(frame.Document().Song()).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 67, 100, 96));
    Global::Instance().Song().SetModified(1);
    // Without its folder the timestamped backup cannot be written, while the temporary copy, which
    // goes elsewhere, still can. One box for one failed copy is therefore expected.
    std::filesystem::remove_all(GetBackupDir().toStdString());
    frame.SafetyCopies().Write();
    EXPECT_TRUE(IsFileExist(frame.SafetyCopies().Backups().GetTempCopyPath()));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0], (platform::MessageBoxRequest{QStringLiteral("写Mid文件时出错!"), frame.WindowTitle(),
                                                               platform::MsgButtons::Ok, platform::MsgIcon::Error}));
}

// While F6 or F10 is held no input is delivered; the keys themselves never are.
TEST(FrameEventFilter, HoldingF10KeepsInputAway) {
    int idles = 0;
    CFrameEventFilter filter([&idles] { ++idles; });
    // Installed on the application, the filter sees events for every object before the object
    // does, which lets it keep clicks from a button that knows nothing of it.
    QApplication::instance()->installEventFilter(&filter);
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    const auto click = [&button] {
        // A button clicks when a press is followed by a release inside it, so both events are made
        // by hand. sendEvent delivers them at once and through the application's filters, with no
        // window on screen.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &press);
        QApplication::sendEvent(&button, &release);
    };

    QKeyEvent f10Down(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    // sendEvent returns true when a filter has taken the event, so this shows that the key press
    // did not go on to the button.
    EXPECT_TRUE(QApplication::sendEvent(&button, &f10Down)) << "the key itself is consumed";
    EXPECT_TRUE(filter.IsHoldKeyDown());
    click();
    EXPECT_EQ(clicks, 0);

    QKeyEvent f10Up(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(&button, &f10Up);
    EXPECT_FALSE(filter.IsHoldKeyDown());
    // The same click as before now gets through, which shows that the release of F10 ended the
    // hold and that the first click was dropped, not stored: the count is 1 and not 2.
    click();
    EXPECT_EQ(clicks, 1);

    // The idle work runs from the event loop, so the loop needs a turn before the count is read.
    // The filter is then removed before it and the counter it refers to go out of scope.
    QApplication::processEvents();
    EXPECT_GE(idles, 1) << "the idle work follows the input";
    QApplication::instance()->removeEventFilter(&filter);
}

// The user dictionary's pairs are there from the start: the candidates offer
// them, and a pair saved from the dictionary editor keeps them in the file.
TEST_F(MainFrame, LoadsTheUserDictionaryAtStart) {
    const std::filesystem::path path = GetUserDictPath().toStdString();
    std::filesystem::create_directories(path.parent_path());
    fileio::CUserDict file;
    file.InsertUserDictEntry(QStringLiteral("ZQX"), QStringLiteral("1T2T"));
    ASSERT_EQ(file.SaveUserDict(path), 1);
    Frame();
    // The file is deleted once the frame is up, so the lookup below can only be answered from what
    // was loaded at start.
    std::filesystem::remove(path);
    QStringList scripts;
    // The pair was stored as "ZQX" and is looked up as "zqx", so the lookup has to ignore case. It
    // returns the number of scripts found, here 1.
    EXPECT_EQ(Frame().Services().UserDict().LookupUserDict(QStringLiteral("zqx"), scripts), 1);
    EXPECT_EQ(scripts, QStringList{QStringLiteral("1T2T")});
}

} // namespace
