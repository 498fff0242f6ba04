// The style data of standard style files, read through the MIDI file reader as
// its style-chunk reader: the tables of each section, the routes of their
// channels, and every damaged or cut chunk refused with its box.
#include "accomp/CasmFile.h"
#include "fileio/MidiFileReader.h"
#include "model/MusicScore.h"
#include "texts/LangTexts.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StandardStyleFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using midi::CasmChannelEntry;
using midi::CCasmFile;
using nvtest::ByteVector;

platform::MessageBoxRequest ReadErrorBox() {
    return {g_LangTexts().Row(1505), g_LangTexts().Row(CLangTexts::kWarningCaptionRow)};
}

class CasmFileTest : public ::testing::Test {
protected:
    // Reads the bytes as a file through the MIDI reader with the style reader installed.
    fileio::ReadResult Read(const ByteVector& bytes, CMusicScore& song) {
        const auto path = m_folder.Path() / "style.sty";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        midi::CMidiFileReader reader(song);
        reader.SetPath(path);
        reader.SetStyleChunkReader(&m_casm);
        return reader.ReadFile();
    }

    // The walk over the trailer alone, for the song of the shared style.
    platform::Reported<int> Walk(const ByteVector& trailer, const CMusicScore& song) {
        std::istringstream is(std::string(trailer.begin(), trailer.end()));
        return m_casm.ReadFromMidiStream(is, song);
    }

    const midi::CasmSection& Section(const char* name) {
        const midi::CasmSection* section = m_casm.FindSection(QString::fromLatin1(name));
        EXPECT_NE(section, nullptr) << name;
        return *section;
    }

    std::vector<QString> SourceNames(const char* section) {
        std::vector<QString> names;
        for (const CasmChannelEntry& entry : Section(section).entries)
            names.push_back(QString::fromLatin1(reinterpret_cast<const char*>(entry.bytes.data() + 1)));
        return names;
    }

    nvtest::CScratchFolder m_folder;
    CCasmFile m_casm;
};

// Both kinds of file give every section the tables its last "Sdec" list gave it.
TEST_F(CasmFileTest, SectionsTakeTheTablesOfTheirLists) {
    for (const char* tag : {"SFF1", "SFF2"}) {
        SCOPED_TRACE(tag);
        CMusicScore song;
        const fileio::ReadResult result = Read(nvtest::StandardStyleBytes(nvtest::SharedStyle(96, tag)), song);
        ASSERT_EQ(result.status, fileio::ReadStatus::kRead);
        EXPECT_TRUE(result.messages.empty());
        EXPECT_EQ(m_casm.Data().formatTag, QString::fromLatin1(tag));
        // Main A keeps the first list's five tables and its override; Main B
        // was named again by a later list, which replaced both.
        const std::vector<QString> mainA = {"Drums", "Bass", "Piano", "BassMin", "Low"};
        EXPECT_EQ(SourceNames("Main A"), mainA);
        EXPECT_EQ(Section("Main A").overrides, (std::vector<midi::CasmOverride>{{10, 2, 255, 255}}));
        EXPECT_EQ(SourceNames("Main B"), (std::vector<QString>{"BassB", "PianoB"}));
        EXPECT_TRUE(Section("Main B").overrides.empty());
        // " Main C" names no section; a chunk of another kind ended the third
        // segment before "Intro B", and the fourth segment is read still.
        EXPECT_TRUE(Section("Main C").entries.empty());
        EXPECT_EQ(SourceNames("Intro A"), (std::vector<QString>{"Bass", "Piano"}));
        EXPECT_EQ(SourceNames("Fill In AA"), std::vector<QString>{"Bass"});
        EXPECT_EQ(SourceNames("Ending A"), std::vector<QString>{"Bass"});
        EXPECT_TRUE(Section("Intro B").entries.empty());
        EXPECT_EQ(SourceNames("Ending B"), std::vector<QString>{"Drums"});
    }
}

