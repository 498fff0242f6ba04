/*
 * Drives CFindFileEx over small folder trees and checks what it lists, how it reports bad patterns
 * and how it words sizes and times; the last test covers the debug log. The fixture puts a search
 * folder below a program folder of its own, MakeFile fills it and Found runs a search to its end.
 * FindFile starts a search, FindNextFile moves to an entry, and the getters then describe that
 * entry. Pattern errors come back as message box requests, and m_boxes proves that none was shown.
 */
#include "platform/DebugLog.h"
#include "platform/FindFileEx.h"

#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fstream>
#include <optional>
#include <string>

namespace {

class FindFileEx : public ::testing::Test {
protected:
    void SetUp() override { QDir(Root()).mkpath(QStringLiteral(".")); }

    QString Root() const { return QString::fromStdString(m_home.Folder().string()) + QStringLiteral("/search"); }
    void MakeFile(const QString& name, int bytes = 1) {
        // The name may hold folders, as in sub/c.sy, so its parent folder is made first.
        QDir().mkpath(QFileInfo(Root() + QLatin1Char('/') + name).path());
        QFile file(Root() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    // The names of the files the protocol reports, dots and folders skipped.
    std::vector<QString> Found(const QString& includes, const QString& excludes = QString()) {
        std::vector<QString> names;
        CFindFileEx search;
        const platform::Reported<bool> found = search.FindFile(Root(), includes, excludes, 0);
        EXPECT_EQ(found.box, std::nullopt);
        if (!found.value)
            return names;
        for (bool more = true; more;) {
            // FindNextFile steps to an entry and tells whether another follows, so on false the
            // last entry still has to be read; leaving the loop at once would lose it.
            more = search.FindNextFile();
            if (!search.IsDots() && !search.IsDirectory())
                names.push_back(search.GetFileName());
        }
        return names;
    }

    nvtest::CProgramFolderScope m_home;
    nvtest::CScriptedMessageBoxes m_boxes;
};

// Every passing entry is reported, the first one included; matching is
// case-insensitive and covers the whole name.
TEST_F(FindFileEx, PatternsChooseTheEntries) {
    for (const char* name : {"a.JP", "b.jp", "c.jpx", "d.jp.bak", "e.mid"})
        MakeFile(QString::fromLatin1(name));
    EXPECT_EQ(Found(QStringLiteral("*.jp")), (std::vector<QString>{QStringLiteral("a.JP"), QStringLiteral("b.jp")}));
    EXPECT_EQ(Found(QStringLiteral("*.mid|*.jpx")), (std::vector<QString>{QStringLiteral("c.jpx"), QStringLiteral("e.mid")}));
    // The list ends at the empty token between the two bars, so a.JP and b.jp are not found though
    // *.jp is named.
    EXPECT_EQ(Found(QStringLiteral("*.mid||*.jp")), std::vector<QString>{QStringLiteral("e.mid")}) << "stops at the empty token";
    // An empty include text lets any name through; the exclude then takes a.JP, b.jp, c.jpx and
    // d.jp.bak, and e.mid is left.
    EXPECT_EQ(Found(QString(), QStringLiteral("*.jp*")), (std::vector<QString>{QStringLiteral("e.mid")}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(FindFileEx, AFolderOfOtherFilesListsOnlyItsDots) {
    MakeFile(QStringLiteral("notes.txt"));
    CFindFileEx search;
    // True though no file matches: the dot entries pass, so a caller can't take true to mean that
    // a file was found.
    ASSERT_TRUE(search.FindFile(Root(), QStringLiteral("*.jp"), QString(), 0).value);
    EXPECT_TRUE(Found(QStringLiteral("*.jp")).empty());
}

TEST_F(FindFileEx, SizeAndTimeTexts) {
    MakeFile(QStringLiteral("k1.bin"), 1024);
    MakeFile(QStringLiteral("k2.bin"), 1025);
    MakeFile(QStringLiteral("zero.bin"), 0);
    // Sizes round up to whole KB: 1024 bytes give 1, 1025 give 2, and 0 stay 0.
    EXPECT_EQ(CFindFileEx::GetFileSizeText(Root() + QStringLiteral("/k1.bin")), QStringLiteral("1KB"));
    EXPECT_EQ(CFindFileEx::GetFileSizeText(Root() + QStringLiteral("/k2.bin")), QStringLiteral("2KB"));
    EXPECT_EQ(CFindFileEx::GetFileSizeText(Root() + QStringLiteral("/zero.bin")), QStringLiteral("0KB"));
    EXPECT_EQ(CFindFileEx::GetFileSizeText(Root()), QStringLiteral("0KB")) << "a folder";
    EXPECT_EQ(CFindFileEx::GetFileSizeText(Root() + QStringLiteral("/none")), QStringLiteral("0KB"));
    // Format 2 is date and time in UTC; format 4 gives an empty text, as does a missing file.
    const QString written = CFindFileEx::GetFileTimeText(Root() + QStringLiteral("/k1.bin"), 2);
    EXPECT_EQ(written, QFileInfo(Root() + QStringLiteral("/k1.bin")).lastModified().toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    EXPECT_EQ(CFindFileEx::GetFileTimeText(Root() + QStringLiteral("/k1.bin"), 4), QString());
    EXPECT_EQ(CFindFileEx::GetFileTimeText(Root() + QStringLiteral("/none"), 2), QString());
}

TEST_F(FindFileEx, ExtensionSearchDescendsAsAsked) {
    for (const char* name : {"a.STY", "b.txt", "sub/c.sy", "sub/deeper/d.prs"})
        MakeFile(QString::fromLatin1(name), 2048);
    std::vector<FoundFileItem> here;
    CFindFileEx().FindStyleFiles(Root(), here);
    ASSERT_EQ(here.size(), 1u);
    EXPECT_EQ(here[0].title, QString());
    EXPECT_EQ(here[0].sizeText, QStringLiteral("2KB"));
    EXPECT_TRUE(here[0].path.endsWith(QStringLiteral("/a.STY")));

    std::vector<FoundFileItem> oneLevel;
    CFindFileEx().FindByExtensions(Root() + QLatin1Char('/'), {QStringLiteral("sty"), QStringLiteral("sy"), QStringLiteral("prs")},
                                   oneLevel, 1, 1);
    // These are a.STY from the root and sub/c.sy; b.txt has none of the extensions, and
    // sub/deeper/d.prs lies two levels down.
    ASSERT_EQ(oneLevel.size(), 2u) << "the sub-folder's files, not the sub-sub-folder's";
    EXPECT_TRUE(oneLevel[1].path.endsWith(QStringLiteral("/sub/c.sy")));
}

// The error comes back for the window layer to show; the search shows nothing.
TEST_F(FindFileEx, ABadPatternIsReportedAndNeverMatches) {
    MakeFile(QStringLiteral("a.mid"));
    MakeFile(QStringLiteral("b.mid"));
    CFindFileEx search;
    // Folders still pass; the files do not.
    const platform::Reported<bool> found = search.FindFile(Root(), QStringLiteral("(unclosed"), QString(), 1);
    ASSERT_TRUE(found.value);
    for (bool more = true; more;) {
        more = search.FindNextFile();
        EXPECT_TRUE(search.IsDots()) << search.GetFileName().toStdString();
    }
    // The text holds the pattern, a colon and the reason; GetLastErrorText returns the reason
    // alone.
    const platform::MessageBoxRequest error{QStringLiteral("Error on regex (unclosed:Unexpected syntax"),
                                            QStringLiteral("错误！"), platform::MsgButtons::Ok, platform::MsgIcon::Error};
    EXPECT_EQ(found.box, error) << "one box for the search, not one per file";
    EXPECT_EQ(search.GetLastErrorText(), QStringLiteral("Unexpected syntax"));

    std::vector<FoundFileItem> items;
    const std::optional<platform::MessageBoxRequest> extensionError =
        CFindFileEx().FindByExtensions(Root(), {QStringLiteral("mid(")}, items, 0, 0);
    ASSERT_TRUE(extensionError.has_value()) << "an extension that makes no pattern";
    // The extension goes into the pattern unescaped, so its bracket opens a group that is not
    // closed.
    EXPECT_TRUE(extensionError->text.startsWith(QStringLiteral("Error on regex ^.*?\\.mid($:")));
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(CFindFileEx().FindByExtensions(Root(), {QStringLiteral("mid")}, items, 0, 0), std::nullopt);
    EXPECT_EQ(items.size(), 2U);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(FindFileEx, DebugLogAppendsLinesBelowTheProgramFolder) {
    NvDebug::WriteLog("first");
    WriteDebugLog("");
    // Both functions append to one file and end each text with a line break, so the empty text
    // leaves an empty line. The exact match needs a program folder without an earlier log.
    std::ifstream log(m_home.Folder() / "logo.txt");
    const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, "first\n\n");
}

} // namespace
