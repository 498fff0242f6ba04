// The song library window through the main frame: its folders and files, the
// open of a song from it and the store of the current song into a folder.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "dialogs/PlaylistNewDlg.h"
#include "dialogs/SongFolderNewDlg.h"
#include "dialogs/SongListDlg.h"
#include "fileio/MidiFileWriter.h"
#include "fileio/XmlDataFile.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/PathUtils.h"
#include "texts/LangTexts.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/DialogControls.h"
#include "tests/support/FileContents.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/TrackNotes.h"
#include "tests/support/Utf8Texts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nvtest::FileBytes;
using nvtest::ListItems;
using nvtest::PathText;

// "该文件已经存在,您确定要覆盖它吗?" and "无标题.jp".
constexpr int kReplaceFileRow = 216;
// The text of this row already ends in ".jp", so a test joins it to a folder as it stands and adds
// no ending of its own.
constexpr int kUntitledRow = 341;

// A song of one note per bar on track 1 as a MIDI file of the test's own.
fs::path WriteSong(const char* name, int notes) {
    // NewSong gives the song the track 1 that the notes go to. Note i starts at tick i * 384, a
    // bar of four quarters of 96 ticks, lasts half the bar and has key 60 + i. The longest song
    // asked for below has 60 notes and so ends at key 119; with more than 68 notes the key would
    // pass 127, the highest that MIDI has.
    CMusicScore song;
    CSongBuilder(song).NewSong();
    for (int i = 0; i < notes; ++i)
        CSongBuilder(song).Track(1)->InsertNote(i * 384, nvtest::NoteOnEvent(0, 60 + i, 100, 192));
    const fs::path path = nvtest::TestFilePath(name);
    midi::CMidiFileWriter writer(song);
    // EXPECT and not ASSERT, because a fatal check may stand only in a function that returns void.
    // After a failed write the path is still returned, and a copy from it throws if no file is
    // there.
    EXPECT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
    return path;
}

// The library of the folders A (four songs and a sound file) and B (one song),
// written into the folder list before the frame reads it.
class SongLibraryWindow : public nvtest::CFrameTest {
protected:
    // Puts the song files in place but not the folder list. A test writes the list itself, with
    // KeepFolders or KeepFoldersAB, and has to do so before it shows the library.
    void SetUp() override {
        // The content is MIDI data whatever the name says, in a3.jp and noise.wav too. That is
        // enough for tests of the list, but a test that opens a song from folder A has to take one
        // of the .mid names. copy_file throws when the target exists, so the folder must not hold
        // these names yet.
        for (const char* name : {"a1.mid", "a2.mid", "a3.jp", "a4.mid", "noise.wav"})
            fs::copy_file(WriteSong(".mid", 2), FolderA() / name);
        fs::copy_file(WriteSong(".mid", 1), FolderB() / "b1.mid");
    }
    // A test may end, or fail, while the song still plays. The engine is therefore stopped while
    // the frame is whole, before the base class takes its own things down.
    void TearDown() override {
        Frame().Engine().Stop();
        CFrameTest::TearDown();
    }
    fs::path FolderA() const { return MadeFolder("A"); }
    fs::path FolderB() const { return MadeFolder("B"); }
    // Creating the folder at each call does no harm, since create_directories accepts one that
    // exists. FolderA and FolderB can so be used both to fill a folder and to name it later in an
    // expectation.
    fs::path MadeFolder(const char* name) const {
        const fs::path folder = m_home.Folder() / "library" / name;
        fs::create_directories(folder);
        return folder;
    }
    fs::path ListFile() const { return GetWorkFolderListPath().toStdString(); }
    // A failed ASSERT in here leaves this helper but not the test that called it; the test goes on
    // with whatever list file there is.
    void KeepFolders(const std::vector<SongFolderEntry>& folders) {
        CXmlDataFile list;
        ASSERT_TRUE(list.WriteWorkingFolders(folders));
    }
    // The folders the list file holds.
    static std::vector<SongFolderEntry> SavedFolders() {
        // Reads the list file again instead of asking the window, so an expectation on the result
        // shows that a change was written and not merely displayed.
        std::vector<SongFolderEntry> saved;
        CXmlDataFile list;
        EXPECT_EQ(list.ReadWorkingFolders(saved).value, 1);
        return saved;
    }
    void KeepFoldersAB() {
        KeepFolders({{0, QStringLiteral("A"), PathText(FolderA())}, {0, QStringLiteral("B"), PathText(FolderB())}});
    }

