// The fixed form of a style: made from a standard style's song and style data,
// and stored as a ".syx" file or as the list form's file.
#include "accomp/CasmStyle.h"
#include "fileio/MidiFileReader.h"
#include "model/FileContext.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "platform/FindFileEx.h"
#include "texts/LangTexts.h"
#include "tests/support/FileContents.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StandardStyleFixture.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using midi::CCasmStyle;
using midi::PatternEvent;
using midi::StyleFileImage;
using nvtest::FileBytes;
using nvtest::WriteBytes;
namespace fs = std::filesystem;

// Index of a standard section by its name.
std::size_t SectionIndex(const char* name) {
    const auto& names = midi::kStandardSectionNames;
    // Names are compared as text, because the table holds plain char pointers and comparing those
    // would compare addresses. A name that is not in the table gives the table's size, one past
    // the last valid index, so callers must spell it exactly.
    return static_cast<std::size_t>(std::find_if(names.begin(), names.end(),
                                                 [name](const char* n) { return std::string(n) == name; }) -
                                    names.begin());
}

// A test starts with its own scratch folder and no song. m_song is null until ReadStyle has run
// and BuiltImage dereferences it, so ReadStyle comes first. Calling ReadStyle again within a test
// makes a new song but goes on using the same m_casm.
class CasmStyleTest : public ::testing::Test {
protected:
    // The shared style at the division read as a style file is read: its song
    // prepared, its style data walked.
    void ReadStyle(int division, const std::string& tag = "SFF1", const char* folder = "Ballroom") {
        // The folder name is test data too: the genre is looked up in the path, and the header
        // test expects the one for Ballroom.
        fs::create_directories(m_folder.Path() / folder);
        // The extra dot shows that just the last extension is cut off for the header's file name.
        m_path = m_folder.Path() / folder / "My.Style.sty";
        const nvtest::ByteVector bytes = nvtest::StandardStyleBytes(nvtest::SharedStyle(division, tag));
        WriteBytes(m_path, std::string(bytes.begin(), bytes.end()));
        m_song = std::make_unique<CMusicScore>();
        midi::CMidiFileReader reader(*m_song);
        reader.SetPath(m_path);
        // Set before ReadFile, so that the style data met while the song is read ends up in
        // m_casm, where BuiltImage takes it from.
        reader.SetStyleChunkReader(&m_casm);
        // A failed ASSERT returns from the function it stands in, which is why this helper returns
        // void.
        ASSERT_EQ(reader.ReadFile().status, fileio::ReadStatus::kRead);
        CSongBuilder(*m_song).PrepareLoadedSong(0);
        CSongBuilder(*m_song).MeasureInfo().UpdateMeasureCount(1, 0);
    }

    // Takes the steps from a read style to an image: bar ranges go into the style data, the
    // channel tables are filed into the image's sections, then events and programs come from the
    // song. Later steps use what earlier ones stored, such as the bar counts that the parts take
    // over, so the order is fixed. The data inside m_casm is changed on the way.
    StyleFileImage BuiltImage() {
        midi::CasmStyleData& data = m_casm.Data();
        CCasmStyle::CollectSectionBars(*m_song, data);
        StyleFileImage image;
        CCasmStyle::BuildImageFromCasm(data, image);
        CCasmStyle::FillImageFromSong(*m_song, image);
        return image;
    }

    nvtest::CScratchFolder m_folder;
    fs::path m_path;
    std::unique_ptr<CMusicScore> m_song;
    midi::CCasmFile m_casm;
};

TEST(CasmStyleGenreTest, FirstKeywordOfThePath) {
    struct Case {
        const char* path;
        const char* english;
        const char* chinese;
    };
    // Dance is expected although the folder Latin comes earlier in that path. The lower-case
    // ballroom falls back to Other, so letter case counts. Pianist is found in the file name, so
    // the search is not limited to folders.
    const Case cases[] = {{"/styles/Ballroom/Waltz.sty", "Ballroom", "舞厅音乐"},
                          {"/styles/Latin/Dance/Samba.sty", "Dance", "舞曲"},
                          {"/styles/ballroom/Waltz.sty", "Other", "其他"},
                          {"/styles/Pianist.prs", "Pianist", "钢琴"}};
    for (const Case& c : cases) {
        // The flag picks the language of the answer: true for the English name, false for the
        // Chinese one.
        EXPECT_EQ(CCasmStyle::LookupStyleGenre(QString::fromUtf8(c.path), true), QString::fromUtf8(c.english)) << c.path;
        EXPECT_EQ(CCasmStyle::LookupStyleGenre(QString::fromUtf8(c.path), false), QString::fromUtf8(c.chinese)) << c.path;
    }
}

