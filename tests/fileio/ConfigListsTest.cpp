/*
 * Checks the list files that CXmlDataFile writes and reads: plug-ins, recent files, working
 * folders, style headers and function moulds. A test puts a file in place, through the writer or
 * as text written by hand, reads it back, and compares the returned value, the rows and the
 * message box request handed back with them. The returned value is not always the number of rows:
 * plug-ins and recent files also count items that are not kept, and working folders give 1 for
 * three rows. Where a file is refused, the rows the caller passed in must stay as they were, so
 * those tests start from rows that are already filled.
 */
#include "fileio/XmlDataFile.h"

#include "platform/AppPaths.h"
#include "platform/PathUtils.h"
#include "shell/RecentFileList.h"
#include "tests/support/Bytes.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

std::filesystem::path PathOf(const QString& text) { return std::filesystem::path(text.toStdString()); }

// Binary mode keeps the bytes exactly as given. The stream is a temporary that closes at the end
// of the statement, so the file is complete before the next call reads it.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Binary mode keeps a "\r\n" intact for the comparison of the file's first lines. A file that
// can't be opened gives an empty string.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

VstPluginInfo Plugin(int type, const char* name, const char* path, int inUse = 1) {
    VstPluginInfo plugin;
    plugin.plugintype = type;
    plugin.pluginname = QString::fromUtf8(name);
    plugin.pathname = QString::fromUtf8(path);
    plugin.inUse = inUse;
    return plugin;
}

// Reads the headers of the files it is given from a name-to-header table, the way
// the style readers read a file's header.
class CTableStyleReader : public midi::CStyleSummaryReader {
public:
    // The lookup uses the bare file name, case included, so the folder does not matter. A file
    // without an entry fails like one whose header can't be read, and header is then left
    // untouched. On success the pathname is filled from the path asked for, whatever the table row
    // holds.
    bool ReadStyleSummary(const std::filesystem::path& path, midi::StyleHeaderInfo& header) const override {
        const auto found = m_headers.find(path.filename().string());
        if (found == m_headers.end())
            return false;
        header = found->second;
        header.pathname = QString::fromStdString(path.string());
        return true;
    }
    std::map<std::string, midi::StyleHeaderInfo> m_headers;
};

class ConfigLists : public ::testing::Test {
protected:
    // The lists give their messages to their callers and never show a box.
    void TearDown() override { EXPECT_TRUE(m_boxes.Shown().empty()); }

    // Members are built in the order they are declared and destroyed in reverse, so the program
    // folder scope is in place before the message boxes and the file object, and outlives both.
    nvtest::CProgramFolderScope m_home;
    nvtest::CScriptedMessageBoxes m_boxes;
    CXmlDataFile m_xml;
};

TEST_F(ConfigLists, PluginListRoundTripsAndFilesItemsByType) {
    const std::vector<VstPluginInfo> instruments = {Plugin(1, "合成器", "/usr/lib/vst/synth.so")};
    const std::vector<VstPluginInfo> effects = {Plugin(2, "Reverb", "/usr/lib/lxvst/reverb.so", 0),
                                                Plugin(2, "Delay", "/usr/lib/lxvst/delay.so")};
    ASSERT_TRUE(m_xml.WriteVstPluginList(instruments, effects));
    const std::string text = ReadText(PathOf(GetVstListPath()));
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the text begins with this prefix. The trailing 0 is that start position, not part of the
    // text.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
                         "<!DOCTYPE notavera-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.0 Partwise//EN\" ",
                         0),
              0u);

    // The row already in the list must be gone after a successful read: one instrument is expected
    // below, not two.
    std::vector<VstPluginInfo> readInstruments = {Plugin(1, "old", "old")};
    std::vector<VstPluginInfo> readEffects;
    const platform::Reported<int> read = m_xml.ReadVstPluginList(readInstruments, readEffects);
    // One instrument and two effects are counted together.
    EXPECT_EQ(read.value, 3);
    EXPECT_EQ(read.box, std::nullopt);
    ASSERT_EQ(readInstruments.size(), 1u);
    EXPECT_EQ(readInstruments[0].pluginname, QStringLiteral("合成器"));
    ASSERT_EQ(readEffects.size(), 2u);
    EXPECT_EQ(readEffects[0].inUse, 0);
    EXPECT_EQ(readEffects[1].pathname, QStringLiteral("/usr/lib/lxvst/delay.so"));
}