    // The check for null records a failure but cannot end the test, since the method has to return
    // a reference. The helpers below all come through here, so the tests call ShowLibrary before
    // they use them.
    CSongListDlg& Pane() {
        CSongListDlg* pane = Frame().Panes().SongLibrary().Pane();
        EXPECT_NE(pane, nullptr);
        return *pane;
    }
    QListWidget& Folders() { return Control<QListWidget>(Pane(), CSongListDlg::kFolderList); }
    QListWidget& Files() { return Control<QListWidget>(Pane(), CSongListDlg::kFileList); }
    QAbstractButton& Button(int id) { return Control<QAbstractButton>(Pane(), id); }
    // The caption belongs to the window around the pane, hence the step through window().
    QString Caption() { return Pane().window()->windowTitle(); }
    void ShowLibrary() { Frame().OnCommand(commands::kKaraokeSongList); }
    void HideLibrary() { Frame().ToolWindows().ShowWindow(ToolWindowId::kSongList, false); }
    // A folder or a file picked as the user picks it.
    static void Pick(QListWidget& list, int row) {
        // An index outside the list leaves no current row, which the next line catches as -1.
        // Setting the row that is already current sends no change signal, so a test that waits for
        // the effect of a pick has to come from another row.
        list.setCurrentRow(row);
        ASSERT_EQ(list.currentRow(), row);
    }
    // Needs the library shown, as the click goes to a native window. The row is made current
    // first, then its place is looked up once the window is exposed and laid out. A row that does
    // not exist gives an empty rectangle and ends the helper before the click.
    void DoubleClickFile(int row) {
        QListWidget& files = Files();
        files.setCurrentRow(row);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(files.window()));
        const QRect place = files.visualItemRect(files.item(row));
        ASSERT_FALSE(place.isEmpty());
        // Through the window, as the desktop delivers a double click.
        QWidget* window = files.window();
        // visualItemRect counts from the list's viewport, while the event is sent to the top
        // window, so the centre of the row is mapped from the one to the other.
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                           files.viewport()->mapTo(window, place.center()));
    }
    // Builds the caption for a picked folder from the language table, for example "歌曲库: [ path of
    // B ]" in simplified Chinese. It follows the language set at the time of the call.
    static QString LibraryCaption(const fs::path& folder) {
        return g_LangTexts().Row(CSongListDlg::kCaptionRow) + QStringLiteral(": [ ") + PathText(folder) +
               QStringLiteral(" ]");
    }
};