TEST_F(CasmStyleTest, HeaderFromTheSongAndThePath) {
    struct Case {
        const char* tag;
        int version;
    };
    // The file is read with the default tag in all three rounds, so the version follows the tag
    // passed to the call. An unknown tag leaves the version as it was, hence 123 for NONE.
    for (const Case& c : {Case{"SFF1", 300}, Case{"SFF2", 301}, Case{"NONE", 123}}) {
        SCOPED_TRACE(c.tag);
        ReadStyle(96);
        midi::StyleHeaderInfo header;
        // A value that neither known tag gives, so that an untouched field can be told from a
        // written one.
        header.styversion = 123;
        header.pathname = QString::fromStdString(m_path.string());
        EXPECT_EQ(CCasmStyle::FillStandardStyleHeader(*m_song, header, QString::fromLatin1(c.tag), false), 1);
        EXPECT_EQ(header.beatsper, 4);
        EXPECT_EQ(header.beats, 4);
        EXPECT_EQ(header.bpm, 100);
        // The Chinese genre of the folder Ballroom, the same text that LookupStyleGenre gives with
        // false.
        EXPECT_EQ(header.stylename, QStringLiteral("舞厅音乐"));
        EXPECT_EQ(header.filename, QStringLiteral("My.Style"));
        // The size is rounded up to whole kilobytes: 1025 bytes give (1025 + 1023) / 1024 = 2,
        // while 1024 bytes give 1.
        EXPECT_EQ(header.filesize, QStringLiteral("%1KB").arg((fs::file_size(m_path) + 1023) / 1024));
        EXPECT_EQ(header.styversion, c.version);
        EXPECT_EQ(header.funcs, 8);
    }
}

// Sections run from their marker to the next one; mains are cut to 4 bars.
TEST_F(CasmStyleTest, SectionBarsFromTheMarkers) {
    // The bar numbers must come out the same at both divisions; the ticks grow with the division.
    for (const int division : {96, 480}) {
        SCOPED_TRACE(division);
        ReadStyle(division);
        // Four quarters a bar: 384 ticks at 96 a quarter, 1920 at 480.
        const int bar = 4 * m_song->GetPPQ();
        midi::CasmStyleData& data = m_casm.Data();
        // Main C has no marker in the song, so this made-up count must survive the call.
        data.sections[SectionIndex("Main C")].barCount = 7;
        EXPECT_EQ(CCasmStyle::CollectSectionBars(*m_song, data), 1);
        struct Case {
            const char* name;
            int firstBar;
            int barCount;
            int endBar;
        };
        // Main A spans bars 0 to 8 but its count is cut to 4. Intro A also spans 8 bars and keeps
        // them, since the cut is for mains. Main B is shorter than the limit and stays at 2.
        const Case cases[] = {{"Main A", 0, 4, 8},   {"Main B", 8, 2, 10},  {"Fill In AA", 10, 1, 11},
                              {"Intro A", 11, 8, 19}, {"Ending A", 19, 1, 20}};
        for (const Case& c : cases) {
            const midi::CasmSection& section = data.sections[SectionIndex(c.name)];
            EXPECT_EQ(section.firstBar, c.firstBar) << c.name;
            EXPECT_EQ(section.barCount, c.barCount) << c.name;
            EXPECT_EQ(section.startTick, c.firstBar * bar) << c.name;
            // The end tick follows the next marker, not the cut count: for Main A at 96 ticks a
            // quarter it is 8 * 384 = 3072, although barCount says 4.
            EXPECT_EQ(section.endTick, c.endBar * bar) << c.name;
            EXPECT_EQ(section.secondName, QString::fromLatin1(c.name));
        }
        // No marker: the section stays as it was.
        EXPECT_EQ(data.sections[SectionIndex("Main C")].barCount, 7);
        EXPECT_EQ(data.sections[SectionIndex("Main C")].secondName, QStringLiteral("NoName"));
    }
}