// Children are looked for in their order, each after the last one found: one
// that stands before an earlier-listed child is not seen.
TEST_F(ConfigLists, PluginItemsAreReadChildByChildInOrder) {
    // The first item has no type, so it is counted but filed nowhere. In the second, the type is
    // found after the path, and the search for the path goes on from there, so the path stays
    // empty while the name B is still found; its "No" differs in case from "no" and leaves the
    // plug-in in use. The unknown element between the items is skipped without being counted,
    // which makes three.
    WriteText(PathOf(GetVstListPath()), "<nvvstplugin-lists>"
                                "<VST_PLUGIN_INFO><pluginname>A</pluginname><pathname>/a</pathname></VST_PLUGIN_INFO>"
                                "<other/>"
                                "<VST_PLUGIN_INFO><pathname>/b</pathname><plugintype>2</plugintype>"
                                "<pluginname>B</pluginname><using>No</using></VST_PLUGIN_INFO>"
                                "<VST_PLUGIN_INFO><plugintype>2</plugintype><using>no</using></VST_PLUGIN_INFO>"
                                "</nvvstplugin-lists>");
    std::vector<VstPluginInfo> instruments;
    std::vector<VstPluginInfo> effects;
    EXPECT_EQ(m_xml.ReadVstPluginList(instruments, effects).value, 3)
        << "the item without a type counts but goes nowhere";
    EXPECT_TRUE(instruments.empty());
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].pathname, QString()) << "stands before the type";
    EXPECT_EQ(effects[0].pluginname, QStringLiteral("B"));
    EXPECT_EQ(effects[0].inUse, 1) << "only \"no\" is not in use";
    EXPECT_EQ(effects[1].inUse, 0);
}

// Used directly when the message already has the path inside its text, or when there is no file to
// name.
platform::MessageBoxRequest ListWarning(const QString& text) {
    return {text, QStringLiteral("注意"), platform::MsgButtons::Ok, platform::MsgIcon::Warning};
}

// The warning of a list file, naming it below the text.
platform::MessageBoxRequest ListWarning(const QString& text, const std::filesystem::path& path) {
    return ListWarning(text + QLatin1Char('\n') + QString::fromStdString(path.string()));
}

// A file that is not of its kind gives the kind's message, naming the file, and changes nothing.
TEST_F(ConfigLists, WrongFilesGiveTheirMessageAndChangeNothing) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<RecentFileItem> recent = {{QStringLiteral("a.jp"), QStringLiteral("/a.jp"), {}, {}}};
    // The three texts fail at different points: nothing to parse, text that is no XML, and sound
    // XML whose root belongs to another list.
    for (const Case& c : {Case{"empty", ""}, Case{"not XML", "MThd...."}, Case{"another root", "<recentfile-lists/>"}}) {
        SCOPED_TRACE(c.name);
        WriteText(PathOf(GetVstListPath()), c.text);
        std::vector<VstPluginInfo> instruments = {Plugin(1, "kept", "/kept")};
        std::vector<VstPluginInfo> effects;
        const platform::Reported<int> plugins = m_xml.ReadVstPluginList(instruments, effects);
        EXPECT_EQ(plugins.value, 0);
        EXPECT_EQ(instruments.size(), 1u);
        EXPECT_EQ(plugins.box, ListWarning(QStringLiteral("当前文件不是标准的Vst插件信息文件!"), PathOf(GetVstListPath())));

        // The third text is a proper, empty recent file list, so for this reader it is swapped for
        // the plug-in list's root. Each reader thus gets the root of the other's list.
        WriteText(PathOf(GetRecentListPath()), c.text == "<recentfile-lists/>" ? "<nvvstplugin-lists/>" : c.text);
        std::vector<RecentFileItem> files = recent;
        const platform::Reported<int> read = m_xml.ReadRecentFiles(files);
        EXPECT_EQ(read.value, 0);
        EXPECT_EQ(files, recent);
        EXPECT_EQ(read.box, ListWarning(QStringLiteral("当前文件不是最近文件列表格式!"), PathOf(GetRecentListPath())));
    }
}

