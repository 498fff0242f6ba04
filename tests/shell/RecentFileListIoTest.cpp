#include "fileio/XmlDataFile.h"
#include "platform/PathUtils.h"
#include "shell/Global.h"
#include "shell/RecentFileList.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class RecentFileListIo : public ::testing::Test {
protected:
    QString MakeFile(const std::string& name, int bytes = 1) {
        return nvtest::MakeSizedFile(m_home.Folder() / "songs" / name, bytes);
    }
    static RecentFileList Loaded() {
        RecentFileList list;
        EXPECT_EQ(list.Load(), std::nullopt);
        return list;
    }
    // Loading gives its message to the caller and never shows a box.
    void TearDown() override { EXPECT_TRUE(m_boxes.Shown().empty()); }

    nvtest::CProgramFolderScope m_home;
    nvtest::CScriptedMessageBoxes m_boxes;
};

// The stored texts are what the list shows after a restart, even when the file
// changed since; files that are gone are left out.
TEST_F(RecentFileListIo, LoadKeepsStoredTextsAndDropsFilesThatAreGone) {
    const QString kept = MakeFile("kept.jp");
    const QString gone = MakeFile("gone.mid");
    const std::vector<RecentFileItem> stored = {
        {"kept.jp", kept, "7KB", "2020-05-06 07:08:09"},
        {"gone.mid", gone, "1KB", "2021-01-01 00:00:00"}};
    ASSERT_TRUE(CXmlDataFile().WriteRecentFiles(stored));
    QFile::remove(gone);
    MakeFile("kept.jp", 4000);

    EXPECT_EQ(Loaded().Items(), std::vector<RecentFileItem>{stored[0]});
}

// A missing list file is quiet; a file of another kind gives its message, naming it.
TEST_F(RecentFileListIo, AMissingOrForeignListFileLeavesTheListAsItWas) {
    RecentFileList list;
    list.AddFile(MakeFile("a.jp"));
    const std::vector<RecentFileItem> before = list.Items();
    EXPECT_EQ(list.Load(), std::nullopt);
    EXPECT_EQ(list.Items(), before);

    std::ofstream(GetRecentListPath().toStdString()) << "<nvvstplugin-lists/>";
    EXPECT_EQ(list.Load(), (platform::MessageBoxRequest{QStringLiteral("当前文件不是最近文件列表格式!\n") +
                                                            GetRecentListPath(),
                                                        QStringLiteral("注意"), platform::MsgButtons::Ok,
                                                        platform::MsgIcon::Warning}));
    EXPECT_EQ(list.Items(), before);
}

// Entries up to the list's bound are stored and come back in their order.
TEST_F(RecentFileListIo, AThousandEntriesSurviveSaveAndLoad) {
    RecentFileList list;
    for (int i = 0; i < 1000; ++i)
        list.AddFile(MakeFile("song" + std::to_string(i) + ".jp", i));
    ASSERT_EQ(list.Items().size(), 1000u);
    EXPECT_EQ(list.Items().front().filename, QStringLiteral("song999.jp"));
    EXPECT_EQ(list.Save(), 1);
    EXPECT_EQ(Loaded().Items(), list.Items());
}

class AddRecentFile : public RecentFileListIo {
protected:
    nvtest::CGlobalStateGuard m_guard;
    Global& m_global = Global::Instance();
};

// The list file is rewritten at each addition, also when the current file does
// not exist and the list stays as it was; that is how a removal in the dialog
// reaches the file.
TEST_F(AddRecentFile, WritesTheListEachTime) {
    m_global.Settings().RecentFiles() = RecentFileList();
    const QString song = MakeFile("song.jp");
    m_global.Song().SetCurrentFile(song);
    m_global.Settings().AddRecentFile(m_global.Song().CurrentFile());
    ASSERT_EQ(m_global.Settings().RecentFiles().Items().size(), 1u);
    EXPECT_EQ(Loaded().Items(), m_global.Settings().RecentFiles().Items());

    const QString other = MakeFile("other.jp");
    m_global.Settings().RecentFiles().AddFile(other);
    m_global.Song().SetCurrentFile(QStringLiteral("/no/such/new song.jp"));
    m_global.Settings().AddRecentFile(m_global.Song().CurrentFile());
    EXPECT_EQ(m_global.Settings().RecentFiles().Items().size(), 2u);
    EXPECT_EQ(Loaded().Items(), m_global.Settings().RecentFiles().Items());
}

TEST_F(AddRecentFile, WithoutSaveOnlyTheListChanges) {
    m_global.Settings().RecentFiles() = RecentFileList();
    m_global.Song().SetCurrentFile(MakeFile("song.jp"));
    m_global.Settings().AddRecentFileNoSave(m_global.Song().CurrentFile());
    EXPECT_EQ(m_global.Settings().RecentFiles().Items().size(), 1u);
    EXPECT_FALSE(IsFileExist(GetRecentListPath()));
}

} // namespace
