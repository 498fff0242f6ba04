// The program's own style files: both forms read, the current one written,
// every failure reported and leaving the reader's targets as they were.
#include "accomp/StyleFileIo.h"
#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "platform/TextCodec.h"
#include "texts/LangTexts.h"
#include "tests/support/FileContents.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using midi::CChord;
using midi::CDrum;
using midi::StyleFileIo;
using midi::StyleMeterSet;
using nvtest::FileBytes;
using nvtest::WriteBytes;

// Builds a pattern of a single note: key goes on at tick 0 with 90 as its second data byte and off
// at tick 96. It works for both CDrum and CChord because it touches only the fields they share.
template <class Pattern>
Pattern Named(const QString& name, int mode, int key) {
    Pattern pattern;
    pattern.strName = name;
    pattern.header.nMode = static_cast<std::int8_t>(mode);
    pattern.ArrDatas = {{midi::PatternEvent::kNoteOn, static_cast<std::uint8_t>(key), 90, 0, 0, 0},
                        {midi::PatternEvent::kNoteOff, static_cast<std::uint8_t>(key), 0, 0, 0, 96}};
    return pattern;
}

// Every list of every group holds patterns named after their place.
StyleMeterSet FullStyle() {
    StyleMeterSet set;
    for (std::size_t g = 0; g < set.groups.size(); ++g) {
        set.groups[g].drums.push_back(Named<CDrum>(QStringLiteral("鼓%1").arg(g), 0, 36));
        for (int part = 1; part <= 6; ++part) {
            // With g = 4 and part = 6 the name is "声部4_6", so a list that lands in the wrong group
            // or part changes a name.
            set.groups[g].PartList(part).push_back(Named<CChord>(QStringLiteral("声部%1_%2").arg(g).arg(part), 0, 48));
            // The second pattern has mode 3 and a name without the group number, so only the first
            // pattern of a list tells groups apart. Its presence gives each chord list two
            // entries, and that makes order and count matter.
            set.groups[g].PartList(part).push_back(Named<CChord>(QStringLiteral("小调%1").arg(part), 3, 48));
        }
    }
    return set;
}

// The second and fourth values depend on the part: part 3 gets 23 and 33. Records read in the
// wrong order therefore fail the comparison. None of the values is 0, so they also differ from
// zeroed settings.
midi::StylePartSettings Settings() {
    midi::StylePartSettings settings;
    for (int part = 0; part < midi::kPartCount; ++part)
        settings[static_cast<std::size_t>(part)] = {1, 20 + part, 90, 30 + part, -1, -1};
    return settings;
}

std::vector<std::string> Names(const std::vector<CChord>& list) {
    std::vector<std::string> names;
    for (const CChord& pattern : list)
        names.push_back(pattern.strName.toStdString());
    return names;
}

// Compares the chord lists by names and order, but the drum lists by size alone. Events, modes,
// drum names and part settings do not count here, so a test that depends on them needs its own
// check.
bool SameGroups(const StyleMeterSet& a, const StyleMeterSet& b) {
    for (std::size_t g = 0; g < a.groups.size(); ++g) {
        if (a.groups[g].drums.size() != b.groups[g].drums.size())
            return false;
        for (int part = 1; part <= 6; ++part) {
            if (Names(a.groups[g].PartList(part)) != Names(b.groups[g].PartList(part)))
                return false;
        }
    }
    return true;
}

class OwnStyleFile : public ::testing::Test {
protected:
    // The language is global state and the tests compare box texts literally in Chinese, so it is
    // set anew for each test.
    OwnStyleFile() { g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese); }
    // The suffix keeps several files of one test apart, as with the whole file and its "-cut.sy"
    // copy.
    std::filesystem::path Path(const std::string& suffix = ".sy") {
        return nvtest::CScratchFolder::ForRunningTest("", suffix);
    }
    // The full style written at the version, with the header's texts in Chinese.
    std::filesystem::path Written(int version) {
        const std::filesystem::path path = Path();
        StyleFileIo writer;
        // Only versions from 200 up are set on the writer. For 100 the member stays at -1 and the
        // version reaches the writer through the argument of WriteOwnStyle alone.
        writer.nWriteVersion = version >= 200 ? version : -1;
        midi::StyleHeaderInfo header;
        header.beatsper = 3;
        header.bpm = 96;
        header.stylename = QStringLiteral("华尔兹");
        header.author = QStringLiteral("作者");
        header.detail = QStringLiteral("三拍子");
        const platform::Reported<int> written = writer.WriteOwnStyle(path, FullStyle(), header, version, Settings());
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a path does not allow. A failed write is thus recorded and the test goes on
        // with the path.
        EXPECT_EQ(written.value, 1);
        // The header started with its default version, so this shows that the writer puts the
        // version into the caller's header.
        EXPECT_EQ(header.styversion, version);
        return path;
    }
};