TEST_F(SongLibraryWindow, TheFirstShowSelectsTheFirstFolderAndItsFirstFile) {
    KeepFoldersAB();
    ShowLibrary();
    EXPECT_TRUE(Pane().window()->isVisible());
    EXPECT_EQ(ListItems(Folders()), (QStringList{"A", "B"}));
    EXPECT_EQ(Folders().currentRow(), 0);
    // The folder holds five files but four are listed: noise.wav is left out, while a3.jp counts
    // as a song by its ending.
    EXPECT_EQ(ListItems(Files()), (QStringList{"a1.mid", "a2.mid", "a3.jp", "a4.mid"}));
    EXPECT_EQ(Files().currentRow(), 0);
    EXPECT_EQ(Caption(), g_LangTexts().Row(CSongListDlg::kCaptionRow)) << "the caption names no folder until one is picked";
    EXPECT_EQ(Button(CSongListDlg::kOpenFile).text(), g_LangTexts().Row(CSongListDlg::kOpenFileRow))
        << "in the interface's language";
    // Setting the language changes the table alone; ApplyUiTexts then carries the new texts to the
    // open window. The literals here check the texts themselves, where Row() on both sides would
    // agree even on a wrong row.
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    Frame().ApplyUiTexts();
    EXPECT_EQ(Caption(), QStringLiteral("歌曲库"));
    EXPECT_EQ(Button(CSongListDlg::kDeleteFolder).text(), QStringLiteral("删除曲库"));
    EXPECT_EQ(Button(CSongListDlg::kAddFolder).text(), QStringLiteral("添加曲库"));
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    Frame().ApplyUiTexts();
    EXPECT_EQ(Button(CSongListDlg::kAddFolder).text(), QStringLiteral("Add Folder"));
    EXPECT_TRUE(Button(CSongListDlg::kKaraoke).isHidden());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// One file is remembered, not one for each folder. Picking A's row 2, then B, then A again gives
// row 0, because the pick of B dropped it. Hiding and showing the library changes no folder, so
// there row 2 survives.
TEST_F(SongLibraryWindow, TheFileSelectedIsRememberedForTheFolderPickedLast) {
    KeepFoldersAB();
    ShowLibrary();
    Pick(Folders(), 1);
    EXPECT_EQ(ListItems(Files()), QStringList{"b1.mid"});
    EXPECT_EQ(Caption(), LibraryCaption(FolderB()));
    Pick(Folders(), 0);
    EXPECT_EQ(Caption(), LibraryCaption(FolderA()));
    Pick(Files(), 2);
    Pick(Folders(), 1);
    Pick(Folders(), 0);
    EXPECT_EQ(Files().currentRow(), 0) << "picking B cleared A's file";

    Pick(Files(), 2);
    HideLibrary();
    ShowLibrary();
    EXPECT_EQ(Folders().currentRow(), 0);
    EXPECT_EQ(Files().currentRow(), 2) << "showing again keeps A's third file";
}

TEST_F(SongLibraryWindow, DeletingAFolderAsksFirst) {
    KeepFoldersAB();
    // Taken before the library is shown, so the later comparison would notice a write made by the
    // show as well as one made after the answer No.
    const std::string kept = FileBytes(ListFile());
    ShowLibrary();
    // The answer has to be queued before the click, because the box is asked and answered inside
    // click().
    m_boxes.QueueAnswer(platform::MsgResult::No);
    Button(CSongListDlg::kDeleteFolder).click();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, g_LangTexts().Row(CSongListDlg::kRemoveFolderRow));
    EXPECT_EQ(m_boxes.Shown()[0].caption, g_LangTexts().Row(CLangTexts::kWideNoticeCaptionRow));
    EXPECT_EQ(m_boxes.Shown()[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(ListItems(Folders()), (QStringList{"A", "B"}));
    EXPECT_EQ(Files().count(), 4);
    EXPECT_EQ(FileBytes(ListFile()), kept);

    m_boxes.QueueAnswer(platform::MsgResult::Yes);
    Button(CSongListDlg::kDeleteFolder).click();
    // A stood at row 0, so after its removal B moves up to that row, becomes current and has its
    // own files listed.
    EXPECT_EQ(ListItems(Folders()), QStringList{"B"});
    EXPECT_EQ(Folders().currentRow(), 0);
    EXPECT_EQ(ListItems(Files()), QStringList{"b1.mid"}) << "the folder that followed is current";
    const std::vector<SongFolderEntry> saved = SavedFolders();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, QStringLiteral("B"));
}

TEST_F(SongLibraryWindow, DeletingTheOnlyFolderKeepsTheLastFilesAndTheListFile) {
    KeepFolders({{0, QStringLiteral("A"), PathText(FolderA())}});
    const std::string kept = FileBytes(ListFile());
    ShowLibrary();
    m_boxes.QueueAnswer(platform::MsgResult::Yes);
    Button(CSongListDlg::kDeleteFolder).click();
    EXPECT_EQ(Folders().count(), 0);
    // With no folder left the library's current index is -1, yet the file list is not emptied and
    // still shows the four songs of A. The list file goes on naming A as well.
    EXPECT_EQ(Pane().Library().GetCurrentFolder(), -1);
    EXPECT_EQ(ListItems(Files()), (QStringList{"a1.mid", "a2.mid", "a3.jp", "a4.mid"}));
    EXPECT_EQ(FileBytes(ListFile()), kept) << "without a folder left the list file is not written";
}

TEST_F(SongLibraryWindow, MovingAFolderSavesTheNewOrder) {
    KeepFoldersAB();
    ShowLibrary();
    Pick(Folders(), 1);
    Button(CSongListDlg::kFolderUp).click();
    EXPECT_EQ(ListItems(Folders()), (QStringList{"B", "A"}));
    EXPECT_EQ(Folders().currentRow(), 0);
    EXPECT_EQ(ListItems(Files()), QStringList{"b1.mid"});
    // B is already at row 0, so this second click must change nothing. The saved order is read
    // after both clicks and would show a folder lost or moved by the extra one.
    Button(CSongListDlg::kFolderUp).click();
    EXPECT_EQ(ListItems(Folders()), (QStringList{"B", "A"})) << "the first folder goes no higher";
    const std::vector<SongFolderEntry> saved = SavedFolders();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].name, QStringLiteral("B"));
}

