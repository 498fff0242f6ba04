// The manual of Help > Contents: written into the program folder in the
// interface's language and handed to the desktop's opener, shown in the
// program's own viewer where the desktop opens nothing.
#include "app/HelpManual.h"

#include "texts/LangTexts.h"

#include "tests/app/ForeignCharacters.h"
#include "tests/app/InterfaceLanguages.h"
#include "tests/support/ProgramFolderScope.h"

#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// One expectation row: for an interface language, the file name the manual must be written under
// and the title its HTML must carry, both as UTF-8 literals.
struct ManualLanguage {
    std::int32_t language;
    const char* file;
    const char* title;
};

// The Japanese row expects the Simplified Chinese file and title, so four languages map to three
// files. It also means the table returns to a file that an earlier row has already caused to be
// written.
const ManualLanguage kManualLanguages[] = {
    {CLangTexts::kEnglish, "manual-en.html", "Notavera Manual"},
    {CLangTexts::kSimplifiedChinese, "manual-zh_CN.html", "Notavera 操作手册"},
    {CLangTexts::kTraditionalChinese, "manual-zh_TW.html", "Notavera 操作手冊"},
    {CLangTexts::kJapaneseCodePage, "manual-zh_CN.html", "Notavera 操作手册"},
};

class HelpManual : public ::testing::Test {
protected:
    // Gives the path without creating the folder. Tests depend on that: one makes the folder
    // itself, another puts a plain file at this very path.
    QString Folder() const { return QString::fromStdString((m_home.Folder() / "manual").string()); }
    static QString Title(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString html = QString::fromUtf8(file.readAll());
        const qsizetype start = html.indexOf(QStringLiteral("<title>"));
        const qsizetype end = html.indexOf(QStringLiteral("</title>"));
        // The 7 is the length of "<title>". For "<title>Mine</title>" start is 0 and end is 11, so
        // mid(7, 4) gives "Mine". A missing closing tag leaves end at -1, below start, and yields
        // an empty string like a missing opening tag.
        return start < 0 || end < start ? QString() : html.mid(start + 7, end - start - 7);
    }

    nvtest::CProgramFolderScope m_home;
    QWidget m_frame;
};

TEST_F(HelpManual, TheDesktopIsAskedForTheWrittenManualOfTheLanguage) {
    for (const ManualLanguage& c : kManualLanguages) {
        SCOPED_TRACE(c.language);
        std::vector<QString> asked;
        // Returning true stands for a desktop that opened the file, which is why no viewer may
        // exist afterwards. The path is recorded so that the test can read back what was written
        // there.
        CHelpManual(Folder(), [&asked](const QString& path) {
            asked.push_back(path);
            return true;
        }).Show(c.language, m_frame);
        // Stops the test here if the opener was not called, since front() on an empty vector is
        // undefined.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.front(), QDir(Folder()).filePath(QString::fromUtf8(c.file)));
        EXPECT_EQ(Title(asked.front()), QString::fromUtf8(c.title)) << "the shipped manual was written there";
        EXPECT_EQ(CHelpManual::Viewer(m_frame), nullptr);
    }
}

// Each interface language's manual is written in it: no Han character in the
// English one, none of the other Chinese in a Chinese one.
TEST_F(HelpManual, EachLanguagesManualIsInThatLanguageOnly) {
    for (const nvtest::InterfaceLanguage& language : nvtest::kInterfaceLanguages) {
        SCOPED_TRACE(language.name);
        QFile shipped(QStringLiteral(":/notavera/manual/") + CHelpManual::FileName(language.id));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << shipped.fileName().toStdString();
        const QString text = QString::fromUtf8(shipped.readAll());
        EXPECT_EQ(nvtest::CForeignCharacters(language.id).In(text), QString());
    }
}

TEST_F(HelpManual, AManualTheUserChangedIsKept) {
    QDir().mkpath(Folder());
    const QString path = QDir(Folder()).filePath(CHelpManual::FileName(CLangTexts::kEnglish));
    // The folder has to exist first, as ofstream creates no directories. The temporary stream is
    // closed at the end of the statement, so the changed text is on disk before Show runs.
    std::ofstream(path.toStdString()) << "<html><head><title>Mine</title></head></html>";
    CHelpManual(Folder(), [](const QString&) { return true; }).Show(CLangTexts::kEnglish, m_frame);
    EXPECT_EQ(Title(path), QStringLiteral("Mine"));
}

TEST_F(HelpManual, WhereTheDesktopOpensNothingTheProgramsViewerShowsIt) {
    int asked = 0;
    // One manual object and one frame serve all rows, so the later rounds meet a viewer that is
    // already there and must reuse it with the new title and source.
    CHelpManual manual(Folder(), [&asked](const QString&) {
        ++asked;
        return false;
    });
    for (const ManualLanguage& c : kManualLanguages) {
        SCOPED_TRACE(c.language);
        manual.Show(c.language, m_frame);
        QTextBrowser* viewer = CHelpManual::Viewer(m_frame);
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->documentTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(viewer->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(viewer->source(), QUrl::fromLocalFile(QDir(Folder()).filePath(QString::fromUtf8(c.file))));
        EXPECT_EQ(m_frame.findChildren<QTextBrowser*>().size(), 1) << "one viewer, shown again";
    }
    // An existing viewer does not replace the question to the desktop: it is asked once per row,
    // four times in all.
    EXPECT_EQ(asked, static_cast<int>(std::size(kManualLanguages)));
}

TEST_F(HelpManual, AManualThatCannotBeWrittenIsShownFromTheProgramItself) {
    // A file where the folder belongs: nothing can be written.
    std::ofstream(Folder().toStdString()) << "no folder";
    int asked = 0;
    CHelpManual(Folder(), [&asked](const QString&) {
        ++asked;
        return true;
    }).Show(CLangTexts::kEnglish, m_frame);
    // The opener would have accepted, but with no file written there is no path to hand it. The
    // title is therefore read from the viewer's document and not from disk.
    EXPECT_EQ(asked, 0);
    QTextBrowser* viewer = CHelpManual::Viewer(m_frame);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->documentTitle(), QStringLiteral("Notavera Manual"));
}

} // namespace