TEST_F(OwnStyleFile, CurrentFormReadsBackWithEveryGroupAndTheSettings) {
    const std::filesystem::path path = Written(200);
    StyleFileIo reader;
    StyleMeterSet set;
    midi::StylePartSettings settings{};
    const platform::Reported<int> read = reader.ReadOwnStyleGroups(path, set, settings);
    ASSERT_EQ(read.value, 1);
    EXPECT_FALSE(read.box.has_value());
    EXPECT_TRUE(SameGroups(set, FullStyle()));
    EXPECT_EQ(set.version, 200);
    EXPECT_EQ(settings, Settings());
    // The settings must arrive twice, in the separate argument and in the set itself.
    EXPECT_EQ(set.partSettings, Settings());
    EXPECT_EQ(set.groups[4].PartList(6)[0].strName, QStringLiteral("声部4_6"));
}

TEST_F(OwnStyleFile, VersionOneHundredHasNoLastPartsNorSettings) {
    const std::filesystem::path path = Written(100);
    StyleFileIo reader;
    StyleMeterSet set;
    // Both targets start from the same snapshot. A file without settings must leave them at it,
    // instead of zeroing them or filling them from Settings().
    const midi::StylePartSettings before = set.partSettings;
    midi::StylePartSettings settings = before;
    ASSERT_EQ(reader.ReadOwnStyleGroups(path, set, settings).value, 1);
    EXPECT_EQ(reader.nReadVersion, 100);
    for (const auto& group : set.groups) {
        // Part 4 is the last one this version stores. FullStyle gave parts 5 and 6 two patterns as
        // well, so their empty lists show that the writer dropped them.
        EXPECT_EQ(group.PartList(4).size(), 2u);
        EXPECT_TRUE(group.PartList(5).empty());
        EXPECT_TRUE(group.PartList(6).empty());
    }
    EXPECT_EQ(settings, before);
    EXPECT_EQ(set.partSettings, before);
}

TEST_F(OwnStyleFile, TheSummaryReadsTheHeaderWithCodePageNames) {
    const std::filesystem::path path = Written(200);
    const std::string bytes = FileBytes(path);
    // Searches the raw bytes for the name in the code page of a default FileContext. A round trip
    // alone would also pass if writer and reader agreed on some other encoding.
    EXPECT_NE(bytes.find(platform::ToAnsi(QStringLiteral("华尔兹"), midi::FileContext().codePage)),
              std::string::npos);
    StyleFileIo reader;
    midi::StyleHeaderInfo header;
    // A value set beforehand shows that the reader leaves alone a field the file does not carry.
    header.funcs = 5;
    ASSERT_EQ(reader.ReadOwnStyleSummary(path, header).value, 1);
    EXPECT_EQ(header.beatsper, 3);
    EXPECT_EQ(header.bpm, 96);
    EXPECT_EQ(header.stylename, QStringLiteral("华尔兹"));
    EXPECT_EQ(header.author, QStringLiteral("作者"));
    EXPECT_EQ(header.detail, QStringLiteral("三拍子"));
    EXPECT_EQ(header.funcs, 5) << "not stored";
    // Written sets neither the file name nor the path name, so both are checked against the path
    // handed to the reader.
    EXPECT_EQ(header.filename.toStdString(), path.filename().string());
    EXPECT_EQ(header.pathname.toStdString(), path.string());
}