// Tables are filed last to first under their destination and chord family;
// a destination outside the style channels is dropped.
TEST_F(CasmStyleTest, TablesFiledByDestination) {
    ReadStyle(96);
    const StyleFileImage image = BuiltImage();
    const midi::StyleSection& mainA = image.sections[SectionIndex("Main A")];
    // Reads the part names out of the raw table bytes. A name begins at byte 1 and runs to the
    // first zero byte, so the bytes must hold a terminating zero.
    const auto names = [](const std::vector<midi::StyleChannelPart>& parts) {
        std::vector<std::string> list;
        for (const auto& part : parts)
            list.emplace_back(reinterpret_cast<const char*>(part.entry.bytes.data() + 1));
        return list;
    };
    EXPECT_EQ(names(mainA.majorParts.channels[1]), std::vector<std::string>{"Drums"});
    // Both tables have the same destination. Filing runs backwards through the tables, so the
    // later one, Piano, gets index 0 and Bass index 1; other tests rely on these indexes.
    EXPECT_EQ(names(mainA.majorParts.channels[2]), (std::vector<std::string>{"Piano", "Bass"}));
    EXPECT_EQ(names(mainA.minorParts.channels[2]), std::vector<std::string>{"BassMin"});
    // Counting the parts of all channels shows that nothing was filed elsewhere: Drums, Piano,
    // Bass and BassMin make 4, and the table with a destination outside the style channels would
    // make a fifth.
    std::size_t filed = 0;
    for (const auto* family : {&mainA.majorParts, &mainA.minorParts}) {
        for (const auto& parts : family->channels)
            filed += parts.size();
    }
    EXPECT_EQ(filed, 4U);
    // 255 stands for no override, the same answer FindOverride gives when nothing matches.
    EXPECT_EQ(mainA.majorParts.channels[2][0].transpositionOverride, 255);
    EXPECT_EQ(mainA.majorParts.channels[2][1].transpositionOverride, 2);
    // The part takes over the section's cut count of 4, not the 8 bars up to the next marker.
    EXPECT_EQ(mainA.majorParts.channels[2][1].barCount, 4);
    EXPECT_EQ(mainA.name, QStringLiteral("Main A"));
    const midi::StyleSection& mainC = image.sections[SectionIndex("Main C")];
    EXPECT_EQ(mainC.majorParts, midi::SectionChannelParts{});
    EXPECT_EQ(mainC.minorParts, midi::SectionChannelParts{});
}