TEST_F(SongLibraryWindow, AddedFoldersAreTakenAsTyped) {
    KeepFoldersAB();
    ShowLibrary();
    const fs::path folderC = MadeFolder("C");
    fs::copy_file(WriteSong(".mid", 1), folderC / "c1.mid");
    // The answer for the folder chooser, used up when the dialog's choose button is clicked below.
    // The chooser itself is expected to start at A, the path the dialog held until then.
    m_files.Queue(PathText(folderC));
    EXPECT_TRUE(nvtest::RunModal<CSongFolderNewDlg>(
        [this] { Button(CSongListDlg::kAddFolder).click(); },
        [this, &folderC](CSongFolderNewDlg& dialog) {
            QLineEdit& name = Control<QLineEdit>(dialog, CSongFolderNewDlg::kName);
            QLineEdit& path = Control<QLineEdit>(dialog, CSongFolderNewDlg::kPath);
            EXPECT_EQ(name.text(), QStringLiteral("A")) << "the selected folder is the start";
            EXPECT_EQ(path.text(), PathText(FolderA()));
            Control<QAbstractButton>(dialog, CSongFolderNewDlg::kChooseFolder).click();
            EXPECT_EQ(m_files.LastFolder(), PathText(FolderA()));
            EXPECT_EQ(path.text(), PathText(folderC));
            EXPECT_EQ(name.text(), QStringLiteral("C"));
            dialog.accept();
        }));
    EXPECT_EQ(ListItems(Folders()), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(Folders().currentRow(), 2);
    EXPECT_EQ(ListItems(Files()), QStringList{"c1.mid"});

    // An empty name is no reason to refuse the folder.
    EXPECT_TRUE(nvtest::RunModal<CSongFolderNewDlg>([this] { Button(CSongListDlg::kAddFolder).click(); },
                                                    [](CSongFolderNewDlg& dialog) {
                                                        // This dialog starts from the selected folder, which
                                                        // is now C. Clearing the name and leaving the path
                                                        // gives an entry without a name for a folder already
                                                        // in the list; both the empty name and the repeated
                                                        // path are accepted.
                                                        Control<QLineEdit>(dialog, CSongFolderNewDlg::kName).clear();
                                                        dialog.accept();
                                                    }));
    EXPECT_EQ(ListItems(Folders()), (QStringList{"A", "B", "C", ""}));
    const std::vector<SongFolderEntry> saved = SavedFolders();
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[3].name, QString());
    EXPECT_EQ(saved[3].path, PathText(folderC));

    // Cancel adds nothing.
    EXPECT_TRUE(nvtest::RunModal<CSongFolderNewDlg>([this] { Button(CSongListDlg::kAddFolder).click(); },
                                                    [](CSongFolderNewDlg& dialog) { dialog.reject(); }));
    EXPECT_EQ(Folders().count(), 4);
}