// The 52 bytes of an entry as each kind of table lays them out.
TEST_F(CasmFileTest, EntriesKeepTheBytesOfTheirTables) {
    const nvtest::StyleTable table{10, "BassMin", 11, 1, {0x0F, 0xFE}, 8, 1, 0};
    struct Case {
        const char* tag;
        ByteVector chunk;
    };
    for (const Case& c : {Case{"SFF1", nvtest::Ctab(table)}, Case{"SFF2", nvtest::Ctb2(table)}}) {
        SCOPED_TRACE(c.tag);
        nvtest::StandardStyleSpec spec = nvtest::SharedStyle(96, c.tag);
        spec.trailer = nvtest::Casm({nvtest::Cseg("Main D", {c.chunk})});
        CMusicScore song;
        ASSERT_TRUE(Read(nvtest::StandardStyleBytes(spec), song).Usable());
        ASSERT_EQ(Section("Main D").entries.size(), 1U);
        const auto& bytes = Section("Main D").entries[0].bytes;
        const ByteVector body(c.chunk.begin() + 8, c.chunk.end());
        EXPECT_EQ(bytes[0], 10);
        EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 8), "BassMin");
        EXPECT_EQ(bytes[9], 11);
        EXPECT_EQ(bytes[10] | bytes[11] | bytes[13] | bytes[14] | bytes[15] | bytes[17] | bytes[51], 0);
        EXPECT_EQ(bytes[12], 1);
        // Both note-mute bytes were read into one: the second stays.
        EXPECT_EQ(bytes[16], 0xFE);
        EXPECT_TRUE(std::equal(bytes.begin() + 18, bytes.begin() + 23, body.begin() + 13));
        EXPECT_EQ(bytes[24], 8);
        if (c.tag == std::string("SFF1")) {
            EXPECT_EQ(bytes[25] | bytes[26], 0);
            EXPECT_TRUE(std::equal(bytes.begin() + 27, bytes.begin() + 33, body.begin() + 20));
            EXPECT_TRUE(std::all_of(bytes.begin() + 33, bytes.begin() + 51, [](std::uint8_t b) { return b == 0; }));
        } else {
            EXPECT_TRUE(std::equal(bytes.begin() + 18, bytes.begin() + 51, body.begin() + 13));
        }
        EXPECT_EQ(Section("Main D").entries[0].TranspositionRule(), 1);
    }
}

// A chunk is skipped by its length: a longer table keeps the walk in step; a
// length shorter than the table's body, or past its segment, is a read error.
TEST_F(CasmFileTest, ChunksAreSkippedByTheirLengths) {
    CMusicScore song;
    ASSERT_TRUE(Read(nvtest::StandardStyleBytes(nvtest::SharedStyle()), song).Usable());
    ByteVector longer = nvtest::CtabBody({10, "Long", 10});
    longer.insert(longer.end(), {'C', 't', 'a', 'b'});
    const ByteVector shortBody = nvtest::CtabBody({10, "Short", 10});
    const ByteVector table = nvtest::Ctab({11, "Next", 11});

    auto walk = Walk(nvtest::Casm({nvtest::Cseg("Main A", {nvtest::Chunk("Ctab", longer), table, nvtest::Cntt(11, 3)})}),
                     song);
    EXPECT_EQ(walk.value, 1);
    EXPECT_FALSE(walk.box);
    EXPECT_EQ(SourceNames("Main A"), (std::vector<QString>{"Long", "Next"}));
    EXPECT_EQ(Section("Main A").overrides.size(), 1U);

    const std::vector<ByteVector> damaged = {
        nvtest::Casm({nvtest::Cseg("Main A", {nvtest::ChunkWithLength("Ctab", shortBody, 20)})}),
        nvtest::Casm({nvtest::Cseg("Main A", {nvtest::ChunkWithLength("Ctab", shortBody, 4000)})}),
        nvtest::Casm({nvtest::Cseg("Main A", {table, nvtest::ChunkWithLength("Cntt", {1, 2}, 1)})}),
        nvtest::Casm({nvtest::ChunkWithLength("CSEG", {}, 100)}),
        nvtest::Casm({nvtest::ChunkWithLength("CSEG", nvtest::ChunkWithLength("Sdec", {'M'}, 50), 9)})};
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        walk = Walk(damaged[i], song);
        EXPECT_EQ(walk.value, 0);
        EXPECT_EQ(walk.box, ReadErrorBox());
    }
}

// A file cut anywhere inside its style data gives the read error and returns,
// keeping the sections read whole before the cut.
TEST_F(CasmFileTest, EveryCutIsAReadError) {
    CMusicScore song;
    ASSERT_TRUE(Read(nvtest::StandardStyleBytes(nvtest::SharedStyle()), song).Usable());
    const ByteVector casm = nvtest::SharedCasm(false);
    for (std::size_t size = 4; size < casm.size(); ++size) {
        SCOPED_TRACE(size);
        const auto walk = Walk(ByteVector(casm.begin(), casm.begin() + static_cast<std::ptrdiff_t>(size)), song);
        ASSERT_EQ(walk.value, 0);
        ASSERT_EQ(walk.box, ReadErrorBox());
    }
    // Cut after the first segment: Main A is whole, what follows never came.
    const std::size_t firstSegmentEnd = 8 + nvtest::Cseg("Main A,Main B", {}).size() + 5 * (8 + 27) + 10;
    EXPECT_EQ(Walk(ByteVector(casm.begin(), casm.begin() + static_cast<std::ptrdiff_t>(firstSegmentEnd)), song).value, 0);
    EXPECT_EQ(SourceNames("Main A").size(), 5U);
    EXPECT_EQ(SourceNames("Main B").size(), 5U);
    EXPECT_TRUE(Section("Intro A").entries.empty());

    // Through the reader the song stands and the box is among its messages.
    nvtest::StandardStyleSpec spec = nvtest::SharedStyle();
    spec.trailer.resize(spec.trailer.size() / 2);
    CMusicScore cut;
    const fileio::ReadResult result = Read(nvtest::StandardStyleBytes(spec), cut);
    EXPECT_EQ(result.status, fileio::ReadStatus::kRead);
    EXPECT_EQ(result.messages, std::vector<platform::MessageBoxRequest>{ReadErrorBox()});
    EXPECT_EQ(cut.GetTrackCount(), song.GetTrackCount());
}