// Each major part takes its source channel's notes, bends and modulation in
// its section, at 96 ticks a quarter; minor parts stay empty.
TEST_F(CasmStyleTest, PartsTakeTheirChannelsEvents) {
    // The expected ticks below are the same for both divisions, because the events are converted:
    // the second bar starts at 1920 in a song of 480 ticks a quarter and at 1920 * 96 / 480 = 384
    // in the part.
    for (const int division : {96, 480}) {
        SCOPED_TRACE(division);
        ReadStyle(division);
        const StyleFileImage image = BuiltImage();
        const midi::StyleChannelPart& bass = image.sections[SectionIndex("Main A")].majorParts.channels[2][1];
        EXPECT_EQ(bass.program, 33);
        // The notes starting in the section's 8 bars (each with its note off,
        // the last one's after the end), the bend and the modulation.
        std::vector<std::tuple<int, int, int, int>> expected;
        // One note a bar, a quarter long, over five keys in turn. Bar 5 is back at key 36, on at 5
        // * 384 = 1920 and off at 2016. All 8 bars are expected although the part's count is 4, so
        // the events follow the section's end tick.
        for (int b = 0; b < 8; ++b) {
            expected.emplace_back(PatternEvent::kNoteOn, 36 + b % 5, 100, b * 384);
            expected.emplace_back(PatternEvent::kNoteOff, 36 + b % 5, 0, b * 384 + 96);
        }
        expected.emplace_back(PatternEvent::kPitchBend, 0x00, 0x48, 192);
        expected.emplace_back(PatternEvent::kController, 1, 0x40, 288);
        // This note starts at 3024, just inside the end at 3072, and its off falls at 3120. The
        // off must come along, or the note would have no end in the part.
        expected.emplace_back(PatternEvent::kNoteOn, 43, 100, 8 * 384 - 48);
        expected.emplace_back(PatternEvent::kNoteOff, 43, 0, 8 * 384 + 48);
        std::vector<std::tuple<int, int, int, int>> got;
        for (const PatternEvent& e : bass.events) {
            got.emplace_back(e.nType, e.nData1, e.nData2, e.nTicks);
            // Events from kPitchBend up keep their position in nTicks alone, with nTick left at 0.
            if (e.nType >= PatternEvent::kPitchBend) {
                EXPECT_EQ(e.nTick, 0);
            }
        }
        // The expected ticks all differ, so a plain sort gives one fixed order. The events found
        // are sorted stably, which keeps their order at equal ticks.
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return std::get<3>(a) < std::get<3>(b); });
        std::stable_sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return std::get<3>(a) < std::get<3>(b); });
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(image.sections[SectionIndex("Main A")].minorParts.channels[2][0].events.empty());
        // The section that ends with the song's last bar keeps its events.
        const midi::StyleSection& ending = image.sections[SectionIndex("Ending A")];
        // Ending A is bar 19 with a count of 1, so it ends at bar 20, the end of the song. No
        // later marker closes it, and its events must still be collected.
        EXPECT_EQ(ending.firstBar + ending.barCount, m_song->GetMeasureInfo().GetMeasureCount());
        EXPECT_FALSE(ending.majorParts.channels[2].front().events.empty());
        EXPECT_EQ(image.channels[10].program, 33);
        EXPECT_EQ(image.channels[11].program, 4);
        // A channel the song does not set up keeps the default setting.
        EXPECT_EQ(image.channels[5], midi::StyleChannelSetting{});
    }
}

TEST_F(CasmStyleTest, OverridesAndPatterns) {
    midi::CasmSection section;
    // Two overrides for the same key 3: the first match wins, which gives 7 and not 9.
    section.overrides = {{3, 7, 255, 255}, {3, 9, 255, 255}};
    EXPECT_EQ(CCasmStyle::FindOverride(3, section), 7);
    EXPECT_EQ(CCasmStyle::FindOverride(4, section), 255);

    midi::StyleChannelPart part;
    part.barCount = 2;
    // A value of its own in the table makes the comparison below show that the bytes were really
    // copied.
    part.entry.bytes[9] = 10;
    part.events = {{PatternEvent::kNoteOn, 40, 90, 0, 0, 0}, {PatternEvent::kNoteOff, 40, 0, 0, 96, 96}};
    midi::CChordBase pattern;
    CCasmStyle::ChannelPartToPattern(part, pattern);
    EXPECT_EQ(pattern.ArrDatas, part.events);
    EXPECT_EQ(pattern.ChannelTable, part.entry);
    EXPECT_EQ(pattern.header.nBars, 2);
}

