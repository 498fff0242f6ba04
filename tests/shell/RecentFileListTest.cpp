/*
 * Checks the recent file list in memory: adding, adding again and removing paths, without loading
 * or saving. The fixture writes real files under a scoped folder, because an entry takes its size
 * and time texts from the file on disk. The tests then compare whole entries or only the order of
 * the paths. The newest addition stands first, and a path already listed moves there instead of
 * appearing twice.
 */
#include "shell/RecentFileList.h"

#include "tests/support/ProgramFolderScope.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <vector>

namespace {

class RecentFileListTest : public ::testing::Test {
protected:
    QString MakeFile(const char* name, int bytes = 1) {
        return nvtest::MakeSizedFile(m_home.Folder() / "songs" / name, bytes);
    }
    std::vector<QString> Paths() const {
        std::vector<QString> paths;
        for (const RecentFileItem& item : m_list.Items())
            paths.push_back(item.pathname);
        return paths;
    }

    nvtest::CProgramFolderScope m_home;
    RecentFileList m_list;
};

// ReadWrite opens the file without truncating it; WriteOnly would empty it and so change the size
// text. A failed assertion leaves only this helper, and the calling test goes on.
void SetModified(const QString& path, const QDateTime& time) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

TEST_F(RecentFileListTest, AddingAFileAgainMovesItToTheFrontWithFreshTexts) {
    const QString a = MakeFile("a.jp");
    const QString b = MakeFile("b.mid");
    SetModified(a, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
    EXPECT_EQ(m_list.AddFile(a), 1);
    EXPECT_EQ(m_list.AddFile(b), 2);
    EXPECT_EQ(m_list.Items()[1], (RecentFileItem{"a.jp", a, "1KB", "2025-01-02 03:04:05"}));

    // Rewriting the file renews its modification time, so the time must be set afterwards. 2049
    // bytes is one more than 2 KB and shows as 3KB.
    MakeFile("a.jp", 2049);
    SetModified(a, QDateTime(QDate(2026, 11, 12), QTime(13, 14, 15), QTimeZone::utc()));
    EXPECT_EQ(m_list.AddFile(a), 2);
    EXPECT_EQ(Paths(), (std::vector<QString>{a, b}));
    EXPECT_EQ(m_list.Items()[0], (RecentFileItem{"a.jp", a, "3KB", "2026-11-12 13:14:15"}));
}

// The path is the key as given: two spellings give two entries even where they
// could name the same file.
TEST_F(RecentFileListTest, PathsAreComparedExactly) {
    const QString lower = MakeFile("song.jp");
    const QString upper = MakeFile("SONG.JP");
    const QString dotted = QString::fromStdString((m_home.Folder() / "songs" / "." / "song.jp").string());
    for (const QString& path : {lower, upper, dotted, lower})
        m_list.AddFile(path);
    // The order grows as lower; upper, lower; dotted, upper, lower; then adding lower again takes
    // it from the end to the front.
    EXPECT_EQ(Paths(), (std::vector<QString>{lower, dotted, upper}));
    EXPECT_EQ(m_list.Items()[2].filename, QStringLiteral("SONG.JP"));
}

TEST_F(RecentFileListTest, AMissingPathChangesNothing) {
    const QString kept = MakeFile("kept.jp");
    m_list.AddFile(kept);
    const std::vector<RecentFileItem> before = m_list.Items();
    for (const QString& path : {QString(), kept + QStringLiteral(".gone"), QStringLiteral("/no/such/folder/a.jp")}) {
        // The result is 0 although the list still holds one entry, so 0 means nothing was added,
        // not an empty list.
        EXPECT_EQ(m_list.AddFile(path), 0) << path.toStdString();
        EXPECT_EQ(m_list.Items(), before);
    }
}

TEST_F(RecentFileListTest, RemoveDropsOnlyTheExactPath) {
    EXPECT_EQ(m_list.RemoveFile(QStringLiteral("/x.jp")), 0) << "an empty list";
    const QString a = MakeFile("a.jp");
    const QString b = MakeFile("b.jp");
    const QString c = MakeFile("c.jp");
    for (const QString& path : {a, b, c})
        m_list.AddFile(path);

    // Three entries remain and the result is still 1, as it is after a real removal below, so the
    // result does not tell whether an entry was dropped.
    EXPECT_EQ(m_list.RemoveFile(b.toUpper()), 1) << "no entry matches";
    EXPECT_EQ(Paths(), (std::vector<QString>{c, b, a}));
    EXPECT_EQ(m_list.RemoveFile(b), 1);
    EXPECT_EQ(Paths(), (std::vector<QString>{c, a}));
    m_list.RemoveFile(c);
    m_list.RemoveFile(a);
    EXPECT_TRUE(m_list.Items().empty());
}

} // namespace