TEST_F(SongLibraryWindow, ADoubleClickWhilePlayingStopsPlaybackThenOpens) {
    KeepFoldersAB();
    // Sixty bars keep the song playing until the double click comes; with a short song the engine
    // could stop by itself and the test would show nothing.
    const QString playing = PathText(WriteSong(".mid", 60));
    ASSERT_EQ(Frame().Files().OpenFile(playing), 1);
    Frame().Files().OnFileOpened(playing);
    // A modified song would bring up the save question and hold the open back, so the test makes
    // sure first that there are no changes.
    ASSERT_EQ(Frame().Services().Song().IsModified(), 0);
    Frame().OnCommand(commands::kPlayPlay);
    ASSERT_TRUE(Frame().Engine().IsPlaying());
    ShowLibrary();
    DoubleClickFile(1);
    EXPECT_FALSE(Frame().Engine().IsPlaying());
    EXPECT_EQ(Frame().Services().Song().CurrentFile(), PathText(FolderA() / "a2.mid"));
    EXPECT_EQ(m_boxes.Shown(), std::vector<platform::MessageBoxRequest>{}) << "an unchanged song goes without a question";
    EXPECT_TRUE(Pane().window()->isVisible()) << "the library stays open";
}

TEST_F(SongLibraryWindow, AChangedSongIsAskedForBeforeAFileReplacesIt) {
    KeepFoldersAB();
    const QString first = PathText(WriteSong(".mid", 3));
    ASSERT_EQ(Frame().Files().OpenFile(first), 1);
    // Set after the open, because opening a file leaves the song unmodified, as the end of this
    // test shows.
    Frame().Services().Song().SetModified(1);
    ShowLibrary();
    Pick(Files(), 0);
    m_boxes.QueueAnswer(platform::MsgResult::Cancel);
    Button(CSongListDlg::kOpenFile).click();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, g_LangTexts().Row(kSaveQuestionRow).arg(first));
    EXPECT_EQ(m_boxes.Shown()[0].buttons, platform::MsgButtons::YesNoCancel);
    EXPECT_EQ(Frame().Services().Song().CurrentFile(), first) << "Cancel keeps the song";
    EXPECT_NE(Frame().Services().Song().IsModified(), 0);

    // No discards the changes: the file opens, the flag is clear again and the path goes to the
    // front of the recent files.
    m_boxes.QueueAnswer(platform::MsgResult::No);
    Button(CSongListDlg::kOpenFile).click();
    EXPECT_EQ(Frame().Services().Song().CurrentFile(), PathText(FolderA() / "a1.mid"));
    EXPECT_EQ(Frame().Services().Song().IsModified(), 0);
    EXPECT_EQ(Frame().Services().Settings().RecentFiles().Items().front().pathname, PathText(FolderA() / "a1.mid"));
}

TEST_F(SongLibraryWindow, AFileGoneSinceTheScanIsPassedOver) {
    KeepFoldersAB();
    ShowLibrary();
    const QString before = Frame().Services().Song().CurrentFile();
    // Removed behind the library's back. The first show has selected row 0, so the open button
    // still aims at a1.mid; the song must stay and no box may appear.
    fs::remove(FolderA() / "a1.mid");
    Button(CSongListDlg::kOpenFile).click();
    EXPECT_EQ(Frame().Services().Song().CurrentFile(), before);
    EXPECT_EQ(m_boxes.Shown(), std::vector<platform::MessageBoxRequest>{});
}