TEST_F(OwnStyleFile, AMissingFilesSummaryNamesThePath) {
    const std::filesystem::path path = Path("-missing.sy");
    StyleFileIo reader;
    midi::StyleHeaderInfo header;
    const platform::Reported<int> read = reader.ReadOwnStyleSummary(path, header);
    EXPECT_EQ(read.value, 0);
    ASSERT_TRUE(read.box.has_value());
    // A missing file has its own text, led by the path, unlike the text for a file that exists but
    // cannot be opened.
    EXPECT_EQ(read.box->text, QString::fromStdString(path.string()) + QStringLiteral(", 风格文件不存在!"));
    EXPECT_EQ(read.box->caption, QStringLiteral("错误"));
    EXPECT_EQ(header, midi::StyleHeaderInfo());
}

TEST_F(OwnStyleFile, LoadingSkipsTheSettingsAndResetsTheSet) {
    const std::filesystem::path path = Written(200);
    StyleFileIo reader;
    StyleMeterSet set;
    set.partSettings = Settings();
    // The file holds 1, 23, 90, 33, -1 and -1 for part 3. The 0 expected after loading is
    // therefore neither this 99 left over nor a value read from the file.
    set.partSettings[3].program = 99;
    midi::StyleHeaderInfo header;
    ASSERT_EQ(reader.LoadOwnStyle(path, set, header).value, 1);
    EXPECT_TRUE(SameGroups(set, FullStyle()));
    EXPECT_EQ(set.partSettings[3].program, 0) << "reset, and not read";
    EXPECT_EQ(header.stylename, QStringLiteral("华尔兹"));
}

TEST_F(OwnStyleFile, AnOlderFileFillsTheFirstFiveListsOfTheMainA) {
    std::ostringstream os;
    // The older form is put together by hand: the magic, then five lists, each a 32-bit count
    // followed by its patterns. The drums come first, then parts 1 to 4.
    os << "NVSY";
    const midi::FileContext context;
    midi::CFileOperater::WriteInt32(os, 1);
    Named<CDrum>(QStringLiteral("鼓"), 0, 36).Write(os, context);
    for (int part = 1; part <= 4; ++part) {
        midi::CFileOperater::WriteInt32(os, 1);
        Named<CChord>(QStringLiteral("老%1").arg(part), 0, 48).Write(os, context);
    }
    const std::filesystem::path path = Path();
    WriteBytes(path, os.str());
    StyleFileIo reader;
    // Starting from a full set makes leftovers visible: part 5 and the drums of the later groups
    // must be emptied, though the older file says nothing about them.
    StyleMeterSet set = FullStyle();
    midi::StyleHeaderInfo header;
    ASSERT_EQ(reader.LoadOwnStyle(path, set, header).value, 1);
    EXPECT_EQ(set.groups[0].drums.size(), 1u);
    for (int part = 1; part <= 4; ++part)
        EXPECT_EQ(Names(set.groups[0].PartList(part)), std::vector<std::string>{"老" + std::to_string(part)});
    EXPECT_TRUE(set.groups[0].PartList(5).empty());
    for (std::size_t g = 1; g < set.groups.size(); ++g)
        EXPECT_TRUE(set.groups[g].drums.empty()) << g;
    EXPECT_EQ(header, midi::StyleHeaderInfo()) << "the older form has no header";
}

TEST_F(OwnStyleFile, AnyCutLeavesTheTargetsAsTheyWere) {
    const std::string whole = FileBytes(Written(200));
    const std::filesystem::path cut = Path("-cut.sy");
    // The part settings close the file with 24 bytes for each of seven parts, 168 in all. A cut
    // within them still leaves the loader everything it reads, so only shorter cuts must fail
    // there.
    const std::size_t settingsStart = whole.size() - 7 * 24;
    // The one drum pattern in group 2 makes the target differ from both an empty set and the full
    // style, so a reset or a partial read shows up.
    const StyleMeterSet original = [] {
        StyleMeterSet set;
        set.groups[2].drums.push_back(Named<CDrum>(QStringLiteral("kept"), 0, 40));
        return set;
    }();
    // Tries every length from 0 to one byte short of the whole, with a fresh reader and fresh
    // targets each time.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        WriteBytes(cut, whole.substr(0, size));
        StyleFileIo reader;
        StyleMeterSet set = original;
        midi::StylePartSettings settings{};
        midi::StyleHeaderInfo header;
        const platform::Reported<int> groups = reader.ReadOwnStyleGroups(cut, set, settings);
        EXPECT_EQ(groups.value, 0) << size;
        EXPECT_TRUE(groups.box.has_value()) << size;
        // The part settings at the end are not the loader's to read.
        if (size < settingsStart && reader.LoadOwnStyle(cut, set, header).value != 0)
            ADD_FAILURE() << "a cut at " << size << " loaded";
        EXPECT_TRUE(SameGroups(set, original)) << size;
        EXPECT_EQ(set.groups[2].drums.size(), 1u) << size;
        EXPECT_EQ(settings, midi::StylePartSettings{}) << size;
        EXPECT_EQ(header, midi::StyleHeaderInfo()) << size;
        // Stops at the first bad length, as the following ones would mostly repeat the same
        // failure.
        if (HasFailure())
            break;
    }
}

