/*
 * Checks the path, number and text helpers against fixed inputs and expected results. The
 * splitting functions work on the text of a path, so the paths here need not exist. The data paths
 * depend on NOTAVERA_HOME, which must be set before the tests run, and the ANSI conversions on the
 * code page.
 */
#include "platform/PathUtils.h"


#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(PathSplitting, FolderNameTitleAndExtension) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* title;
        const char* withoutExtension;
        const char* shortExtension;
    };
    // The last dot of the whole path counts for GetPathWithoutExtension, so /a.b/file gives /a,
    // and without a dot the result is empty. GetShortExtension gives an empty text for the four
    // letters of midi, while abc, three letters without a dot, comes back whole. Both kinds of
    // slash separate folders.
    for (const Case& c : {Case{"/songs/x.y.jp", "/songs", "x.y.jp", "x.y", "/songs/x.y", "jp"},
                          Case{"/a.b/file", "/a.b", "file", "", "/a", ""},
                          Case{"file.jp", "", "file.jp", "file", "file", "jp"},
                          Case{"/songs/a", "/songs", "a", "", "", ""},
                          Case{"a.midi", "", "a.midi", "a", "a", ""}, Case{"abc", "", "abc", "", "", "abc"},
                          Case{"C:\\songs\\x.jp", "C:\\songs", "x.jp", "x", "C:\\songs\\x", "jp"}}) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(GetPathFolder(path), QString::fromLatin1(c.folder));
        EXPECT_EQ(GetPathFileName(path), QString::fromLatin1(c.name));
        EXPECT_EQ(GetFileNameOfPath(path), QString::fromLatin1(c.name));
        EXPECT_EQ(GetPathTitle(path), QString::fromLatin1(c.title));
        EXPECT_EQ(GetPathWithoutExtension(path), QString::fromLatin1(c.withoutExtension));
        EXPECT_EQ(GetShortExtension(path), QString::fromLatin1(c.shortExtension));
    }
}

// A name without an extension gets its number at its end, and a dot in a folder
// name is no extension.
TEST(PathSplitting, NumberedFileNames) {
    EXPECT_EQ(MakeNumberedFileName(QStringLiteral("/out/page.bmp"), 2), QStringLiteral("/out/page_2.bmp"));
    EXPECT_EQ(MakeNumberedFileName(QStringLiteral("page"), 1), QStringLiteral("page_1"));
    EXPECT_EQ(MakeNumberedFileName(QStringLiteral("/out.d/page"), 3), QStringLiteral("/out.d/page_3"));
    EXPECT_EQ(JoinPath(QStringLiteral("/a"), QStringLiteral("b")), QStringLiteral("/a/b"));
    EXPECT_EQ(JoinPath(QStringLiteral("/a/"), QStringLiteral("b")), QStringLiteral("/a/b"));
}

TEST(DataPaths, LieBelowTheProgramFolder) {
    const QString home = GetAppDir();
    EXPECT_EQ(home, QString::fromLocal8Bit(std::getenv("NOTAVERA_HOME")));
    EXPECT_EQ(GetRecentListPath(), home + QStringLiteral("/config/NvRescent.xml"));
    EXPECT_EQ(GetConfigFilePath("x.ini"), home + QStringLiteral("/config/x.ini"));
    EXPECT_EQ(GetBackupDir(), home + QStringLiteral("/bk"));
    // Ends with a slash, unlike the backup folder, so a file name can be appended directly.
    EXPECT_EQ(GetStylesFolder(), home + QStringLiteral("/styles/"));
}

TEST(TextNumbers, LeadingNumbersOfParts) {
    EXPECT_EQ(StringToInt(QStringLiteral("  -12ab")), -12);
    EXPECT_EQ(StringToInt(QStringLiteral("x")), 0);
    EXPECT_EQ(StringToIntBefore(QStringLiteral("3/4"), QLatin1Char('/')), 3);
    // Without the separator StringToIntBefore gives 0, while StringToIntAfter reads the whole
    // text, as with 16 below.
    EXPECT_EQ(StringToIntBefore(QStringLiteral("34"), QLatin1Char('/')), 0);
    EXPECT_EQ(StringToIntAfter(QStringLiteral("3/8"), QLatin1Char('/')), 8);
    EXPECT_EQ(StringToIntAfter(QStringLiteral("16"), QLatin1Char('/')), 16);
    EXPECT_EQ(StringToIntRight(QStringLiteral("V12"), 2), 12);
    // Empty parts are dropped: the bars make five parts, of which a and b hold text.
    EXPECT_EQ(SplitString(QStringLiteral("|a||b|"), QStringLiteral("|")),
              (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(AnsiText, ConvertsThroughTheCodePage) {
    EXPECT_EQ(AnsiToString(WideToAnsi(QStringLiteral("小河"))), QStringLiteral("小河"));
    // The limit counts characters, not bytes: 1 gives one whole character.
    EXPECT_EQ(AnsiToString(WideToAnsi(QStringLiteral("小河")), 1), QStringLiteral("小"));
    char buffer[5];
    // Two characters of two bytes and the ending zero fill the 5 bytes exactly; three characters
    // would need 7, and the result is 0.
    EXPECT_EQ(WideToAnsiBuffer(QStringLiteral("小河"), buffer, sizeof buffer), 5);
    EXPECT_EQ(WideToAnsiBuffer(QStringLiteral("小河淌"), buffer, sizeof buffer), 0) << "too small";
}

} // namespace