// An image written reads back the same, but for the fields the file does not keep.
TEST_F(CasmStyleTest, ImageRoundTrip) {
    ReadStyle(96, "SFF2");
    StyleFileImage image = BuiltImage();
    image.header.stylename = QStringLiteral("舞厅音乐");
    image.header.styversion = 311;
    // These fields, like the file name below, are not kept in the file. They get values here so
    // that the read image visibly differs from the written one.
    image.header.funcs = 8;
    image.header.filename = QStringLiteral("name");
    // Six different values, so that fields read back in another order than written would show.
    image.channels[3] = {0, 5, 6, 7, 8, 9};
    const fs::path path = m_folder.Path() / "image.syx";
    const auto written = CCasmStyle::WriteImage(path, image);
    ASSERT_EQ(written.value, 1);
    EXPECT_FALSE(written.box);

    StyleFileImage read;
    const auto result = CCasmStyle::ReadImage(path, read);
    ASSERT_EQ(result.value, 1);
    EXPECT_FALSE(result.box);
    // After ReadImage the fields the file does not hold have their default values, the path among
    // them; ReadImageHeader, in contrast, sets the path.
    StyleFileImage expected = image;
    const midi::StyleHeaderInfo defaults;
    expected.header.funcs = defaults.funcs;
    expected.header.filesize = defaults.filesize;
    expected.header.pathname = defaults.pathname;
    expected.header.filename = defaults.filename;
    EXPECT_EQ(read, expected);

    // The header alone: the path set, the fields the file does not keep left.
    midi::StyleHeaderInfo header;
    header.funcs = 8;
    header.filename = QStringLiteral("kept");
    ASSERT_EQ(CCasmStyle::ReadImageHeader(path, header).value, 1);
    EXPECT_EQ(header.funcs, 8);
    EXPECT_EQ(header.filename, QStringLiteral("kept"));
    EXPECT_EQ(header.filesize, defaults.filesize);
    EXPECT_EQ(header.pathname, QString::fromStdString(path.string()));
    EXPECT_EQ(header.styversion, 311);
    EXPECT_EQ(header.stylename, QStringLiteral("舞厅音乐"));

    // Every cut is a read error that leaves the image as it was.
    const std::string bytes = FileBytes(path);
    const fs::path cut = m_folder.Path() / "cut.syx";
    // Cuts start at 4 bytes, so the four-letter mark at the front stays whole and the failure is a
    // read error rather than the wrong-kind answer in RefusedFiles. The step grows with the size,
    // 1 at size 10 and 101 at size 6400, which tries short cuts closely and keeps the number of
    // reads small.
    for (std::size_t size = 4; size < bytes.size(); size += 1 + size / 64) {
        WriteBytes(cut, bytes.substr(0, size));
        // A full image as the target, because a half-read file must not leave traces in it.
        StyleFileImage kept = image;
        const auto r = CCasmStyle::ReadImage(cut, kept);
        ASSERT_EQ(r.value, 0) << size;
        ASSERT_EQ(r.box, (platform::MessageBoxRequest{g_LangTexts().Row(1505), g_LangTexts().Row(CLangTexts::kWarningCaptionRow)}))
            << size;
        ASSERT_EQ(kept, image) << size;
    }
}

TEST_F(CasmStyleTest, SectionListsRoundTrip) {
    ReadStyle(96);
    const StyleFileImage image = BuiltImage();
    midi::StyleSectionLists lists;
    lists.header.stylename = QStringLiteral("列表");
    lists.mainsA = {image.sections[0], image.sections[1]};
    lists.intros = {image.sections[4]};
    lists.fills = {image.sections[7]};
    lists.endings = {image.sections[12], image.sections[13]};
    const fs::path path = m_folder.Path() / "lists.syx";
    ASSERT_EQ(CCasmStyle::WriteSectionLists(path, lists).value, 1);
    midi::StyleSectionLists read;
    // Something already in a list that is empty in the file: reading has to replace the lists, not
    // add to them.
    read.mainsB.push_back(image.sections[2]);
    const auto result = CCasmStyle::ReadSectionLists(path, read);
    ASSERT_EQ(result.value, 1);
    EXPECT_EQ(read.header.stylename, lists.header.stylename);
    EXPECT_EQ(read.mainsA, lists.mainsA);
    EXPECT_TRUE(read.mainsB.empty());
    EXPECT_EQ(read.intros, lists.intros);
    EXPECT_EQ(read.fills, lists.fills);
    EXPECT_EQ(read.endings, lists.endings);

    // A count larger than the file holds is refused.
    std::string bytes = FileBytes(path);
    WriteBytes(path, bytes.substr(0, bytes.size() / 2));
    // The target starts with real content, so a read that failed halfway and had already changed a
    // list would be noticed.
    midi::StyleSectionLists kept = lists;
    EXPECT_EQ(CCasmStyle::ReadSectionLists(path, kept).value, 0);
    EXPECT_EQ(kept, lists);
}