// Without a style marker, or without style data after the tracks, nothing is
// read and nothing is told; the data left from a read before is reset.
TEST_F(CasmFileTest, PlainFilesGiveNoStyleData) {
    CMusicScore styled;
    ASSERT_TRUE(Read(nvtest::StandardStyleBytes(nvtest::SharedStyle(96, "SFF2")), styled).Usable());
    ASSERT_FALSE(Section("Main A").entries.empty());

    nvtest::StandardStyleSpec plain = nvtest::SharedStyle(480);
    plain.markers.erase(plain.markers.begin());
    nvtest::StandardStyleSpec noData = nvtest::SharedStyle();
    noData.trailer = nvtest::Chunk("XTRA", {1, 2, 3});
    nvtest::StandardStyleSpec nothingAfter = nvtest::SharedStyle();
    nothingAfter.trailer.clear();
    for (const auto* spec : {&plain, &noData, &nothingAfter}) {
        CMusicScore song;
        const fileio::ReadResult result = Read(nvtest::StandardStyleBytes(*spec), song);
        EXPECT_EQ(result.status, fileio::ReadStatus::kRead);
        EXPECT_TRUE(result.messages.empty());
        EXPECT_EQ(m_casm.Data(), midi::CasmStyleData{});
    }
}

// The route of a style channel in a section.
TEST_F(CasmFileTest, ChannelRoutes) {
    CMusicScore song;
    ASSERT_TRUE(Read(nvtest::StandardStyleBytes(nvtest::SharedStyle()), song).Usable());
    m_casm.FindSection(QStringLiteral("Main D"))->entries = {Section("Main A").entries[3]};
    struct Case {
        const char* section;
        int channel;
        bool found;
        int destination;
        int major;
    };
    const Case cases[] = {
        {"Main A", 10, true, 10, 1},  // the first table of the channel
        {"Main A", 12, true, 3, 1},
        {"Main D", 10, true, 10, 0},  // a minor source chord
        {"Main A", 5, false, 0, 1},   // no table of the channel
        {"Main C", 12, false, 12, 1}, // a section without tables
        {"main a", 10, false, 0, 1},  // names match exactly
        {"Nothing", 10, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + std::to_string(c.channel));
        int destination = -1;
        int major = -1;
        EXPECT_EQ(m_casm.FindChannelRoute(c.channel, destination, major, QString::fromLatin1(c.section)), c.found);
        EXPECT_EQ(destination, c.destination);
        EXPECT_EQ(major, c.major);
    }
}

TEST(CasmRecordsTest, ResetKeepsNamesAndBars) {
    CCasmFile casm;
    midi::CasmSection& section = casm.Data().sections[4];
    section.firstBar = 3;
    section.barCount = 2;
    section.entries.resize(2);
    section.overrides.resize(1);
    casm.Data().formatTag = QStringLiteral("SFF2");
    casm.ResetCasmData();
    EXPECT_EQ(casm.Data().formatTag, QStringLiteral("SFF1"));
    EXPECT_EQ(section.name, QStringLiteral("Intro A"));
    EXPECT_EQ(section.firstBar, 3);
    EXPECT_EQ(section.barCount, 2);
    EXPECT_TRUE(section.entries.empty());
    EXPECT_TRUE(section.overrides.empty());
    EXPECT_EQ(casm.Data().sections[14].name, QStringLiteral("Ending C"));
}

TEST(CasmRecordsTest, CopyFromTakesTheTableFields) {
    CasmChannelEntry source;
    for (std::size_t i = 0; i < CasmChannelEntry::kSize; ++i)
        source.bytes[i] = static_cast<std::uint8_t>(i + 1);
    source.bytes[4] = 0; // the name ends after three characters
    CasmChannelEntry copy;
    copy.bytes.fill(0xEE);
    copy.CopyFrom(source);
    for (std::size_t i = 0; i < CasmChannelEntry::kSize; ++i) {
        const bool kept = (i >= 5 && i <= 8) || i == 10 || i == 11 || i == 51;
        EXPECT_EQ(copy.bytes[i], kept ? 0xEE : source.bytes[i]) << i;
    }
}

TEST(CasmRecordsTest, SplitCommaList) {
    struct Case {
        const char* text;
        QStringList list;
    };
    const Case cases[] = {{"Main A,Main B", {"Main A", "Main B"}},
                          {" Main C", {" Main C"}},
                          {"a,,b", {"a", "", "b"}},
                          {"", {""}}};
    for (const Case& c : cases) {
        QStringList list{"old"};
        EXPECT_EQ(midi::SplitCommaList(QString::fromLatin1(c.text), list), c.list.size());
        EXPECT_EQ(list, c.list);
    }
}

} // namespace
