/*
 * Checks the keeper that saves timed backups and a temp copy of the current song, against real
 * files in a program folder of the test's own. The keeper gets its writer and its clock as
 * callbacks, so each test can make writes fail and knows the names to expect. The tests set the
 * document path in the global song, call the keeper, then compare the folder with the list of
 * paths the writer recorded. Backups need the modified flag set first. Restore tests leave a temp
 * copy on disk and queue the answer before the keeper offers the copy.
 */
#include "app/backup/ProgramException.h"
#include "platform/PathUtils.h"
#include "shell/Global.h"
#include "texts/LangTexts.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <vector>

namespace {

const QDateTime kFirstMoment(QDate(2024, 3, 5), QTime(14, 7, 9));

// A current document path and the name the keeper derives from it.
struct PathCase {
    const char* path;
    const char* name;
};

// A file that cannot be opened gives a null string, which compares equal to an empty one. The
// tests compare with non-empty text, so a missing file fails them.
QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Opening for writing truncates an earlier file. The byte count is compared, so a partial write
// counts as a failure, and the file is closed when the function returns.
bool WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A program folder and application state of the test's own; the keeper writes
// small real files, backups named one second apart.
class ProgramException : public ::testing::Test {
protected:
    void SetUp() override { Global::Instance().Song().SetCurrentFile(QStringLiteral("/home/user/Music/Song.jp")); }
    // The language lives in the global texts object, so a test that switches to English has to be
    // undone here for those that expect Chinese names.
    void TearDown() override { g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese); }

    // The simulated failure returns before the path is recorded, so m_written lists the attempted
    // writes only and can be compared directly with the folder.
    bool WriteSong(const QString& path) {
        if (m_failWrites)
            return false;
        m_written.push_back(path);
        return WriteText(path, "song");
    }
    // Each call moves the clock on by one second after reading it: the first gives 14:07:09, the
    // second 14:07:10. Whatever asks for a time therefore shifts the names that follow.
    QDateTime Tick() { return kFirstMoment.addSecs(m_ticks++); }

    // The names in the backup folder.
    static QStringList Backups() { return QDir(GetBackupDir()).entryList(QDir::Files, QDir::Name); }
    static QStringList Names(const std::vector<QString>& paths) {
        QStringList names;
        for (const QString& path : paths)
            names.push_back(GetPathFileName(path));
        return names;
    }
    static QString InProgramFolder(const QString& name) { return JoinPath(GetAppDir(), name); }

    nvtest::CGlobalStateGuard m_state;
    nvtest::CProgramFolderScope m_home;
    nvtest::CScriptedMessageBoxes m_boxes;
    bool m_failWrites = false;
    int m_ticks = 0;
    std::vector<QString> m_written;
    // Declared last because its callbacks use the members above. Members are built in declaration
    // order and destroyed in reverse, so the flag, counter and list outlive the keeper that
    // reaches them.
    CProgramException m_keeper{Global::Instance().Song(), [this](const QString& path) { return WriteSong(path); },
                               [this] { return Tick(); }};
};

// The name is cut at a lower-case "bk", along with a separator before it: "Song-bk2" and "Songbkx"
// both give "Song". A mark at index 0 or 1 is kept, as in "bk" and "abk", and so is upper-case
// "BK". Without an extension the whole path comes back, folder included.
TEST_F(ProgramException, BaseNameDropsFolderExtensionAndBackupMark) {
    const PathCase cases[] = {
        {"/home/user/Music/Song.jp", "Song"},
        {"D:\\Music\\Song.jp", "Song"},
        {"/home/user/bk/Song-bk-2024.03.05-14.07.09.jp", "Song"},
        {"/x/Notes_bk.jp", "Notes"},
        {"/x/Song.bk2.jp", "Song"},
        {"/x/Song-bk2.jp", "Song"},
        {"/x/Songbkx.jp", "Song"},
        {"/x/bk.jp", "bk"},
        {"/x/abk.jp", "abk"},
        {"/x/Song_BK.jp", "Song_BK"},
        {"/x/Song-BK-1.jp", "Song-BK-1"},
        {"/x/Song", "/x/Song"},
    };
    for (const PathCase& c : cases) {
        Global::Instance().Song().SetCurrentFile(QString::fromUtf8(c.path));
        EXPECT_EQ(m_keeper.GetBackupBaseName(), QString::fromUtf8(c.name)) << c.path;
    }
}

