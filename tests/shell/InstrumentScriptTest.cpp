/*
 * Checks how CInstrumentScript turns a text file of bracketed lines into header values and a list
 * of headings and numbered patches, and how that list is then searched and shown. Most tests pass
 * their lines to Read, which writes a file, has the script read it and keeps the returned message
 * box request in m_box. The script object lives for a whole test, so a second read shows what is
 * replaced and what survives. ParsePatchLine and PatchListSelection are static and are tested
 * without a file.
 */
#include "shell/InstrumentScript.h"

#include "platform/TextCodec.h"
#include "accomp/AppUtil.h"
#include "texts/LangTexts.h"

#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <optional>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Ten header lines, none of them a list line, so that the list of a script made
// with it starts with the body's first line.
const Lines kHeader = {
    "[cubase parse file]",  "[parser version 0001]", "[creators first name]Ann", "[creators last name]Lee",
    "[device manufacturer]Acme", "[device name]KB-1", "[script name]Acme KB-1", "[script version]version 1.00",
    "[comment]patch names", "[end of header]",
};

Lines WithHeader(const Lines& body) {
    Lines lines = kHeader;
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

class InstrumentScriptTest : public ::testing::Test {
protected:
    // Writes the lines with Windows line ends, as scripts come.
    QString Write(const Lines& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return PathText(nvtest::SaveTestFile(nvtest::ByteVector(text.begin(), text.end()), ".txt"));
    }
    // Reads the lines as a script; returns whether it was read and keeps the box
    // the read leaves to show.
    int Read(const Lines& lines) { return ReadPath(Write(lines)); }
    // m_box is overwritten by each read, so it tells only about the latest one, and an empty value
    // means that there is nothing to show.
    int ReadPath(const QString& path) {
        const platform::Reported<int> read = m_script.ReadInstrumentScript(path);
        m_box = read.box;
        return read.value;
    }
    QString Header(ScriptHeader which) const { return m_script.Header(which); }

    // The reader never shows a box itself.
    void TearDown() override { EXPECT_TRUE(m_boxes.Shown().empty()); }

    nvtest::CScriptedMessageBoxes m_boxes;
    CInstrumentScript m_script;
    std::optional<platform::MessageBoxRequest> m_box;
};

// Uses EXPECT, so one call reports every field that differs. A failure is reported at a line in
// here; in loops, SCOPED_TRACE tells which case it was.
void ExpectEntry(const PatchEntry& entry, int kind, int program, int bankMsb, int bankLsb, int number,
                 const QString& name) {
    EXPECT_EQ(entry.kind, kind);
    EXPECT_EQ(entry.program, program);
    EXPECT_EQ(entry.bankMsb, bankMsb);
    EXPECT_EQ(entry.bankLsb, bankLsb);
    EXPECT_EQ(entry.number, number);
    EXPECT_EQ(entry.name, name);
}

TEST_F(InstrumentScriptTest, ReadsHeaderGroupsAndNumberedPatches) {
    const QString path = Write(WithHeader({"[g1]Piano", "", "[p2, 1, 0, 0]Grand Piano", "[p2, 2, 0, 1]Bright Piano",
                                           "[g1]Organ", "[p2, 17, 8, 3]Drawbar"}));
    ASSERT_EQ(ReadPath(path), 1);

    EXPECT_TRUE(m_script.IsLoaded());
    EXPECT_EQ(m_script.ScriptPath(), path);
    EXPECT_EQ(Header(ScriptHeader::ParseFileMarker), QString());
    EXPECT_EQ(Header(ScriptHeader::SecondValue), QString());
    EXPECT_EQ(Header(ScriptHeader::CreatorFirstName), QStringLiteral("Ann"));
    EXPECT_EQ(Header(ScriptHeader::DeviceName), QStringLiteral("KB-1"));
    EXPECT_EQ(Header(ScriptHeader::DeviceManufacturer), QStringLiteral("Acme"));
    EXPECT_EQ(Header(ScriptHeader::SecondDeviceName), QStringLiteral("KB-1"));
    EXPECT_EQ(Header(ScriptHeader::ScriptName), QStringLiteral("Acme KB-1"));
    EXPECT_EQ(Header(ScriptHeader::ScriptVersion), QStringLiteral("version 1.00"));

    const std::vector<PatchEntry>& patches = m_script.Patches();
    ASSERT_EQ(patches.size(), 5u);
    // The number counts patches, not list positions. The heading Organ carries 2, the number of
    // the patch before it, and Drawbar goes on with 3. The blank line makes no entry, so six body
    // lines give five entries.
    ExpectEntry(patches[1], 1, 1, 0, 0, 1, QStringLiteral("Grand Piano"));
    ExpectEntry(patches[2], 1, 2, 0, 1, 2, QStringLiteral("Bright Piano"));
    ExpectEntry(patches[3], 0, 0, 0, 0, 2, QStringLiteral("Organ"));
    ExpectEntry(patches[4], 1, 17, 8, 3, 3, QStringLiteral("Drawbar"));

    const QString indent(24, u' ');
    EXPECT_EQ(m_script.PatchListTexts(),
              QStringList({indent + QStringLiteral("[ Piano ]"), QStringLiteral("001. Grand Piano"),
                           QStringLiteral("002. Bright Piano"), indent + QStringLiteral("[ Organ ]"),
                           QStringLiteral("003. Drawbar")}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(InstrumentScriptTest, EachReadResetsTheHeaderValues) {
    ASSERT_EQ(Read(WithHeader({"[p1, 1, 0, 0]A"})), 1);
    // Nine plain lines follow the one key to fill the ten header lines. The names from the first
    // script must be gone: some values come back empty, while SecondDeviceName and ScriptName come
    // back as the default text "无".
    ASSERT_EQ(Read({"[script version]2", "a", "b", "c", "d", "e", "f", "g", "h", "i"}), 1);

    EXPECT_EQ(Header(ScriptHeader::CreatorFirstName), QString());
    EXPECT_EQ(Header(ScriptHeader::DeviceName), QString());
    EXPECT_EQ(Header(ScriptHeader::SecondDeviceName), QStringLiteral("无"));
    EXPECT_EQ(Header(ScriptHeader::ScriptName), QStringLiteral("无"));
    EXPECT_EQ(Header(ScriptHeader::ScriptVersion), QStringLiteral("2"));
}

TEST_F(InstrumentScriptTest, HeaderKeysCountOnlyInTheFirstTenLines) {
    // Patch lines may stand among the first ten lines, and they use up the places where a header
    // key would count. The script name is on line eleven and is ignored.
    Lines lines(10, "[p1, 1, 0, 0]A");
    lines.push_back("[script name]Late");
    ASSERT_EQ(Read(lines), 1);
    EXPECT_EQ(Header(ScriptHeader::ScriptName), QStringLiteral("无"));
}

// expected is the whole entry after the call, for rejected lines too, because ParsePatchLine
// writes to the entry even when it returns false.
struct ParseCase {
    const char* line;
    bool accepted;
    PatchEntry expected;
};

// Every case starts from the entry of an earlier line, since the reader reuses one.
const PatchEntry kEarlier{1, 9, 9, 9, 7, QStringLiteral("earlier")};

class ParsePatchLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsePatchLine, SetsTheEntryFromTheLine) {
    const ParseCase& c = GetParam();
    PatchEntry entry = kEarlier;
    EXPECT_EQ(CInstrumentScript::ParsePatchLine(QString::fromUtf8(c.line), entry), c.accepted);
    ExpectEntry(entry, c.expected.kind, c.expected.program, c.expected.bankMsb, c.expected.bankLsb,
                c.expected.number, c.expected.name);
}

// The letter's case and extra spaces do not matter, as "[P3,  5,8,   3]" shows. A group key sets
// the three values to 0. A rejected line sets kind to 0 but keeps the earlier 9, 9, 9: in "[p1,
// 5]Short" even the 5 that was given is not stored. The name is what follows the first "]", so
// "a]b[p1, 2, 3, 4]" leaves "b[p1, 2, 3, 4]". The number stays 7 throughout, since numbering is
// not done by this method.
INSTANTIATE_TEST_SUITE_P(
    InstrumentScript, ParsePatchLine,
    ::testing::Values(
        ParseCase{"[p2, 1, 0, 0]Grand Piano", true, {1, 1, 0, 0, 7, QStringLiteral("Grand Piano")}},
        ParseCase{"[P3,  5,8,   3]Upper", true, {1, 5, 8, 3, 7, QStringLiteral("Upper")}},
        ParseCase{"[p1, -3, 0, 0]Negative", true, {1, -3, 0, 0, 7, QStringLiteral("Negative")}},
        // Only a key starting with p makes a patch.
        ParseCase{"[x1, 4, 5, 6]Other", true, {0, 4, 5, 6, 7, QStringLiteral("Other")}},
        ParseCase{"[g1]Piano", true, {0, 0, 0, 0, 7, QStringLiteral("Piano")}},
        ParseCase{"[G2]Strings", true, {0, 0, 0, 0, 7, QStringLiteral("Strings")}},
        // A list line needs all four fields; its name stays in the reused entry.
        ParseCase{"[p1, 5]Short", false, {0, 9, 9, 9, 7, QStringLiteral("Short")}},
        ParseCase{"[p1, 5, 6]Shorter", false, {0, 9, 9, 9, 7, QStringLiteral("Shorter")}},
        // A line without "[" copies the earlier entry as a non-patch.
        ParseCase{"just text", true, {0, 9, 9, 9, 7, QStringLiteral("earlier")}},
        // Rejected lines still leave their name in the reused entry.
        ParseCase{"[device name]KB-1", false, {0, 9, 9, 9, 7, QStringLiteral("KB-1")}},
        ParseCase{"[]Empty", false, {0, 9, 9, 9, 7, QStringLiteral("Empty")}},
        ParseCase{"a]b[p1, 2, 3, 4]", false, {0, 9, 9, 9, 7, QStringLiteral("b[p1, 2, 3, 4]")}}));

TEST_F(InstrumentScriptTest, ALineWithoutBracketRepeatsThePreviousEntryAsAHeading) {
    // The second entry is a copy of Five with kind 0: it keeps 5, 6, 7 and the number 1, and its
    // own text is lost.
    ASSERT_EQ(Read(WithHeader({"[p1, 5, 6, 7]Five", "  plain text"})), 1);
    ASSERT_EQ(m_script.Patches().size(), 2u);
    ExpectEntry(m_script.Patches()[1], 0, 5, 6, 7, 1, QStringLiteral("Five"));
    EXPECT_EQ(m_script.PatchListTexts().at(1), QString(24, u' ') + QStringLiteral("[ Five ]"));
}

struct BankCase {
    int index;
    int useScript;
    int result;
    int program;
    int bankMsb;
    int bankLsb;
};

TEST_F(InstrumentScriptTest, GetPatchBankMapsEntriesToMidiValues) {
    ASSERT_EQ(Read(WithHeader({"[g1]Group", "[p1, 0, 0, 0]X", "[p1, 200, 130, 5]X", "[p2, 1, 2, 3]Y",
                               "[p1, 128, 127, -1]Z", "[p1, -2147483648, 0, 0]Low"})),
              1);
    // Scripts count programs from 1 and MIDI from 0, so 128 becomes 127 and 1 becomes 0. The body
    // gives entries 0 to 5. An index outside them, or useScript 0, returns the index itself as the
    // program and -1 for both banks, with result 1; only the heading gives 0.
    const BankCase cases[] = {
        {0, 1, 0, -99, -99, -99}, // a heading
        {1, 1, 1, 0, 0, 0},       // program 0 - 1 becomes 0
        {2, 1, 1, 0, 0, 5},       // values out of range become 0
        {3, 1, 1, 0, 2, 3},
        {4, 1, 1, 127, 127, 0},
        {5, 1, 1, 0, 0, 0},       // no overflow below program 1
        {6, 1, 1, 6, -1, -1},     // past the list
        {-1, 1, 1, -1, -1, -1},   // before the list
        {0, 0, 1, 0, -1, -1},     // without the script
        {3, 0, 1, 3, -1, -1},
    };
    for (const BankCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " useScript " << c.useScript);
        // -99 is no result that GetPatchBank gives in these cases, so finding it afterwards proves
        // that the heading left the outputs untouched. It is set again for every case.
        int program = -99;
        int bankMsb = -99;
        int bankLsb = -99;
        EXPECT_EQ(m_script.GetPatchBank(c.index, program, bankMsb, bankLsb, c.useScript), c.result);
        EXPECT_EQ(program, c.program);
        EXPECT_EQ(bankMsb, c.bankMsb);
        EXPECT_EQ(bankLsb, c.bankLsb);
    }
}

// program counts from 0 as in MIDI, while the body's lines count from 1: program 0 looks for "[p1,
// 1, ...]". expected is an index into the whole list, headings included, or -1.
struct FindCase {
    Lines body;
    int program;
    int bankMsb;
    int bankLsb;
    int expected;
};

TEST_F(InstrumentScriptTest, FindPatchPrefersFullThenLsbThenFirstMatch) {
    // All but the last case look for program 0, MSB 8, LSB 3. In the first, B matches in full and
    // wins over A, which has only the LSB. In the second, A's matching LSB wins over B's matching
    // MSB. In the third, C wins by its LSB though it comes last. In the fourth no bank value fits,
    // so the first entry with the program, B, is taken. The last case passes the largest int,
    // where adding 1 to reach the script's count would overflow, and expects -1.
    const FindCase cases[] = {
        {{"[p1, 1, 0, 3]A", "[p1, 1, 8, 3]B"}, 0, 8, 3, 1},
        {{"[p1, 1, 0, 3]A", "[p1, 1, 8, 0]B"}, 0, 8, 3, 0},
        {{"[p1, 1, 0, 1]A", "[p1, 1, 8, 0]B", "[p1, 1, 0, 3]C"}, 0, 8, 3, 2},
        {{"[p1, 2, 0, 0]A", "[p1, 1, 5, 5]B", "[p1, 1, 6, 6]C"}, 0, 8, 3, 1},
        // Headings and other non-patches are never considered.
        {{"[g1]G", "[x1, 1, 8, 3]X", "[p1, 1, 0, 0]A"}, 0, 8, 3, 2},
        {{"[p1, 2, 8, 3]A"}, 0, 8, 3, -1},
        {{"[p1, 1, 8, 3]A"}, 2147483647, 8, 3, -1},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "first line " << c.body.front() << " program " << c.program);
        ASSERT_EQ(Read(WithHeader(c.body)), 1);
        EXPECT_EQ(m_script.FindPatch(c.program, c.bankMsb, c.bankLsb), c.expected);
    }
}

TEST_F(InstrumentScriptTest, FindPatchInAnEmptyListFindsNothing) {
    EXPECT_EQ(m_script.FindPatch(0, 0, 0), -1);
}

// A script needs no full header: any non-empty line makes one, empty lines
// counting for nothing.
TEST_F(InstrumentScriptTest, AScriptShorterThanAHeaderIsRead) {
    Lines spread(9, "[p1, 1, 0, 0]A");
    // Three blank lines go in after the fourth patch, so the file has twelve lines but must give
    // the same nine patches, numbered up to 9.
    spread.insert(spread.begin() + 4, {"", "", ""});
    for (const Lines& lines : {Lines(9, "[p1, 1, 0, 0]A"), spread}) {
        const QString path = Write(lines);
        ASSERT_EQ(ReadPath(path), 1);
        EXPECT_FALSE(m_box.has_value());
        EXPECT_EQ(m_script.Patches().size(), 9u);
        EXPECT_EQ(m_script.Patches().back().number, 9);
        EXPECT_TRUE(m_script.IsLoaded());
        EXPECT_EQ(m_script.ScriptPath(), path);
    }
}

// A short patch line adds nothing, and the lines after it keep their own numbers.
TEST_F(InstrumentScriptTest, AShortPatchLineIsLeftOut) {
    // Three gets number 2, so a rejected line uses up no number, and its name does not linger in
    // the entry that follows.
    ASSERT_EQ(Read(WithHeader({"[p1, 5, 6, 7]Five", "[p1, 9]Short", "[p1, 3, 0, 0]Three"})), 1);
    ASSERT_EQ(m_script.Patches().size(), 2u);
    ExpectEntry(m_script.Patches()[0], 1, 5, 6, 7, 1, QStringLiteral("Five"));
    ExpectEntry(m_script.Patches()[1], 1, 3, 0, 0, 2, QStringLiteral("Three"));
}

TEST_F(InstrumentScriptTest, EmptyFileEmptiesTheListWithoutAMessage) {
    ASSERT_EQ(Read(WithHeader({"[p1, 1, 0, 0]A"})), 1);
    // A file that opens but holds only blank lines still replaces the earlier script, unlike one
    // that cannot be opened. Both give 0, so the result alone does not tell whether the old list
    // is still there.
    EXPECT_EQ(Read({"", ""}), 0);
    EXPECT_TRUE(m_script.Patches().empty());
    EXPECT_FALSE(m_script.IsLoaded());
    EXPECT_FALSE(m_box.has_value());
}

TEST_F(InstrumentScriptTest, UnopenableFileLeavesTheLoadedScriptAlone) {
    const QString loaded = Write(WithHeader({"[p1, 1, 0, 0]A"}));
    ASSERT_EQ(ReadPath(loaded), 1);
    const std::filesystem::path missing = std::filesystem::path(::testing::TempDir()) / "no-such-folder" / "kb.txt";

    // A file in a folder that does not exist, a folder given as a file, and an empty path.
    for (const QString& path : {PathText(missing), PathText(::testing::TempDir()), QString()}) {
        EXPECT_EQ(ReadPath(path), 0) << path.toStdString();
        EXPECT_FALSE(m_box.has_value());
        EXPECT_EQ(m_script.Patches().size(), 1u);
        EXPECT_TRUE(m_script.IsLoaded());
        EXPECT_EQ(m_script.ScriptPath(), loaded);
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// However long a line is, it is read whole and the reading goes on after it.
TEST_F(InstrumentScriptTest, LongLinesAreReadWhole) {
    const std::string name(5000, 'n');
    // The size also shows that the long line was not cut up: a leftover piece would have no "["
    // and would add a heading that repeats the previous entry.
    ASSERT_EQ(Read(WithHeader({"[p1, 1, 0, 0]A", "[p1, 2, 0, 0]" + name, "[p1, 3, 0, 0]C"})), 1);
    ASSERT_EQ(m_script.Patches().size(), 3u);
    ExpectEntry(m_script.Patches()[1], 1, 2, 0, 0, 2, QString::fromStdString(name));
    ExpectEntry(m_script.Patches()[2], 1, 3, 0, 0, 3, QStringLiteral("C"));
}

TEST_F(InstrumentScriptTest, ReadsNamesInTheAnsiCodePage) {
    // The bytes below are GBK, so the expected texts hold only if the default code page is 936;
    // the test stops here otherwise.
    ASSERT_EQ(platform::kDefaultAnsiCodePage, 936);
    const std::string piano = "\xB8\xD6\xC7\xD9"; // 钢琴 in GBK
    Lines lines = WithHeader({"[p1, 1, 0, 0]" + piano});
    // Index 6 is the script name line of kHeader and has to follow that list's order.
    lines[6] = "[script name]" + piano;
    ASSERT_EQ(Read(lines), 1);
    EXPECT_EQ(Header(ScriptHeader::ScriptName), QStringLiteral("钢琴"));
    EXPECT_EQ(m_script.PatchListTexts(), QStringList({QStringLiteral("001. 钢琴")}));
}

TEST_F(InstrumentScriptTest, ClearForgetsListFlagAndPath) {
    ASSERT_EQ(Read(WithHeader({"[p1, 1, 0, 0]A"})), 1);
    m_script.ClearPatchList();
    EXPECT_TRUE(m_script.Patches().empty());
    EXPECT_FALSE(m_script.IsLoaded());
    EXPECT_TRUE(m_script.ScriptPath().isEmpty());
}

TEST_F(InstrumentScriptTest, PatchNamesComeTrimmedFromTheScriptElseFromTheGeneralMidiNames) {
    ASSERT_EQ(Read(WithHeader({"[g1] Pianos ", "[p2, 1, 0, 0]  Grand Piano \t", "[p2, 5, 121, 3]Electric"})), 1);
    // The expected name is taken from the same table that the fallback uses, so it need not be
    // spelled out here. Row 40, counted from 0, is the violin in General MIDI.
    const QString violin = g_LangTexts().Row(CLangTexts::kProgramNameRow + 40);
    struct Case {
        int index;
        bool useScript;
        QString name;
    };
    // The index picks the script's entry, and the program, 40 in each case, matters only for the
    // fallback. Spaces and the tab around a patch name are removed when the name is fetched, while
    // a heading keeps its spaces.
    const Case cases[] = {
        {1, true, QStringLiteral("Grand Piano")},
        {2, true, QStringLiteral("Electric")},
        {0, true, QStringLiteral(" Pianos ")}, // a heading as it stands
        {3, true, violin},                     // the index past the list
        {-1, true, violin},
        {1, false, violin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " useScript " << c.useScript);
        EXPECT_EQ(CAppUtil::GetPatchName(m_script, c.index, 40, c.useScript), c.name);
    }
    // Index 1 with useScript true would ask for a script entry, but this new object has read none,
    // so program 0 gives the table's first name.
    EXPECT_EQ(CAppUtil::GetPatchName(CInstrumentScript(), 1, 0, true), g_LangTexts().Row(CLangTexts::kProgramNameRow))
        << "no script loaded";
}

// The first argument is the number of items, the second the wanted index. Index 2 of 3 is the last
// that stands; 3 is already past the end and gives 0. An empty list has no first item to fall back
// to and gives -1.
TEST(InstrumentScript, PatchListSelectionFallsBackToTheFirstItem) {
    EXPECT_EQ(CInstrumentScript::PatchListSelection(0, 0), -1);
    EXPECT_EQ(CInstrumentScript::PatchListSelection(3, 2), 2);
    EXPECT_EQ(CInstrumentScript::PatchListSelection(3, 3), 0);
    EXPECT_EQ(CInstrumentScript::PatchListSelection(3, 40), 0);
}

} // namespace
