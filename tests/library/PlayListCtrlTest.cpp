/*
 * Checks a song library that keeps a list of folders with at most one of them current, scans
 * folders into a play list and stores both kinds of list on disk. The fixture makes real folders
 * below a program folder set up for the test, adds them to the library and chooses the current
 * one, because removing, moving and the song scan act on that one. Results are read back through a
 * simple list box and the library's play list. Loading returns a value together with an optional
 * message for the caller to show, and the tests examine this message in place of a box on the
 * screen.
 */
#include "library/PlayListCtrl.h"

#include "fileio/XmlDataFile.h"
#include "platform/AppPaths.h"
#include "platform/PathUtils.h"
#include "texts/LangTexts.h"
#include "tests/support/FileContents.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using nvtest::FileBytes;
using nvtest::WriteBytes;
namespace fs = std::filesystem;

// Goes through UTF-8, as the tests' toStdString calls do in the other direction, so that paths
// with Chinese names compare equal to those the library gives.
QString Text(const fs::path& path) { return QString::fromStdString(path.string()); }

// The unnamed stream is closed at the end of the statement, so the file is on disk before a scan
// follows. The folder must exist already, as opening a stream does not create it and a failure
// would pass unnoticed.
void Touch(const fs::path& path) { std::ofstream(path, std::ios::binary) << "x"; }

// A list box as a list of texts and the selected row.
class CTextListBox final : public CSongListBox {
public:
    // Clears the selection with the texts, so a selection seen after a refill was made by that
    // refill.
    void ResetContent() override {
        m_items.clear();
        m_selected = -1;
    }
    void AddStrings(const QStringList& texts) override { m_items.append(texts); }
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    // Stores the index as given, without checking it against the number of rows. An index out of
    // range passed by the library would therefore show up in a test.
    void SetCurSel(int index) override { m_selected = index; }

    QStringList m_items;
    int m_selected = -1;
};

class SongLibrary : public ::testing::Test {
protected:
    // The library gives its boxes to its caller and never shows one.
    void TearDown() override { EXPECT_TRUE(m_boxes.Shown().empty()); }

    fs::path Datas() const { return platform::ProgramSubFolder(platform::kSongLibraryFolder); }
    // A library of the folders f0, f1, ... (made on disk) with the current one.
    void MakeFolders(int count, int current) {
        // Folders left on disk by an earlier case are no obstacle, since create_directories
        // accepts existing ones. The library's own list does grow with each call, so tests with
        // several cases renew the library first.
        for (int i = 0; i < count; ++i) {
            const fs::path folder = m_home.Folder() / std::string("f").append(std::to_string(i));
            fs::create_directories(folder);
            Library().AddFolder({0, QStringLiteral("f%1").arg(i), Text(folder)});
        }
        // A negative index leaves the library without a current folder, the state a new library
        // starts in.
        if (current >= 0) {
            ASSERT_EQ(Library().SetCurrentFolder(current), 1);
        }
    }
    // Passes 1 to have the box emptied before it is filled, and reads the names in the order the
    // library holds them.
    QStringList FolderNames() const {
        CTextListBox box;
        Library().FillFolderList(box, 1);
        return box.m_items;
    }
    QStringList FileNames() const {
        QStringList names;
        for (const SongFileEntry& file : Library().PlayList().entries)
            names.append(file.fileName);
        return names;
    }

    // Members are built from the top down and destroyed from the bottom up: the program folder is
    // in place before the library exists and is given up after it. The same order keeps the texts
    // alive for as long as the library built from them.
    nvtest::CProgramFolderScope m_home;
    nvtest::CScriptedMessageBoxes m_boxes;
    CLangTexts m_texts;
    std::optional<CPlayListCtrl> m_library{std::in_place, m_texts};

    CPlayListCtrl& Library() { return *m_library; }
    const CPlayListCtrl& Library() const { return *m_library; }
    // Destroys the old library and builds a new one with no folders and the given edition.
    // References taken from Library() before this call no longer hold.
    void Renew(int edition) { m_library.emplace(m_texts, edition); }
};