// Another kind of file, or none, is refused with its box.
TEST_F(CasmStyleTest, RefusedFiles) {
    const fs::path other = m_folder.Path() / "other.syx";
    // The 200 zero bytes make the file long enough for a mark to be read, so it is refused for its
    // last letter, NVSY in place of NVSX.
    WriteBytes(other, std::string("NVSY") + std::string(200, '\0'));
    const platform::MessageBoxRequest notStyle{g_LangTexts().Row(1502), g_LangTexts().Row(CLangTexts::kErrorCaptionRow)};
    StyleFileImage image;
    image.header.bpm = 77;
    const StyleFileImage before = image;
    auto r = CCasmStyle::ReadImage(other, image);
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(r.box, notStyle);
    EXPECT_EQ(image, before);
    midi::StyleSectionLists lists;
    r = CCasmStyle::ReadSectionLists(other, lists);
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(r.box, notStyle);

    const fs::path missing = m_folder.Path() / "missing.syx";
    struct Case {
        platform::Reported<int> result;
        int place;
    };
    midi::StyleHeaderInfo header;
    // Must stand before the cases, because the log lines are written while that array is being
    // filled.
    const nvtest::CProgramFolderScope programFolder;
    // The three reads run here, in the order of the list, and that order is also the order of
    // their log lines.
    const Case cases[] = {{CCasmStyle::ReadImage(missing, image), 718},
                          {CCasmStyle::ReadImageHeader(missing, header), 667},
                          {CCasmStyle::ReadSectionLists(missing, lists), 900}};
    // The captions hold no number: the place that failed goes to the development log.
    std::string logged;
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.value, 0);
        ASSERT_TRUE(c.result.box);
        EXPECT_EQ(c.result.box->text, g_LangTexts().Row(1275));
        EXPECT_EQ(c.result.box->caption, g_LangTexts().Row(CLangTexts::kErrorCaptionRow));
        // Builds the log text expected from the same cases, a line such as "error 718: " followed
        // by the path. The comparison below takes the whole file, so one extra line fails the test
        // too.
        logged += "error " + std::to_string(c.place) + ": " + missing.string() + "\n";
    }
    EXPECT_EQ(nvtest::FileBytes(programFolder.Folder() / "logo.txt"), logged);
    // A header cut short reads nothing and tells nothing.
    WriteBytes(other, "NVSX\x04");
    header.bpm = 55;
    r = CCasmStyle::ReadImageHeader(other, header);
    EXPECT_EQ(r.value, 0);
    EXPECT_FALSE(r.box);
    EXPECT_EQ(header.bpm, 55);
}

// A section without parts: its strings, two tables of a head and eight zero
// counts, and its six words.
TEST(CasmStyleRecordsTest, EmptySectionBytes) {
    midi::StyleSection section;
    section.name = QStringLiteral("Main A");
    section.firstBar = 3;
    std::ostringstream os(std::ios::binary);
    CCasmStyle::WriteSection(os, section);
    std::ostringstream expected(std::ios::binary);
    // The strings must be written with the code page that WriteSection uses, or the byte
    // comparison would depend on the text.
    const int codePage = midi::FileContext().codePage;
    midi::CFileOperater::WriteString(expected, section.name, false, codePage);
    midi::CFileOperater::WriteString(expected, section.label, false, codePage);
    // A head and eight counts make nine words a table, so the major and minor tables take 18 zero
    // words.
    for (int table = 0; table < 2; ++table) {
        for (int word = 0; word < 9; ++word)
            midi::CFileOperater::WriteInt32(expected, 0);
    }
    midi::CFileOperater::WriteString(expected, section.secondName, false, codePage);
    // The first word is the firstBar set above, the others are a new section's defaults. They
    // follow secondName, and the reader depends on that order.
    for (const int word : {3, 0, 0, 0, -1, -1})
        midi::CFileOperater::WriteInt32(expected, word);
    EXPECT_EQ(os.str(), expected.str());
    std::istringstream is(os.str());
    midi::StyleSection read;
    ASSERT_TRUE(CCasmStyle::ReadSection(is, read));
    EXPECT_EQ(read, section);
}

TEST(CasmStyleRecordsTest, AppendStyleSectionCopies) {
    std::vector<midi::StyleSection> list;
    midi::StyleSection section;
    section.majorParts.channels[2].resize(1);
    EXPECT_EQ(midi::AppendStyleSection(list, section), 1);
    // Emptying the original after the call shows that the list holds a copy of its own, down to
    // the parts inside the channels.
    section.majorParts.channels[2].clear();
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0].majorParts.channels[2].size(), 1U);
}

} // namespace