TEST_F(ProgramException, BackupIsNamedBySongAndLocalTime) {
    // The open document is itself a backup. Its old mark and time must go before the new ones are
    // added, or the names would grow with every backup of a backup.
    Global::Instance().Song().SetCurrentFile(QStringLiteral("/home/user/bk/Song-bk-2020.01.01-00.00.00.jp"));
    EXPECT_EQ(m_keeper.GetBackupPath(), JoinPath(GetBackupDir(), QStringLiteral("Song-bk-2024.03.05-14.07.09.jp")));
    // The clock is read anew for each name, so this second request is one second later than the
    // path above. Code that needs the same name twice has to keep the first result.
    EXPECT_EQ(m_keeper.GetBackupFileName(), QStringLiteral("Song-bk-2024.03.05-14.07.10.jp"));
}

TEST_F(ProgramException, NothingIsBackedUpBeforeAChange) {
    EXPECT_FALSE(m_keeper.MakeBackup());
    EXPECT_TRUE(m_written.empty());
    EXPECT_TRUE(Backups().isEmpty());
    EXPECT_EQ(m_keeper.Reset(), 0) << "nothing was listed";
    EXPECT_FALSE(m_keeper.MakeBackup()) << "Reset of an empty list leaves the flag at 0";
    EXPECT_TRUE(m_written.empty());
}