TEST_F(OwnStyleFile, AWrongMagicIsToldAndChangesNothing) {
    const std::filesystem::path path = Path();
    WriteBytes(path, "NVCH\x01\x00\x00\x00");
    StyleFileIo reader;
    StyleMeterSet set = FullStyle();
    midi::StylePartSettings settings = Settings();
    midi::StyleHeaderInfo header;
    // All four reads run, in the order listed, before the first result is checked. The comparisons
    // after the loop therefore cover their combined effect on the shared targets.
    for (const platform::Reported<int>& result :
         {reader.LoadOwnStyle(path, set, header), reader.ReadOldOwnStyle(path, set),
          reader.ReadOwnStyleGroups(path, set, settings), reader.ReadOwnStyleSummary(path, header)}) {
        EXPECT_EQ(result.value, 0);
        ASSERT_TRUE(result.box.has_value());
        EXPECT_EQ(result.box->text, QStringLiteral("对不起，你打开的文件不是正确的风格文件类型！"));
        EXPECT_EQ(result.box->caption, QStringLiteral("错误"));
    }
    EXPECT_TRUE(SameGroups(set, FullStyle()));
    EXPECT_EQ(settings, Settings());
    EXPECT_EQ(header, midi::StyleHeaderInfo());
}

TEST_F(OwnStyleFile, UnopenableFilesAreToldByPlace) {
    const std::filesystem::path folder = Path("-folder");
    // A folder does exist at this path, so the summary must give its cannot-open text and not the
    // one for a missing file.
    std::filesystem::create_directories(folder);
    StyleFileIo reader;
    StyleMeterSet set;
    midi::StyleHeaderInfo header;
    midi::StylePartSettings settings{};
    // Has to stand before the reads, since the log they write is looked up in this scope's folder.
    const nvtest::CProgramFolderScope programFolder;
    const platform::Reported<int> load = reader.LoadOwnStyle(folder, set, header);
    ASSERT_TRUE(load.box.has_value());
    EXPECT_EQ(load.box->text, QStringLiteral("不能打开所选文件!"));
    EXPECT_EQ(load.box->caption, QStringLiteral("错误"));
    EXPECT_EQ(reader.ReadOldOwnStyle(folder, set).box->caption, QStringLiteral("错误"));
    const platform::Reported<int> summary = reader.ReadOwnStyleSummary(folder, header);
    ASSERT_TRUE(summary.box.has_value());
    EXPECT_EQ(summary.box->text, QStringLiteral("不能打开风格文件!"));
    EXPECT_EQ(summary.box->caption, QStringLiteral("错误"));
    // The boxes' captions hold no number; the places go to the development log.
    const std::string where = ": " + folder.string() + "\n";
    // The whole log is compared, so the order of the calls above matters: 585 comes from
    // LoadOwnStyle, 238 from ReadOldOwnStyle and 1040 from ReadOwnStyleSummary.
    EXPECT_EQ(nvtest::FileBytes(programFolder.Folder() / "logo.txt"),
              "error 585" + where + "error 238" + where + "error 1040" + where);
    // An unopenable path gives 0 without a box here, whereas a file that opens but ends early
    // gives 0 with one. Callers cannot take a missing box for success.
    const platform::Reported<int> groups = reader.ReadOwnStyleGroups(folder, set, settings);
    EXPECT_EQ(groups.value, 0);
    EXPECT_FALSE(groups.box.has_value()) << "quiet";
}

} // namespace