TEST_F(SongLibraryWindow, TheCurrentSongIsStoredIntoTheChosenFolder) {
    KeepFoldersAB();
    const fs::path song = WriteSong(".mid", 5);
    ASSERT_EQ(Frame().Files().OpenFile(PathText(song)), 1);
    // The notes as text, kept until the end of the test, where the stored file is opened and its
    // track is compared with them.
    const std::string notes = nvtest::DescribeNotes(*Frame().Document().Song().GetTrack(1));
    ShowLibrary();
    Pick(Folders(), 1);
    Button(CSongListDlg::kStoreSong).click();
    // The stored file takes its name from the song's own file, with the ending replaced by ".jp".
    const QString stored = PathText(FolderB() / (song.stem().string() + ".jp"));
    ASSERT_TRUE(fs::exists(stored.toStdString()));
    EXPECT_EQ(ListItems(Files()), (QStringList{"b1.mid", GetPathFileName(stored)}));
    EXPECT_EQ(Files().currentRow(), 1) << "the stored file is selected";
    EXPECT_EQ(Frame().Services().Song().CurrentFile(), PathText(song)) << "the song keeps its own file";
    EXPECT_TRUE(m_boxes.Shown().empty());

    // A file of that name is replaced only when the user agrees.
    const std::string written = FileBytes(stored.toStdString());
    // The temporary stream is closed at the end of the statement, so "old" is on disk before the
    // next store looks at the file.
    std::ofstream(stored.toStdString(), std::ios::binary | std::ios::trunc) << "old";
    m_boxes.QueueAnswer(platform::MsgResult::No);
    Button(CSongListDlg::kStoreSong).click();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, g_LangTexts().Row(kReplaceFileRow));
    EXPECT_EQ(FileBytes(stored.toStdString()), "old");
    m_boxes.QueueAnswer(platform::MsgResult::Yes);
    Button(CSongListDlg::kStoreSong).click();
    EXPECT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(Files().currentRow(), 1);

    // What was stored opens as the song it was.
    ASSERT_EQ(Frame().Files().OpenFile(stored), 1);
    EXPECT_EQ(nvtest::DescribeNotes(*Frame().Document().Song().GetTrack(1)), notes);
}

TEST_F(SongLibraryWindow, ANewSongIsStoredUnderTheUntitledName) {
    KeepFoldersAB();
    ShowLibrary();
    // The name is read after SetLanguage, since an unnamed song is stored under the text of the
    // interface's language. The check on the Chinese literal after the loop shows that the second
    // store left the first file alone.
    for (const auto language : {CLangTexts::kSimplifiedChinese, CLangTexts::kEnglish}) {
        g_LangTexts().SetLanguage(language);
        Frame().OnCommand(commands::kFileNew);
        Button(CSongListDlg::kStoreSong).click();
        const QString untitled = g_LangTexts().Row(kUntitledRow);
        EXPECT_TRUE(fs::exists(FolderA() / untitled.toStdString()));
        ASSERT_NE(Files().currentItem(), nullptr);
        EXPECT_EQ(Files().currentItem()->text(), untitled);
    }
    EXPECT_TRUE(fs::exists(FolderA() / "无标题.jp"));
    EXPECT_EQ(Frame().Files().SaveSongToFolder(QString()), QString()) << "no folder, nothing stored";
}

// The song list name dialog, which the library does not show yet.
TEST(PlaylistNewDlg, AsksForANameInTheInterfaceLanguage) {
    nvtest::CScriptedMessageBoxes boxes;
    for (const auto language : {CLangTexts::kSimplifiedChinese, CLangTexts::kEnglish}) {
        g_LangTexts().SetLanguage(language);
        for (const bool ok : {true, false}) {
            CPlaylistNewDlg dialog;
            // exec() blocks, so the typing waits in a timer that fires once the dialog's own event
            // loop runs. With the dialog as its context the timer cannot outlive it.
            QTimer::singleShot(0, &dialog, [&dialog, ok] {
                QLineEdit& name = *dialog.findChild<QLineEdit*>(QString::number(CPlaylistNewDlg::kName));
                EXPECT_EQ(name.text(), QString());
                name.setText(QStringLiteral("周末"));
                ok ? dialog.accept() : dialog.reject();
            });
            EXPECT_EQ(dialog.exec(), ok ? QDialog::Accepted : QDialog::Rejected);
            // Name() returns the typed text after a reject too, so a caller has to look at the
            // result of exec() before using it.
            EXPECT_EQ(dialog.Name(), QStringLiteral("周末"));
            EXPECT_EQ(dialog.windowTitle(), g_LangTexts().Row(CPlaylistNewDlg::kCaptionRow));
            EXPECT_EQ(dialog.findChild<QLabel*>(QString::number(CPlaylistNewDlg::kPrompt))->text(),
                      g_LangTexts().Row(CPlaylistNewDlg::kPromptRow));
        }
    }
    EXPECT_EQ(g_LangTexts().Row(CPlaylistNewDlg::kCaptionRow), QStringLiteral("New Song List"));
    // The language table is shared by the whole test program, so the test sets a fixed language
    // again instead of leaving English behind.
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
}

} // namespace
