/*
 * Registers the "jp" and "mid" file types below a scratch data folder, then checks the files left
 * on disk and the cache tools that were started. The fixture supplies the folder, an icon and
 * small shell scripts named like the desktop's tools; PATH names their folder alone, and each run
 * adds a line to a log. The desktop entry is read back in two steps whose order matters: the
 * file's string escapes come off first, then the Exec value is split into arguments. The
 * registration helper makes a new access object at each call, so a repeated call shows how
 * existing files are treated.
 */
#include "shell/FileTypeAccess.h"

#include "tests/support/DeviceFakes.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/ScratchFolder.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// A desktop entry read as the desktop reads it: each "key=value" line of its
// group, the value's string escapes undone.
std::map<QString, QString> ReadDesktopEntry(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::map<QString, QString> keys;
    // An ASSERT cannot be used in a function that returns a value, and EXPECT only records the
    // failure. The return below it therefore keeps lines[0] from being read on an empty list.
    EXPECT_FALSE(lines.isEmpty());
    if (lines.isEmpty())
        return keys;
    EXPECT_EQ(lines[0], QStringLiteral("[Desktop Entry]"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The first '=' separates key and value, so a value may hold further ones. An index of 0
        // would mean an empty key, -1 a line with no '=' at all.
        const qsizetype equals = lines[i].indexOf(QLatin1Char('='));
        EXPECT_GT(equals, 0) << lines[i].toStdString();
        QString value;
        const QString raw = lines[i].mid(equals + 1);
        for (qsizetype c = 0; c < raw.size(); ++c) {
            // A backslash takes the next character with it, so a doubled one cannot start another
            // escape: two backslashes and an 's' give one backslash and an 's', not a blank. A
            // single backslash at the very end has nothing to escape and stays.
            if (raw[c] != QLatin1Char('\\') || c + 1 == raw.size()) {
                value += raw[c];
                continue;
            }
            const QChar next = raw[++c];
            value += next == QLatin1Char('s')   ? QChar(' ')
                     : next == QLatin1Char('n') ? QChar('\n')
                     : next == QLatin1Char('t') ? QChar('\t')
                     : next == QLatin1Char('r') ? QChar('\r')
                                                : next;
        }
        keys[lines[i].left(equals)] = value;
    }
    return keys;
}

// The arguments of an Exec value: words apart at blanks, a quoted word with
// '"', '`', '$' and '\' escaped by a backslash; "%%" a literal '%', while the
// field code "%f" stands as a word of its own. None for a value the desktop
// would refuse.
std::optional<QStringList> SplitExec(const QString& exec) {
    QStringList words;
    qsizetype i = 0;
    while (i < exec.size()) {
        if (exec[i] == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        QString word;
        if (exec[i] == QLatin1Char('"')) {
            ++i;
            for (;; ++i) {
                if (i == exec.size())
                    return std::nullopt; // unterminated
                if (exec[i] == QLatin1Char('"'))
                    break;
                if (exec[i] == QLatin1Char('\\')) {
                    // Inside quotes a backslash may stand only before one of the four characters
                    // that need it; before another character, or at the end of the value, it makes
                    // the whole value invalid.
                    if (i + 1 == exec.size() || !QStringLiteral("\"`$\\").contains(exec[i + 1]))
                        return std::nullopt;
                    // Steps onto the escaped character, which is then added below without passing
                    // the tests above. That is how an escaped quote becomes part of the word
                    // instead of ending it.
                    ++i;
                } else if (exec[i] == QLatin1Char('`') || exec[i] == QLatin1Char('$')) {
                    return std::nullopt; // must be escaped inside quotes
                }
                word += exec[i];
            }
            ++i;
        } else {
            while (i < exec.size() && exec[i] != QLatin1Char(' '))
                word += exec[i++];
        }
        // Has to come before the percent check, which would refuse this word because its '%' is
        // not followed by another.
        if (word == QStringLiteral("%f")) {
            words.push_back(word);
            continue;
        }
        // Anywhere else a '%' starts "%%"; a field code inside a word is not one.
        QString literal;
        for (qsizetype c = 0; c < word.size(); ++c) {
            // The increment moves to the second '%', which is the one added, so "100%%" yields
            // "100%". A '%' at the end of a word is refused before the increment could read past
            // it, and "a%f" is refused because of the 'f'.
            if (word[c] == QLatin1Char('%') && (c + 1 == word.size() || word[++c] != QLatin1Char('%')))
                return std::nullopt;
            literal += word[c];
        }
        words.push_back(literal);
    }
    return words;
}

// A file that cannot be opened gives empty bytes instead of a failure, so the tool log can be
// polled before a tool has written to it.
QByteArray ReadBytes(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FileTypeAccessTest : public ::testing::Test {
protected:
    FileTypeAccessTest() : m_root(nvtest::CScratchFolder::ForRunningTest("types.", "")) {
        // Clears what an interrupted earlier run may have left in the folder, since old files
        // there would change what counts as new.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        const fs::path icon = m_root / "icon-16.png";
        QFile file(QString::fromStdString(icon.string()));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG sixteen");
        m_icons = {{16, QString::fromStdString(icon.string())}};
        // The desktop's cache tools of the test's own, which log their arguments.
        fs::create_directories(Bin());
        for (const char* tool : {"update-mime-database", "update-desktop-database", "gtk-update-icon-cache"}) {
            const fs::path script = Bin() / tool;
            QFile toolFile(QString::fromStdString(script.string()));
            EXPECT_TRUE(toolFile.open(QIODevice::WriteOnly));
            // The name is cut down to its last part, so a log line starts with the bare tool name,
            // and ">>" lets several tools add to one log. Beyond the interpreter's full path the
            // scripts need only shell built-ins, because PATH leads nowhere else. In the icon tool
            // the empty loop runs through the arguments and leaves the last one in "folder".
            toolFile.write("#!/bin/sh\necho \"${0##*/} $*\" >> \"" + QByteArray::fromStdString(ToolLog().string()) +
                           "\"\n");
            // The icon tool writes its index into the folder named last, as the real one does.
            if (std::string_view(tool) == "gtk-update-icon-cache")
                toolFile.write("for folder; do :; done\n: > \"$folder/icon-theme.cache\"\n");
            toolFile.close();
            // The scripts are started as programs by name, which needs the execute permission.
            fs::permissions(script, fs::perms::owner_all);
        }
    }
    ~FileTypeAccessTest() override { fs::remove_all(m_root); }

    fs::path Bin() const { return m_root / "bin"; }
    fs::path ToolLog() const { return m_root / "tools.log"; }

    // Not made by the constructor: registering creates it, and one test relies on its absence to
    // put a plain file in its place.
    fs::path Data() const { return m_root / "data"; }
    fs::path Package() const { return Data() / "mime" / "packages" / "notavera.xml"; }
    fs::path Entry() const { return Data() / "applications" / "notavera.desktop"; }
    fs::path Icon() const { return Data() / "icons" / "hicolor" / "16x16" / "apps" / "notavera.png"; }

    // What the frame registers, for a program at the path.
    void Register(const QString& program) {
        // The object lives for this one call only, so nothing it remembers can reach the next
        // registration.
        CFileTypeAccess access({Data(), program, m_icons});
        EXPECT_TRUE(access.RegisterExtension(QStringLiteral("jp"), QStringLiteral("jp.Notavera File")));
        EXPECT_TRUE(access.RegisterExtension(QStringLiteral("mid"), QStringLiteral("midi.MIDI File")));
    }

    // Must stay declared before m_path, whose initializer reads it; members are initialized in the
    // order of their declaration.
    fs::path m_root;
    // Replaces the whole search path instead of adding to it, so the desktop's real tools are not
    // found by name. The folder named here is created only afterwards, in the constructor's body.
    nvtest::CEnvironmentScope m_path{"PATH", QByteArray::fromStdString((m_root / "bin").string())};
    std::vector<CFileTypeAccess::IconPicture> m_icons;
};

TEST_F(FileTypeAccessTest, ThePackageDefinesTheScoreType) {
    Register(QStringLiteral("/opt/notavera/notavera"));
    pugi::xml_document package;
    ASSERT_TRUE(package.load_file(Package().c_str())) << Package();
    const pugi::xml_node info = package.child("mime-info");
    EXPECT_STREQ(info.attribute("xmlns").value(), "http://www.freedesktop.org/standards/shared-mime-info");
    // A missing node or attribute reads as an empty one in pugixml, so the lookups need no checks
    // in between and a gap shows as a failed comparison.
    const pugi::xml_node type = info.child("mime-type");
    EXPECT_STREQ(type.attribute("type").value(), "application/x-notavera-jp");
    EXPECT_STREQ(type.child("comment").text().get(), "jp.Notavera File");
    EXPECT_STREQ(type.child("glob").attribute("pattern").value(), "*.jp");
    EXPECT_TRUE(type.next_sibling("mime-type").empty()) << "MIDI files are the desktop's own type";
    EXPECT_EQ(ReadBytes(Icon()), QByteArray("\x89PNG sixteen"));
}

// One object takes both registrations here, so the second has to replace the fields of the first.
// The icon and both commands depend on the program, not on the type.
TEST_F(FileTypeAccessTest, TheFieldsHoldTheTypeRegisteredLast) {
    CFileTypeAccess access({Data(), QStringLiteral("/opt/nv"), m_icons});
    access.RegisterExtension(QStringLiteral("jp"), QStringLiteral("jp.Notavera File"));
    access.RegisterExtension(QStringLiteral("mid"), QStringLiteral("midi.MIDI File"));
    using F = CFileTypeAccess;
    EXPECT_EQ(access.Get(F::kExtension), QStringLiteral("mid"));
    EXPECT_EQ(access.Get(F::kDocumentType), QStringLiteral("midi.MIDI File"));
    EXPECT_EQ(access.Get(F::kOpenCommand), CFileTypeAccess::OpenCommand(QStringLiteral("/opt/nv")));
    EXPECT_EQ(access.Get(F::kSecondCommand), access.Get(F::kOpenCommand));
    EXPECT_EQ(access.Get(F::kDefaultIcon), QStringLiteral("notavera"));
    EXPECT_TRUE(access.Get(F::kDescription).isEmpty());
    access.ClearAllData();
    // Runs up to kFieldCount rather than over a written list, so a field added to the enumeration
    // before it is covered too.
    for (int field = 0; field < F::kFieldCount; ++field)
        EXPECT_TRUE(access.Get(static_cast<F::Field>(field)).isEmpty()) << field;
}

TEST_F(FileTypeAccessTest, TheEntryOpensBothTypesInTheProgram) {
    Register(QStringLiteral("/opt/notavera/notavera"));
    // Not const, because operator[] adds an empty string for a missing key; the comparisons below
    // then fail with a readable message.
    std::map<QString, QString> entry = ReadDesktopEntry(Entry());
    EXPECT_EQ(entry[QStringLiteral("Type")], QStringLiteral("Application"));
    EXPECT_EQ(entry[QStringLiteral("Name")], QStringLiteral("Notavera"));
    EXPECT_EQ(entry[QStringLiteral("Icon")], QStringLiteral("notavera"));
    EXPECT_EQ(entry[QStringLiteral("MimeType")], QStringLiteral("application/x-notavera-jp;audio/midi;"));
    EXPECT_EQ(SplitExec(entry[QStringLiteral("Exec")]),
              (QStringList{QStringLiteral("/opt/notavera/notavera"), QStringLiteral("%f")}));
    EXPECT_FALSE(fs::exists(Data() / "applications" / "mimeapps.list")) << "the user's choices stay the user's";
}

TEST_F(FileTypeAccessTest, EveryProgramPathSplitsBackWhole) {
    // Each path carries something that one of the two layers treats specially, or text beyond
    // ASCII. Inside quotes one backslash of a path takes two in the Exec value and four in the
    // file, and a folder named "%f" has to be written "%%f" to stay text.
    const char* const paths[] = {
        "/home/a b/notavera",    "/opt/$HOME/notavera", "/opt/\"quoted\"/notavera", "/opt/back\\slash/notavera",
        "/opt/100%/notavera",    "/opt/%f/notavera",    "/opt/`id`/notavera",      "/opt/音乐 软件/notavera",
        "/opt/a\\\\\"$`%%b/nv", "/opt/tab\there/nv",
    };
    for (const char* path : paths) {
        const QString program = QString::fromUtf8(path);
        // Serves only the failure message; the value that is checked comes from the written file.
        const QString exec = CFileTypeAccess::OpenCommand(program);
        // The desktop file's own escapes undone, then the Exec value split.
        fs::remove_all(Data());
        Register(program);
        const QString read = ReadDesktopEntry(Entry())[QStringLiteral("Exec")];
        // The list must have exactly two words: a blank in the path may not split it, and only the
        // last word is the field code.
        EXPECT_EQ(SplitExec(read), (QStringList{program, QStringLiteral("%f")})) << path << " as " << exec.toStdString();
    }
}

TEST_F(FileTypeAccessTest, UnchangedFilesAreNotWrittenAgain) {
    Register(QStringLiteral("/opt/one/notavera"));
    // Two days back, so a rewrite shows even where file times are coarse.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    for (const fs::path& file : {Package(), Entry(), Icon()})
        fs::last_write_time(file, old);
    Register(QStringLiteral("/opt/one/notavera"));
    for (const fs::path& file : {Package(), Entry(), Icon()})
        EXPECT_EQ(fs::last_write_time(file), old) << file;
    // Another copy of the program: its entry is the one that opens the files.
    Register(QStringLiteral("/opt/two/notavera"));
    // Only the entry holds the program's path, so it alone has to be written anew for the second
    // copy.
    EXPECT_NE(fs::last_write_time(Entry()), old);
    EXPECT_EQ(SplitExec(ReadDesktopEntry(Entry())[QStringLiteral("Exec")]),
              (QStringList{QStringLiteral("/opt/two/notavera"), QStringLiteral("%f")}));
    EXPECT_EQ(fs::last_write_time(Package()), old) << "the package names no program";
}

// The log's lines in order, the tools running apart from the program in any order.
QList<QByteArray> SortedLines(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    // The newline after the last entry leaves an empty piece when the text is split, which would
    // spoil the line counts.
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(FileTypeAccessTest, TheDesktopsCachesAreRebuiltForTheNewFiles) {
    const auto path = [this](const char* folder) { return QByteArray::fromStdString((Data() / folder).string()); };
    const QByteArray mime = "update-mime-database " + path("mime");
    const QByteArray entries = "update-desktop-database " + path("applications");
    // The icon index is written before the start goes on.
    const QByteArray icons = "gtk-update-icon-cache --quiet --ignore-theme-index --force " + path("icons/hicolor");
    Register(QStringLiteral("/opt/notavera/notavera"));
    // Checked without waiting, because the icon tool has to be finished when the registration
    // returns. The other two may still be running then.
    EXPECT_TRUE(ReadBytes(ToolLog()).contains(icons));
    const QList<QByteArray> first = SortedLines(mime + '\n' + entries + '\n' + icons);
    // Waits for at least the expected number of lines, so a surplus one ends the wait and is then
    // reported by the exact comparison.
    ASSERT_TRUE(nvtest::WaitUntil([this, &first] { return SortedLines(ReadBytes(ToolLog())).size() >= first.size(); }));
    EXPECT_EQ(SortedLines(ReadBytes(ToolLog())), first);

    // Another copy of the program changes the entry, not the icons.
    const fs::path index = Data() / "icons" / "hicolor" / "icon-theme.cache";
    // Emptied only after all lines of the first round have arrived, so none of them can turn up in
    // the second round's log.
    fs::remove(ToolLog());
    Register(QStringLiteral("/opt/other/notavera"));
    // The MIME tool is expected again although the package names no program. The icon tool is not,
    // since the icon and its index are still in place.
    const QList<QByteArray> second = SortedLines(mime + '\n' + entries);
    ASSERT_TRUE(
        nvtest::WaitUntil([this, &second] { return SortedLines(ReadBytes(ToolLog())).size() >= second.size(); }));
    EXPECT_EQ(SortedLines(ReadBytes(ToolLog())), second);

    // Nothing changed, but the index is missing (a copy from before wrote none).
    fs::remove(index);
    fs::remove(ToolLog());
    Register(QStringLiteral("/opt/other/notavera"));
    // Needs no wait for the same reason as the first icon check; the missing index alone brings
    // the icon tool back.
    EXPECT_EQ(SortedLines(ReadBytes(ToolLog())), SortedLines(icons));
    EXPECT_TRUE(fs::exists(index));
}

TEST_F(FileTypeAccessTest, AnUnwritableDataFolderIsPassedOver) {
    // A file where the folder should be: not even the superuser writes below it.
    QFile blocker(QString::fromStdString(Data().string()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The helper expects success from both registrations, so a folder that cannot be written must
    // not be reported as a failure.
    Register(QStringLiteral("/opt/notavera/notavera"));
    EXPECT_TRUE(fs::is_regular_file(Data()));
}

TEST_F(FileTypeAccessTest, TheDataFolderIsTheUsersOwn) {
    const fs::path home = m_root / "home";
    fs::create_directories(home);
    const nvtest::CEnvironmentScope homeScope("HOME", QByteArray::fromStdString(home.string()));
    {
        // The block ends this setting before the loop below tries other values for the same
        // variable.
        const nvtest::CEnvironmentScope data("XDG_DATA_HOME", QByteArray::fromStdString(Data().string()));
        EXPECT_EQ(CFileTypeAccess::UserDataFolder(), Data());
        CFileTypeAccess access({CFileTypeAccess::UserDataFolder(), QStringLiteral("/opt/nv"), m_icons});
        access.RegisterExtension(QStringLiteral("jp"), QStringLiteral("jp.Notavera File"));
        EXPECT_TRUE(fs::exists(Entry()));
        EXPECT_TRUE(fs::is_empty(home)) << "nothing outside the data folder";
    }
    // Empty or relative: the usual place in the home folder.
    for (const char* value : {"", "relative/data"}) {
        const nvtest::CEnvironmentScope data("XDG_DATA_HOME", QByteArray(value));
        // A relative value is passed over entirely, not resolved against the working folder.
        EXPECT_EQ(CFileTypeAccess::UserDataFolder(), home / ".local" / "share") << value;
    }
}

} // namespace