TEST_F(ConfigLists, RecentFilesKeepOnlyFilesThatExist) {
    const std::filesystem::path kept = nvtest::SaveTestFile(nvtest::Hex("01"), ".jp");
    const std::filesystem::path deleted = nvtest::SaveTestFile(nvtest::Hex("02"), ".mid");
    // The file is created first and then removed, so the path in the list is a real one that has
    // merely stopped existing.
    std::filesystem::remove(deleted);
    const std::vector<RecentFileItem> files = {
        {QStringLiteral("kept.jp"), QString::fromStdString(kept.string()), QStringLiteral("1KB"),
         QStringLiteral("2026-12-12 10:00:00")},
        {QStringLiteral("gone.mid"), QString::fromStdString(deleted.string()), QStringLiteral("2KB"), QString()}};
    ASSERT_TRUE(m_xml.WriteRecentFiles(files));

    std::vector<RecentFileItem> read;
    EXPECT_EQ(m_xml.ReadRecentFiles(read).value, 2) << "the deleted file still counts";
    // Two items are counted, but only the one whose file is still there becomes a row.
    EXPECT_EQ(read, std::vector<RecentFileItem>{files[0]});
}

// The recent files of a list far longer than any the program writes: the most
// recent ones up to the bound are read, the rest left out with a note in the
// debug log; the list then works as ever. A file past the byte bound is not
// read at all and says so.
TEST_F(ConfigLists, ALongRecentFileListIsReadUpToItsBound) {
    const QString existing = QString::fromStdString(nvtest::SaveTestFile(nvtest::Hex("01"), ".jp").string());
    std::string text = "<recentfile-lists>";
    for (std::size_t i = 0; i < 3 * kMaxRecentFiles; ++i) {
        // Every entry has the same existing path, so none is dropped for a missing file and only
        // the bound limits the list. The file name carries the entry's position, which shows which
        // ones were kept: the first is "0" and the last is the bound less one.
        text += "<RECENT_FILES_INFO><filename>" + std::to_string(i) + "</filename><pathname>" + existing.toStdString() +
                "</pathname></RECENT_FILES_INFO>";
    }
    WriteText(PathOf(GetRecentListPath()), text + "</recentfile-lists>");
    RecentFileList list;
    EXPECT_EQ(list.Load(), std::nullopt);
    ASSERT_EQ(list.Items().size(), kMaxRecentFiles);
    EXPECT_EQ(list.Items().front().filename, QStringLiteral("0"));
    EXPECT_EQ(list.Items().back().filename, QString::number(kMaxRecentFiles - 1));
    // The whole log is compared, so exactly one note may be written, however many entries are left
    // out.
    EXPECT_EQ(ReadText(m_home.Folder() / "logo.txt"), GetRecentListPath().toStdString() + ": the entries after the first " +
                                                          std::to_string(kMaxRecentFiles) + " are left out\n");

    const QString added = QString::fromStdString(nvtest::SaveTestFile(nvtest::Hex("02"), ".mid").string());
    // The list is already full, so its size stays at the bound. The new file goes to the front and
    // pushes out the last entry, which leaves the one numbered two below the bound at the back.
    EXPECT_EQ(list.AddFile(added), static_cast<int>(kMaxRecentFiles)) << "the oldest entry gives way";
    EXPECT_EQ(list.Items().front().pathname, added);
    EXPECT_EQ(list.Items().back().filename, QString::number(kMaxRecentFiles - 2));
    list.Save();
    RecentFileList again;
    EXPECT_EQ(again.Load(), std::nullopt);
    EXPECT_EQ(again.Items(), list.Items());

    // Far past the bytes of any list: refused unread, the list in memory kept.
    std::filesystem::resize_file(PathOf(GetRecentListPath()), std::uintmax_t{1} << 30);
    // The read starts from a filled copy, so a reader that cleared the rows before refusing the
    // file would be caught.
    std::vector<RecentFileItem> files = list.Items();
    const platform::Reported<int> refused = m_xml.ReadRecentFiles(files);
    EXPECT_EQ(refused.value, 0);
    EXPECT_EQ(files, list.Items());
    EXPECT_EQ(refused.box, ListWarning(QStringLiteral("文件 %1 大于 4096 KB,远大于任何此类列表,未读取。")
                                           .arg(GetRecentListPath())));
}