TEST_F(SongLibrary, FirstRunGivesTheDefaultFoldersOfTheLanguage) {
    struct Case {
        CLangTexts::UiLanguage language;
        std::vector<const char*> songFolders;
    };
    const Case cases[] = {
        {CLangTexts::kSimplifiedChinese, {"流行歌曲", "诺塔模板", "单一旋律"}},
        {CLangTexts::kEnglish, {"songs", "templates", "melodys"}},
        {CLangTexts::kTraditionalChinese, {"songs", "templates", "melodys"}},
    };
    // The three cases share one program folder. This works because loading does not write the
    // defaults; otherwise the second language would read back the list of the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        CLangTexts texts;
        texts.SetLanguage(c.language);
        CPlayListCtrl library(texts);
        EXPECT_EQ(library.LoadFolders().value, 1);
        EXPECT_EQ(library.GetCurrentFolder(), -1) << "loading chooses no folder";
        // The program folder itself comes first, followed by the three song folders of the
        // language.
        ASSERT_EQ(library.Folders().size(), 4u);
        EXPECT_EQ(library.Folders()[0].path, GetAppDir());
        // The first entry is named after the last component of the program folder's path.
        EXPECT_EQ(library.Folders()[0].name, Text(m_home.Folder().filename()));
        for (std::size_t i = 0; i < c.songFolders.size(); ++i) {
            const QString name = QString::fromUtf8(c.songFolders[i]);
            // Shifted by one, since entry 0 is the program folder. Traditional Chinese shares the
            // English names.
            EXPECT_EQ(library.Folders()[i + 1].name, name);
            EXPECT_EQ(library.Folders()[i + 1].path, Text(Datas() / name.toStdString()));
        }
        // The defaults are not written until the library is saved.
        EXPECT_FALSE(fs::exists(GetWorkFolderListPath().toStdString()));
        // Defaults only fill an empty list.
        library.AddDefaultFolders();
        EXPECT_EQ(library.Folders().size(), 4u);
    }
}