// MakeBackup returns whether an old backup was deleted, not whether one was written. The first
// three calls write files and still return false; the fourth writes the file of 14:07:12, deletes
// that of 14:07:09 and returns true.
TEST_F(ProgramException, TheFourthBackupDeletesTheOldest) {
    EXPECT_EQ(m_keeper.SetModified(1), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(m_keeper.MakeBackup());
    // The folder is sorted by name and m_written by time. The two agree because the date and time
    // parts have a fixed width with leading zeros, so later names sort later.
    EXPECT_EQ(Backups(), Names(m_written));
    EXPECT_TRUE(m_keeper.MakeBackup());
    ASSERT_EQ(m_written.size(), 4U);
    EXPECT_FALSE(QFile::exists(m_written[0]));
    EXPECT_EQ(Backups(), Names({m_written[1], m_written[2], m_written[3]}));
}

// Reset forgets the list without deleting, so backups of an earlier song are
// never trimmed by those of the next.
TEST_F(ProgramException, ResetForgetsTheListAndKeepsTheFiles) {
    m_keeper.SetModified(1);
    for (int i = 0; i < 3; ++i)
        m_keeper.MakeBackup();
    EXPECT_EQ(m_keeper.Reset(), 1);
    // The second call finds the list already empty and returns 0. The modified flag outlasts both
    // calls, since the loop below still writes three files without setting it again.
    EXPECT_EQ(m_keeper.Reset(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(m_keeper.MakeBackup());
    // Three forgotten files and three listed ones. Had the list survived Reset, the fourth backup
    // would have started deleting and only three files would remain.
    EXPECT_EQ(Backups().size(), 6);
}

TEST_F(ProgramException, AFailedBackupDeletesNothingAndIsNotListed) {
    m_keeper.SetModified(1);
    for (int i = 0; i < 3; ++i)
        m_keeper.MakeBackup();
    m_failWrites = true;
    // The list is already full here, so trimming before the write succeeded would lose the oldest
    // backup and gain nothing.
    EXPECT_FALSE(m_keeper.MakeBackup());
    EXPECT_EQ(Backups(), Names(m_written));
    m_failWrites = false;
    // This is the fourth successful backup, so exactly one file goes. A failed path in the list
    // would have counted as a fourth entry and changed which file is deleted.
    EXPECT_TRUE(m_keeper.MakeBackup());
    EXPECT_EQ(Backups(), Names({m_written[1], m_written[2], m_written[3]})) << "only the oldest goes";
}

// Backups within one second share a name; trimming must not delete the newest.
TEST_F(ProgramException, BackupsOfOneSecondKeepTheirFile) {
    // A second keeper with a clock that stands still, writing through the fixture's WriteSong. All
    // four backups get the name of 14:07:09 and overwrite one another.
    CProgramException keeper(
        Global::Instance().Song(), [this](const QString& path) { return WriteSong(path); },
        [] { return kFirstMoment; });
    keeper.SetModified(1);
    // On the fourth call the oldest listed path is also the path just written. Nothing may be
    // deleted then, so the result is false and the single file stays.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(keeper.MakeBackup());
    EXPECT_EQ(Backups(), QStringList{QStringLiteral("Song-bk-2024.03.05-14.07.09.jp")});
}

// The name starts with a slash so that it can be appended to the program folder as it is. The
// extension becomes ".jp" whatever the document has, as "Song.mid" shows, and a path without a dot
// leaves the base name empty.
TEST_F(ProgramException, TempCopyNames) {
    const PathCase cases[] = {
        {"/home/user/Song.jp", "/~$Song.jp"},
        {"C:\\a\\Song.jp", "/~$Song.jp"},
        {"/home/user/Song.mid", "/~$Song.jp"},
        {"NoName.jp", "/~$NoName.jp"},
        {"/home/user/NoDot", "/~$.jp"},
    };
    for (const PathCase& c : cases) {
        Global::Instance().Song().SetCurrentFile(QString::fromUtf8(c.path));
        EXPECT_EQ(m_keeper.GetTempCopyName(), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(m_keeper.GetTempCopyPath(), GetAppDir() + QString::fromUtf8(c.name)) << c.path;
    }
}

TEST_F(ProgramException, TempCopyIsWrittenAndDiscarded) {
    const QString copy = InProgramFolder(QStringLiteral("~$Song.jp"));
    // Zero means that there was no file to hide; the same call returns non-zero once the copy is
    // written.
    EXPECT_EQ(m_keeper.HideTempCopy(), 0) << "no copy yet";
    EXPECT_TRUE(m_keeper.WriteTempCopy());
    EXPECT_EQ(ReadText(copy), QStringLiteral("song"));
    EXPECT_NE(m_keeper.HideTempCopy(), 0);
    EXPECT_TRUE(m_keeper.DiscardTempCopy());
    EXPECT_FALSE(QFile::exists(copy));
    m_failWrites = true;
    EXPECT_FALSE(m_keeper.WriteTempCopy());
}

TEST_F(ProgramException, RestoreRenamesTheCopyInTheTextsLanguage) {
    struct Case {
        CLangTexts::UiLanguage language;
        QString restored;
    };
    const Case cases[] = {
        {CLangTexts::kSimplifiedChinese, QStringLiteral("(恢复)Song.jp")},
        {CLangTexts::kEnglish, QStringLiteral("(Restore)Song.jp")},
    };
    // The prefix is looked up when the copy is restored, so a change of language takes effect at
    // once. The two names differ, so the file left by the first pass does not force a number onto
    // the second.
    for (const Case& c : cases) {
        g_LangTexts().SetLanguage(c.language);
        ASSERT_TRUE(m_keeper.WriteTempCopy());
        const QString restored = InProgramFolder(c.restored);
        EXPECT_EQ(m_keeper.RestoreTempCopy(), restored);
        EXPECT_EQ(ReadText(restored), QStringLiteral("song"));
        EXPECT_FALSE(QFile::exists(m_keeper.GetTempCopyPath()));
    }
}

// Only "~$" score files directly in the program folder are restored.
TEST_F(ProgramException, RestoreFindsOnlyTempCopies) {
    // Each of the four entries breaks one condition: a wrong extension, no "~$" prefix, a folder
    // instead of a file, and a file in the backup folder. With nothing to restore the result is an
    // empty path and no question is asked.
    ASSERT_TRUE(WriteText(InProgramFolder(QStringLiteral("~$Other.mid")), "midi"));
    ASSERT_TRUE(WriteText(InProgramFolder(QStringLiteral("Plain.jp")), "song"));
    ASSERT_TRUE(QDir(GetAppDir()).mkdir(QStringLiteral("~$Folder.jp")));
    ASSERT_TRUE(WriteText(JoinPath(GetBackupDir(), QStringLiteral("~$Deep.jp")), "song"));
    EXPECT_EQ(m_keeper.RestoreTempCopy(), QString());
    EXPECT_EQ(m_keeper.OfferRestoredCopy(QStringLiteral("Title"), [](const QString&, const QString&) { return true; }),
              0);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(ProgramException, RestoreNeverReplacesAFileOfTheUser) {
    const QString mine = InProgramFolder(QStringLiteral("(恢复)Song.jp"));
    ASSERT_TRUE(WriteText(mine, "mine"));
    // With the plain name and "_2" both taken, the search for a free name has to go on to "_3".
    ASSERT_TRUE(WriteText(InProgramFolder(QStringLiteral("(恢复)Song_2.jp")), "mine too"));
    ASSERT_TRUE(m_keeper.WriteTempCopy());
    m_boxes.QueueAnswer(platform::MsgResult::No);
    m_keeper.OfferRestoredCopy(QStringLiteral("Title"), [](const QString&, const QString&) { return true; });
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_TRUE(m_boxes.Shown()[0].text.startsWith(QStringLiteral("\"(恢复)Song_3.jp\"")));
    EXPECT_EQ(ReadText(mine), QStringLiteral("mine"));
    EXPECT_EQ(ReadText(InProgramFolder(QStringLiteral("(恢复)Song_2.jp"))), QStringLiteral("mine too"));
    // The answer No deletes the copy under its numbered name. The user's two files, checked above,
    // must survive the deletion as well as the renaming.
    EXPECT_FALSE(QFile::exists(InProgramFolder(QStringLiteral("(恢复)Song_3.jp"))));
}

TEST_F(ProgramException, NoDeletesTheRestoredCopy) {
    ASSERT_TRUE(m_keeper.WriteTempCopy());
    m_boxes.QueueAnswer(platform::MsgResult::No);
    bool opened = false;
    // The callback sets the flag if it is called at all, so the check below proves that No never
    // reaches the opening step.
    EXPECT_EQ(m_keeper.OfferRestoredCopy(QStringLiteral("Title"),
                                         [&](const QString&, const QString&) { return opened = true; }),
              0);
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    const platform::MessageBoxRequest& box = m_boxes.Shown()[0];
    EXPECT_EQ(box.text, QStringLiteral("\"(恢复)Song.jp\"\n\n") + g_LangTexts().Row(206));
    EXPECT_EQ(box.caption, QStringLiteral("Title"));
    EXPECT_EQ(box.buttons, platform::MsgButtons::YesNo);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(QFile::exists(InProgramFolder(QStringLiteral("(恢复)Song.jp"))));
    EXPECT_FALSE(QFile::exists(m_keeper.GetTempCopyPath()));
}

// Yes hands the restored copy, named by its song, to be opened; once its song
// is the document the copy goes, and one that could not be opened stays.
TEST_F(ProgramException, YesOpensTheRestoredCopy) {
    const QString restored = InProgramFolder(QStringLiteral("(恢复)Song.jp"));
    for (const bool openable : {false, true}) {
        SCOPED_TRACE(openable);
        ASSERT_TRUE(m_keeper.WriteTempCopy());
        m_boxes.QueueAnswer(platform::MsgResult::Yes);
        QString opened, song, read;
        m_keeper.OfferRestoredCopy(QStringLiteral("Title"), [&](const QString& path, const QString& songName) {
            opened = path;
            song = songName;
            // Read inside the callback, while the copy is certain to exist; after a successful
            // opening the keeper deletes it before OfferRestoredCopy returns.
            read = ReadText(path);
            return openable;
        });
        EXPECT_EQ(opened, restored);
        EXPECT_EQ(song, QStringLiteral("Song.jp"));
        EXPECT_EQ(read, QStringLiteral("song"));
        EXPECT_EQ(QFile::exists(restored), !openable);
        // The first pass, where opening fails, leaves the restored file behind. If it stayed, the
        // second pass would restore under a numbered name and the path check would fail.
        QFile::remove(restored);
    }
}

// Copies left by several lost runs are offered newest first; each declined one
// is deleted and the next offered, until one is taken, which ends the offers.
TEST_F(ProgramException, CopiesAreOfferedNewestFirstUntilOneIsTaken) {
    const QStringList names = {QStringLiteral("~$Oldest.jp"), QStringLiteral("~$Newest.jp"),
                               QStringLiteral("~$Middle.jp")};
    // Ages in days, matched to the names by index. The expected order Newest, Middle, Oldest is
    // neither the order of creation nor that of the alphabet, so only sorting by file time can
    // produce it.
    const int ages[] = {3, 1, 2};
    for (int i = 0; i < names.size(); ++i) {
        const QString path = InProgramFolder(names[i]);
        ASSERT_TRUE(WriteText(path, names[i].toUtf8()));
        // The time is set through a second open file after the text has been written and closed,
        // since writing would move the modification time to now. ReadWrite keeps the content.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-ages[i]), QFileDevice::FileModificationTime));
    }
    // The answers are used in turn: No for the newest copy, Yes for the middle one. Two boxes in
    // all show that the oldest was not offered.
    m_boxes.QueueAnswer(platform::MsgResult::No);
    m_boxes.QueueAnswer(platform::MsgResult::Yes);
    QStringList opened;
    m_keeper.OfferRestoredCopy(QStringLiteral("Title"), [&](const QString&, const QString& songName) {
        opened.push_back(songName);
        return true;
    });
    ASSERT_EQ(m_boxes.Shown().size(), 2U);
    EXPECT_TRUE(m_boxes.Shown()[0].text.startsWith(QStringLiteral("\"(恢复)Newest.jp\"")));
    EXPECT_TRUE(m_boxes.Shown()[1].text.startsWith(QStringLiteral("\"(恢复)Middle.jp\"")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("Middle.jp")});
    EXPECT_EQ(QDir(GetAppDir()).entryList(QDir::Files), QStringList{QStringLiteral("~$Oldest.jp")})
        << "the declined and the taken copy are gone, the oldest waits for the next start";
}

// The keeper deletes only the copy it wrote: under the song's earlier name when
// the song was renamed, never one that another run left.
TEST_F(ProgramException, DiscardTakesOnlyThisRunsCopy) {
    const QString other = InProgramFolder(QStringLiteral("~$Other.jp"));
    ASSERT_TRUE(WriteText(other, "other run"));
    ASSERT_TRUE(m_keeper.WriteTempCopy());
    const QString first = m_keeper.GetTempCopyPath();
    Global::Instance().Song().SetCurrentFile(QStringLiteral("/home/user/Music/Renamed.jp"));
    ASSERT_TRUE(m_keeper.WriteTempCopy());
    EXPECT_FALSE(QFile::exists(first)) << "a copy under the earlier name is replaced";
    // The document's name now matches the copy left by the other run. Deleting by the current name
    // would destroy that file, so the keeper has to remember the path it last wrote,
    // "~$Renamed.jp".
    Global::Instance().Song().SetCurrentFile(QStringLiteral("/home/user/Music/Other.jp"));
    EXPECT_TRUE(m_keeper.DiscardTempCopy());
    EXPECT_FALSE(QFile::exists(InProgramFolder(QStringLiteral("~$Renamed.jp"))));
    EXPECT_EQ(ReadText(other), QStringLiteral("other run"));
}

} // namespace