TEST_F(ConfigLists, MissingRecentAndFolderListsReadNothingQuietly) {
    std::vector<RecentFileItem> files = {{QStringLiteral("x"), QStringLiteral("/x"), {}, {}}};
    std::vector<WorkingFolderEntry> folders = {{0, QStringLiteral("x"), QStringLiteral("/x")}};
    // Unlike a file of the wrong kind, a missing one gives no message; the value is 0 and the rows
    // passed in stay.
    const platform::Reported<int> recent = m_xml.ReadRecentFiles(files);
    const platform::Reported<int> library = m_xml.ReadWorkingFolders(folders);
    EXPECT_EQ(recent.value, 0);
    EXPECT_EQ(library.value, 0);
    EXPECT_EQ(recent.box, std::nullopt);
    EXPECT_EQ(library.box, std::nullopt);
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(folders.size(), 1u);
}

// A folder that no longer exists is looked for again by its last component under
// the program's "datas" folder; a component that could lead elsewhere is refused.
TEST_F(ConfigLists, MovedFoldersAreFoundUnderTheSongLibraryFolder) {
    const std::filesystem::path datas = platform::ProgramSubFolder(platform::kSongLibraryFolder);
    std::filesystem::create_directories(datas / "民歌");
    const std::filesystem::path here = m_home.Folder() / "here";
    std::filesystem::create_directories(here);
    const QString gone = QString::fromStdString((m_home.Folder() / "gone").string());
    // One row for each outcome. "Here" exists and keeps its path. The second is found in the
    // library by the part after its last backslash, so Windows separators count too. "Lost" ends
    // in "nothing", which the library does not have, and ".." is refused, so both are dropped. The
    // last path ends in a separator, so its last component is empty and it becomes the library
    // folder. Three rows remain.
    const std::vector<WorkingFolderEntry> folders = {
        {0, QStringLiteral("Here"), QString::fromStdString(here.string())},
        {1, QStringLiteral("民歌"), QStringLiteral("D:\\旧的\\民歌")},
        {2, QStringLiteral("Lost"), gone + QStringLiteral("/nothing")},
        {3, QStringLiteral("Up"), QStringLiteral("/old/..")},
        {4, QStringLiteral("Datas"), QStringLiteral("C:\\music\\")}};
    ASSERT_TRUE(m_xml.WriteWorkingFolders(folders));

    std::vector<WorkingFolderEntry> read;
    // The value is 1 although three rows are read, so it must not be taken for the number of
    // folders.
    EXPECT_EQ(m_xml.ReadWorkingFolders(read).value, 1);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].path, folders[0].path);
    EXPECT_EQ(read[1].name, QStringLiteral("民歌"));
    EXPECT_EQ(read[1].path, QString::fromStdString((datas / "民歌").string()));
    EXPECT_EQ(read[2].path, QString::fromStdString(datas.string())) << "an empty last component is the folder itself";

    // The repaired path is what the next write saves.
    ASSERT_TRUE(m_xml.WriteWorkingFolders(read));
    std::vector<WorkingFolderEntry> again;
    EXPECT_EQ(m_xml.ReadWorkingFolders(again).value, 1);
    // A second round must change nothing: repaired paths exist now, so they are read back as they
    // stand.
    EXPECT_EQ(again, read);
}