TEST_F(SongLibrary, StoredFoldersThatAreGoneMoveBelowTheDatasFolderOrGo) {
    // These two are the folders the cases below may find. The others named there do not exist,
    // neither at their stored path nor below the datas folder.
    fs::create_directories(Datas() / "民歌");
    fs::create_directories(m_home.Folder() / "kept");
    const QString gone = Text(m_home.Folder() / "gone");
    struct Case {
        const char* what;
        std::vector<SongFolderEntry> stored;
        std::vector<QString> paths; // empty: the defaults
    };
    // In the second case the stored path gone/民歌 does not exist, but its last component does below
    // the datas folder, so the entry is kept with the new path. In the third, x is found in
    // neither place and its entry goes while the other stays.
    const Case cases[] = {
        {"a folder that exists stays",
         {{0, QStringLiteral("kept"), Text(m_home.Folder() / "kept")}},
         {Text(m_home.Folder() / "kept")}},
        {"a folder gone is found below datas by its last component",
         {{0, QStringLiteral("民歌"), gone + QStringLiteral("/民歌")}},
         {Text(Datas() / "民歌")}},
        {"a folder gone elsewhere is dropped",
         {{0, QStringLiteral("kept"), Text(m_home.Folder() / "kept")}, {0, QStringLiteral("x"), gone + "/x"}},
         {Text(m_home.Folder() / "kept")}},
        {"all dropped gives the defaults", {{0, QStringLiteral("x"), gone + "/x"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXmlDataFile list;
        // Writes the list for this case over that of the one before, and a new library then reads
        // it as at program start.
        ASSERT_TRUE(list.WriteWorkingFolders(c.stored));
        CPlayListCtrl library(m_texts);
        const platform::Reported<int> loaded = library.LoadFolders();
        EXPECT_EQ(loaded.value, 1);
        // Moving or dropping entries is not reported to the user; the load counts as successful
        // with no message.
        EXPECT_EQ(loaded.box, std::nullopt);
        // An empty expectation stands for the four default folders, told by their number and by
        // the program folder in front.
        if (c.paths.empty()) {
            ASSERT_EQ(library.Folders().size(), 4u);
            EXPECT_EQ(library.Folders()[0].path, GetAppDir());
            continue;
        }
        ASSERT_EQ(library.Folders().size(), c.paths.size());
        for (std::size_t i = 0; i < c.paths.size(); ++i)
            EXPECT_EQ(library.Folders()[i].path, c.paths[i]);
    }
}

TEST_F(SongLibrary, SavedFoldersLoadBackInTheirOrder) {
    MakeFolders(3, 2);
    // Moving f2 up gives the order f0, f2, f1, which is neither the order of adding nor that of
    // the names. A load that sorted the folders would be noticed.
    ASSERT_EQ(Library().MoveCurrentFolderUp(), 1);
    ASSERT_EQ(Library().SaveFolders(), 1);
    CPlayListCtrl again(m_texts);
    EXPECT_EQ(again.LoadFolders().value, 1);
    // Compares whole entries, so names and paths have to survive the file as well as the order.
    EXPECT_EQ(again.Folders(), Library().Folders());
}

TEST_F(SongLibrary, AListFileOfAnotherKindIsReportedAndGivesTheDefaults) {
    // The file is well-formed XML but has a different root element, so it is the kind of list and
    // not the syntax that is refused.
    WriteBytes(GetWorkFolderListPath().toStdString(),
               "<?xml version=\"1.0\"?>\n<recentfile-lists><WOKING_FOLDER_INFO/></recentfile-lists>\n");
    const platform::Reported<int> loaded = Library().LoadFolders();
    // The load still returns 1 because the library ends up with usable folders; the message alone
    // tells the caller that the file was refused.
    EXPECT_EQ(loaded.value, 1);
    ASSERT_TRUE(loaded.box.has_value());
    EXPECT_EQ(loaded.box->text, QStringLiteral("当前文件不是歌曲库文件格式!\n") + GetWorkFolderListPath());
    EXPECT_EQ(loaded.box->caption, QStringLiteral("注意"));
    EXPECT_EQ(Library().Folders().size(), 4u);
}

TEST_F(SongLibrary, ChoosingAFolderOutOfRangeChoosesTheFirst) {
    MakeFolders(3, -1);
    EXPECT_EQ(Library().GetCurrentFolderPath(), QString()) << "no folder is current at first";
    const struct {
        int index;
        int result;
        int current;
    } cases[] = {{1, 1, 1}, {2, 1, 2}, {0, 1, 0}, {-1, 0, 0}, {3, 0, 0}, {-7, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Starting from folder 2 makes the fall back to the first folder visible. From folder 0 a
        // refused index would look the same as one that changed nothing.
        Library().SetCurrentFolder(2);
        // The result tells the two ways to folder 0 apart: asking for 0 returns 1, while -1, 3 and
        // -7 return 0 and still make the first folder current.
        EXPECT_EQ(Library().SetCurrentFolder(c.index), c.result);
        EXPECT_EQ(Library().GetCurrentFolder(), c.current);
        EXPECT_EQ(Library().GetCurrentFolderPath(), Library().Folders()[static_cast<std::size_t>(c.current)].path);
    }
}

// The current index stays where it is, so the following folder moves into it: removing 1 of f0,
// f1, f2 leaves index 1 on f2. After removing the last folder the index drops by one, and with no
// folder left it becomes -1.
TEST_F(SongLibrary, RemovingAFolderMakesTheNextOrTheNewLastCurrent) {
    const struct {
        const char* what;
        int count;
        int current;
        int result;
        int currentAfter;
        QStringList names;
    } cases[] = {
        {"the only one", 1, 0, 1, -1, {}},
        {"a middle one", 3, 1, 1, 1, {"f0", "f2"}},
        {"the first one", 3, 0, 1, 0, {"f1", "f2"}},
        {"the last one", 3, 2, 1, 1, {"f0", "f1"}},
        {"none current", 2, -1, 0, -1, {"f0", "f1"}},
        {"no folders", 0, -1, 0, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a new library the folders of the earlier cases would still be in the list and
        // the expected names would not match.
        Renew(0);
        MakeFolders(c.count, c.current);
        EXPECT_EQ(Library().RemoveCurrentFolder(), c.result);
        EXPECT_EQ(Library().GetCurrentFolder(), c.currentAfter);
        EXPECT_EQ(FolderNames(), c.names);
    }
}

// A move swaps the current folder with its neighbour, and the index goes along. With four folders
// and index 2 moved up, f2 lands at 1 and f1 at 2. At either end, or with none current, the result
// is 0 and nothing changes.
TEST_F(SongLibrary, MovingAFolderKeepsItCurrent) {
    const struct {
        const char* what;
        int count;
        int current;
        bool up;
        int result;
        int currentAfter;
        QStringList names;
    } cases[] = {
        {"the first up", 3, 0, true, 0, 0, {"f0", "f1", "f2"}},
        {"the last down", 3, 2, false, 0, 2, {"f0", "f1", "f2"}},
        {"the only one down", 1, 0, false, 0, 0, {"f0"}},
        {"none current up", 3, -1, true, 0, -1, {"f0", "f1", "f2"}},
        {"the last up", 3, 2, true, 1, 1, {"f0", "f2", "f1"}},
        {"the first down", 3, 0, false, 1, 1, {"f1", "f0", "f2"}},
        {"a middle one up", 4, 2, true, 1, 1, {"f0", "f2", "f1", "f3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Renew(0);
        MakeFolders(c.count, c.current);
        EXPECT_EQ(c.up ? Library().MoveCurrentFolderUp() : Library().MoveCurrentFolderDown(), c.result);
        EXPECT_EQ(Library().GetCurrentFolder(), c.currentAfter);
        EXPECT_EQ(FolderNames(), c.names);
    }
}

TEST_F(SongLibrary, AScanListsTheSongFilesOfTheCurrentFolderOnly) {
    const fs::path folder = m_home.Folder() / "songs";
    // A folder with the name of a MIDI file. The scan must list neither this folder nor the file
    // put inside it.
    fs::create_directories(folder / "d.mid");
    for (const char* name : {"a.mid", "b.jp", "c.wav", "e.jpx", "f.MID"})
        Touch(folder / name);
    Touch(folder / "d.mid" / "inner.mid");
    struct Case {
        int edition;
        QStringList files;
    };
    // Edition 1 adds the jpx file. In both editions f.MID is taken in spite of its capitals and
    // the wav file is left out.
    const Case cases[] = {{0, {"a.mid", "b.jp", "f.MID"}}, {1, {"a.mid", "b.jp", "e.jpx", "f.MID"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        Renew(c.edition);
        Library().AddFolder({0, QStringLiteral("songs"), Text(folder)});
        // The folder has been added but not chosen, and adding alone does not make it current.
        EXPECT_EQ(Library().ScanCurrentFolder(), 0) << "without a current folder nothing is scanned";
        Library().SetCurrentFolder(0);
        EXPECT_EQ(Library().ScanCurrentFolder(), c.files.size());
        EXPECT_EQ(FileNames(), c.files);
        // The list takes the index of the scanned folder as its id, which is 0 here and 1 in the
        // test after this one.
        EXPECT_EQ(Library().PlayList().id, 0);
        EXPECT_EQ(Library().PlayList().name, QStringLiteral("strName"));
        for (const SongFileEntry& file : Library().PlayList().entries) {
            EXPECT_EQ(file.tag, 0);
            EXPECT_EQ(file.path, Text(folder / file.fileName.toStdString()));
        }
    }
}

TEST_F(SongLibrary, AScanOfAFolderThatIsGoneListsNothing) {
    MakeFolders(2, 1);
    Touch(m_home.Folder() / "f1" / "a.mid");
    // A first scan puts a file into the list, so that the later scan has something to clear.
    ASSERT_EQ(Library().ScanCurrentFolder(), 1);
    fs::remove_all(m_home.Folder() / "f1");
    // The folder is gone from the disk but still current in the library. The scan counts as made:
    // it replaces the list with an empty one and keeps the folder's index as id.
    EXPECT_EQ(Library().ScanCurrentFolder(), 0);
    EXPECT_EQ(Library().PlayList().id, 1);
    // Without a current folder the last scan stays.
    Touch(m_home.Folder() / "f0" / "a.mid");
    Library().SetCurrentFolder(0);
    ASSERT_EQ(Library().ScanCurrentFolder(), 1);
    // The first call removes f0 and makes f1 current at index 0; the second removes f1 and leaves
    // none current.
    Library().RemoveCurrentFolder();
    Library().RemoveCurrentFolder();
    EXPECT_EQ(Library().ScanCurrentFolder(), 0);
    // The return value of 0 does not mean that the list is empty: with no folder to scan, the
    // previous files are left in it.
    EXPECT_EQ(FileNames(), QStringList{"a.mid"});
}

TEST_F(SongLibrary, FilesAreFoundByTheirExactName) {
    MakeFolders(1, 0);
    // The folder has not been scanned yet, so the list is empty and the answer is -1.
    EXPECT_EQ(Library().FindFileByName(QStringLiteral("a.mid")), -1) << "no files";
    for (const char* name : {"a.mid", "b.jp", "c.jp"})
        Touch(m_home.Folder() / "f0" / name);
    Library().ScanCurrentFolder();
    // In a filled list a name that is not there gives 0, the same as for the first file, so a
    // caller that must tell them apart has to compare the name itself. C.jp counts as missing
    // because the case differs.
    const struct {
        const char* name;
        int index;
    } cases[] = {{"a.mid", 0}, {"b.jp", 1}, {"c.jp", 2}, {"C.jp", 0}, {"z.jp", 0}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Library().FindFileByName(QString::fromUtf8(c.name)), c.index);
    }
}

TEST_F(SongLibrary, ListBoxesAreFilledInTheListsOrder) {
    MakeFolders(2, 0);
    for (const char* name : {"a.mid", "b.jp"})
        Touch(m_home.Folder() / "f0" / name);
    Library().ScanCurrentFolder();

    CTextListBox folders;
    // The old row shows whether the box was emptied: it remains with the argument 0 and is gone
    // with 1.
    folders.AddStrings({QStringLiteral("old")});
    Library().FillFolderList(folders, 0);
    EXPECT_EQ(folders.m_items, (QStringList{"old", "f0", "f1"}));
    EXPECT_EQ(folders.m_selected, -1);
    Library().FillFolderList(folders, 1);
    EXPECT_EQ(folders.m_items, (QStringList{"f0", "f1"}));

    // With two files the indexes 0 and 1 can be selected. Both 2 and -1 leave the box without a
    // selection, and as the box itself checks nothing, this has to come from the library.
    const struct {
        int selection;
        int selected;
    } cases[] = {{0, 0}, {1, 1}, {2, -1}, {-1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        CTextListBox files;
        files.AddStrings({QStringLiteral("old")});
        // Unlike the folder list, the file list has no switch for emptying the box; the old row
        // always goes in these cases.
        Library().FillFileList(files, c.selection);
        EXPECT_EQ(files.m_items, (QStringList{"a.mid", "b.jp"}));
        EXPECT_EQ(files.m_selected, c.selected);
    }
}

TEST_F(SongLibrary, AMediaScanListsMidiAndSoundFiles) {
    const fs::path folder = m_home.Folder() / "media";
    fs::create_directories(folder / "sub");
    for (const char* name : {"a.mid", "b.jp", "c.wav", "d.mp3"})
        Touch(folder / name);
    MakeFolders(1, 0);
    // The folder is passed by path, so the current folder f0 does not matter for what is found.
    // The song file b.jp is not counted as media.
    EXPECT_EQ(Library().ScanFolderForMedia(Text(folder), 0), 3);
    EXPECT_EQ(FileNames(), (QStringList{"a.mid", "c.wav", "d.mp3"}));
    EXPECT_EQ(Library().PlayList().id, 0);
    EXPECT_EQ(Library().PlayList().name, QStringLiteral("TEST"));
    // With 1 the sub-folder is listed as an entry of its own, after the files and included in the
    // count.
    EXPECT_EQ(Library().ScanFolderForMedia(Text(folder), 1), 4);
    EXPECT_EQ(FileNames(), (QStringList{"a.mid", "c.wav", "d.mp3", "sub"}));
}

class PlayListFile : public SongLibrary {
protected:
    // A list with the awkward values a file has to carry: names outside ASCII, tags above and
    // below zero, and a last entry with empty texts.
    SongPlayList Sample() const {
        return {7,
                QStringLiteral("我的歌"),
                {{0, QStringLiteral("a.mid"), QStringLiteral("/songs/a.mid")},
                 {3, QStringLiteral("茉莉花.jp"), QStringLiteral("/歌曲/茉莉花.jp")},
                 {-1, QString(), QString()}}};
    }
    fs::path File() const { return m_home.Folder() / "list.nvpl"; }
};

TEST_F(PlayListFile, AWrittenListReadsBackTheSame) {
    ASSERT_EQ(Library().SavePlayListFile(Text(File()), Sample()), 1);
    // The file opens with these four letters, which the damaged files below also use to get past
    // the first check.
    EXPECT_EQ(FileBytes(File()).substr(0, 4), "NVOK");
    SongPlayList read;
    const platform::Reported<int> loaded = Library().LoadPlayListFile(Text(File()), read);
    EXPECT_EQ(loaded.value, 1);
    EXPECT_EQ(loaded.box, std::nullopt);
    // Compares the id, the name and the entries at once, so a field lost in writing or reading
    // fails here.
    EXPECT_EQ(read, Sample());
}

TEST_F(PlayListFile, EveryTruncationReadsNothingAndSaysTheTypeIsWrong) {
    ASSERT_EQ(Library().SavePlayListFile(Text(File()), Sample()), 1);
    const std::string whole = FileBytes(File());
    // Differs from the sample in its values, so even a partly read list would not compare equal to
    // it.
    const SongPlayList before{1, QStringLiteral("kept"), {{0, QStringLiteral("k.mid"), QStringLiteral("/k.mid")}}};
    // Runs from an empty file to one that lacks just its last byte. As each length must fail, the
    // reader cannot take a list that ends early for a shorter one.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        WriteBytes(File(), whole.substr(0, length));
        // Each length starts with a new copy, so a change made by one load cannot hide in the
        // next. The load must leave the caller's list as it was when it fails.
        SongPlayList list = before;
        const platform::Reported<int> loaded = Library().LoadPlayListFile(Text(File()), list);
        EXPECT_EQ(loaded.value, 0);
        ASSERT_TRUE(loaded.box.has_value());
        EXPECT_EQ(loaded.box->text, QStringLiteral("文件类型不正确!"));
        EXPECT_EQ(loaded.box->caption, QStringLiteral("错误!"));
        EXPECT_EQ(list, before);
    }
}

TEST_F(PlayListFile, DamagedFilesReadNothing) {
    const std::string magic = "NVOK";
    // The explicit length is needed because the literal contains zero bytes; built without it, the
    // string would end at the first of them.
    const std::string emptyName("\x01\0\0\0\0", 5);
    const std::string id("\x07\0\0\0", 4);
    // The pieces are joined in the order of the file: magic, list name, id, number of entries,
    // entries. Each case breaks a later piece than the one before, and the stated sizes go far
    // beyond the bytes that follow, so the reader has to check them against what is left in the
    // file.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another magic", "KOVN" + emptyName + id + std::string(4, '\0')},
        {"a name longer than the file", magic + std::string("\xff\xff\xff\x7f", 4) + "ab"},
        {"more entries than the file holds", magic + emptyName + id + std::string("\xff\xff\xff\xff", 4)},
        {"an entry's name longer than the file", magic + emptyName + id + std::string("\x01\0\0\0", 4) +
                                                     std::string("\x00\x00\x00\x10", 4) + std::string(14, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(File(), c.bytes);
        // The list starts out filled, so the comparison afterwards shows that a failed load
        // neither empties nor changes it.
        SongPlayList list = Sample();
        EXPECT_EQ(Library().LoadPlayListFile(Text(File()), list).value, 0);
        EXPECT_EQ(list, Sample());
    }
    // A file that does not exist behaves like a damaged one: the result is 0 and the list is kept.
    SongPlayList list = Sample();
    EXPECT_EQ(Library().LoadPlayListFile(Text(m_home.Folder() / "missing"), list).value, 0);
    EXPECT_EQ(list, Sample());
}

} // namespace