TEST_F(ConfigLists, StyleHeaderListIsBuiltFromTheStylesFolderWhenMissing) {
    const std::filesystem::path styles = platform::ProgramSubFolder(platform::kStylesFolder);
    CTableStyleReader reader;
    midi::StyleHeaderInfo waltz;
    waltz.beatsper = 3;
    waltz.stylename = QStringLiteral("华尔兹");
    midi::StyleHeaderInfo pop;
    pop.stylename = QStringLiteral("Pop");
    pop.author = QStringLiteral("NV");
    // Only files that are in the folder and also have a table entry can be listed. "broken.prs"
    // has an entry but no file, and "unreadable.bcs" has a file but no entry, so neither turns up
    // in the results.
    reader.m_headers = {{"waltz.STY", waltz}, {"pop.sy", pop}, {"broken.prs", {}}};
    for (const char* name : {"waltz.STY", "pop.sy", "notes.txt", "unreadable.bcs"})
        WriteText(styles / name, "x");

    std::vector<midi::StyleHeaderInfo> headers;
    // The waltz is set to three beats and is left out for 4/4. The other style keeps the default
    // meter of a new header, which matches, so it is the only row.
    EXPECT_EQ(m_xml.ReadStyleHeadersForMeter(4, 4, headers, reader).value, 1);
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].stylename, QStringLiteral("Pop"));
    EXPECT_EQ(headers[0].author, QStringLiteral("NV"));
    EXPECT_EQ(headers[0].pathname, QString::fromStdString((styles / "pop.sy").string()));
    EXPECT_NE(ReadText(PathOf(GetStyleHeadersListPath())).find("<!DOCTYPE notavera-styinfo "), std::string::npos);

    // The list is not built again while it exists.
    reader.m_headers.clear();
    EXPECT_EQ(m_xml.ReadStyleHeadersForMeter(3, 4, headers, reader).value, 1);
    EXPECT_EQ(headers[0].stylename, QStringLiteral("华尔兹"));
}

TEST_F(ConfigLists, EmptyStylesFolderGivesAnEmptyList) {
    // The list starts with one row, which the read must remove: an empty result replaces the rows
    // instead of leaving them.
    std::vector<midi::StyleHeaderInfo> headers = {midi::StyleHeaderInfo{}};
    const platform::Reported<int> read = m_xml.ReadStyleHeadersForMeter(4, 4, headers, CTableStyleReader{});
    EXPECT_EQ(read.value, 0);
    EXPECT_EQ(read.box, std::nullopt);
    EXPECT_TRUE(headers.empty());
    // The list file is written even with no styles to put in it.
    EXPECT_TRUE(std::filesystem::exists(PathOf(GetStyleHeadersListPath())));
}

TEST_F(ConfigLists, FunctionMouldsAndTheirInformationAttribute) {
    const std::filesystem::path path = nvtest::TestFilePath(".xml");
    // The first item has all its children, with the information text on the last one. The second
    // stops at mcount, so its information text can only come from there, and the mark itself is
    // missing.
    WriteText(path, "<nvstyle-funcmould>"
                    "<FUNC_MOULD><funcindex>1</funcindex><majtype>2</majtype><mstart>0</mstart><mcount>4</mcount>"
                    "<beat>4</beat><strmark strinfo=\"主歌\">A</strmark></FUNC_MOULD>"
                    "<FUNC_MOULD><funcindex>2</funcindex><mcount strinfo=\"尾\">8</mcount></FUNC_MOULD>"
                    "</nvstyle-funcmould>");
    std::vector<midi::FuncMouldInfo> table;
    EXPECT_EQ(m_xml.ReadFuncMoulds(path, table).value, 2);
    ASSERT_EQ(table.size(), 2u);
    // The values stand in the order of the file's children: index, majtype, mstart, mcount and
    // beat, then the mark's text and its strinfo attribute.
    EXPECT_EQ(table[0], (midi::FuncMouldInfo{1, 2, 0, 4, 4, QStringLiteral("A"), QStringLiteral("主歌")}));
    EXPECT_EQ(table[1].mcount, 8);
    EXPECT_EQ(table[1].strinfo, QStringLiteral("尾")) << "of the last child found before the missing mark";

    // A cancelled choice is no mould file: it gives the message and the table stays.
    const platform::Reported<int> cancelled = m_xml.ReadFuncMoulds({}, table);
    EXPECT_EQ(cancelled.value, 0);
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(cancelled.box, ListWarning(QStringLiteral("当前文件不是标准的MusicXML文件!")));
}

// A function-mould file that cannot be read says why, naming it; one that is
// not a mould list says so, naming it too. The table stays as it was.
TEST_F(ConfigLists, AnUnreadableFunctionMouldFileIsNamed) {
    const std::filesystem::path large = nvtest::TestFilePath(".large.xml");
    WriteText(large, "<nvstyle-funcmould/>");
    // This makes the file 2 MiB, above the 1024 KB named in the message. Its root is the right
    // one, so only the size can be the cause of the refusal.
    std::filesystem::resize_file(large, std::uintmax_t{2} << 20);
    const std::filesystem::path other = nvtest::TestFilePath(".other.xml");
    WriteText(other, "<recentfile-lists/>");
    const std::filesystem::path broken = nvtest::TestFilePath(".broken.xml");
    WriteText(broken, "MThd....");
    const std::filesystem::path folder = m_home.Folder();
    const std::filesystem::path missing = nvtest::TestFilePath(".none.xml");
    struct Case {
        const char* what;
        std::filesystem::path path;
        QString text;
    };
    // The %1 of each text is replaced by the path of its case. The first three messages name the
    // file inside the sentence, the last two on a line of its own below it.
    const Case cases[] = {
        {"a folder", folder, QStringLiteral("%1 是文件夹,不是文件。")},
        {"missing", missing, QStringLiteral("文件 %1 不存在!")},
        {"larger than any list", large, QStringLiteral("文件 %1 大于 1024 KB,远大于任何此类列表,未读取。")},
        {"another list", other, QStringLiteral("当前文件不是标准的MusicXML文件!\n%1")},
        {"not XML", broken, QStringLiteral("当前文件不是标准的MusicXML文件!\n%1")},
    };
    const std::vector<midi::FuncMouldInfo> kept = {midi::FuncMouldInfo{}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so a table changed by one case can't hide or cause a
        // failure in the next.
        std::vector<midi::FuncMouldInfo> table = kept;
        const platform::Reported<int> read = m_xml.ReadFuncMoulds(c.path, table);
        EXPECT_EQ(read.value, 0);
        EXPECT_EQ(table, kept);
        EXPECT_EQ(read.box, ListWarning(c.text.arg(QString::fromStdString(c.path.string()))));
    }
}

// What the writer writes the reader reads back, the information text included;
// a child the file leaves out reads as 0 or empty, whatever a new row holds.
TEST_F(ConfigLists, FunctionMouldsWrittenReadBack) {
    const std::filesystem::path path = nvtest::TestFilePath(".xml");
    // The first information text holds what XML would alter if written raw: markup characters,
    // both kinds of quotes, and a tab and line break, which a parser turns into spaces inside an
    // attribute. Its spaces at both ends must survive as well. The other rows cover a negative
    // start, a missing information text, and the word "None", which has to come back as ordinary
    // text.
    const std::vector<midi::FuncMouldInfo> written = {
        {0, 0, 2, 4, 4, QStringLiteral("A段1_Maj3_4小节"), QStringLiteral(" 主歌 <1> & \"x\"\t\r\n'end' ")},
        {3, 1, 0, 4, 3, QStringLiteral("PreInt1_min3_4"), QString()},
        {4, 0, -1, 2, 4, QStringLiteral("End1_Maj3_2"), QStringLiteral("None")}};
    ASSERT_TRUE(m_xml.WriteFuncMoulds(path, written));
    // The table begins with a row of its own, so equality with the written rows also shows that a
    // read replaces the table and does not append to it.
    std::vector<midi::FuncMouldInfo> table = {midi::FuncMouldInfo{}};
    EXPECT_EQ(m_xml.ReadFuncMoulds(path, table).value, 3);
    EXPECT_EQ(table, written);

    WriteText(path, "<nvstyle-funcmould><FUNC_MOULD><funcindex>2</funcindex></FUNC_MOULD></nvstyle-funcmould>");
    ASSERT_EQ(m_xml.ReadFuncMoulds(path, table).value, 1);
    EXPECT_EQ(table.front(), (midi::FuncMouldInfo{2, 0, 0, 0, 0, QString(), QString()}));

    // A cancelled choice writes nothing; a folder that is not there fails.
    EXPECT_FALSE(m_xml.WriteFuncMoulds({}, written));
    // The parent folder exists but the one below it does not; the writer must report failure and
    // not count on the folder being there.
    EXPECT_FALSE(m_xml.WriteFuncMoulds(path.parent_path() / "no such folder" / "m.xml", written));
}

} // namespace
