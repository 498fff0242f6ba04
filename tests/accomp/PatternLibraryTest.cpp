/*
 * Checks how chord and drum pattern libraries are read and written, both as bytes and through the
 * value and message box a call returns. Input files are mostly assembled by hand: a four-character
 * magic, a record count, then the records one after another. The fixture saves such bytes to a
 * scratch path, the reader fills a list from them, and the tests look at the result and at what
 * became of the list. Tests of writing compare the saved bytes or read them back. The last test
 * uses no file and covers appending between the two kinds of list.
 */
#include "accomp/PatternLibrary.h"

#include "tests/support/Bytes.h"
#include "tests/support/FileContents.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using midi::CChord;
using midi::CDrum;
using midi::PatternEvent;
using nvtest::ByteVector;
using nvtest::Hex;
using platform::MessageBoxRequest;

// The box expected when the magic fits but the rest of the file is cut short or its count cannot
// be right.
const MessageBoxRequest kReadError{QStringLiteral("读文件时出错!"), QStringLiteral("警告")};

// Parts are joined in the order given, and an empty part adds nothing, so Text of an empty name is
// still five bytes: the word 1 and the zero.
ByteVector Concat(std::initializer_list<ByteVector> parts) {
    ByteVector bytes;
    for (const ByteVector& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

ByteVector Word(std::int32_t value) {
    // Shifting the unsigned value keeps a negative number's bit pattern. The low byte goes first:
    // 300 becomes 2C 01 00 00 and -1 becomes FF FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

// A stored string: its byte count with the terminating zero, its ANSI bytes, the zero.
ByteVector Text(const ByteVector& ansi) { return Concat({Word(static_cast<std::int32_t>(ansi.size()) + 1), ansi, {0}}); }

// A pattern record: names, the block (fixed 0, start tick -1, tempo 96, the
// level, A main, length 0, mode 3, 2 bars of 3/4, root -3, degree 2, the bar
// index, reserved 0), two events, and at level 300 the chord kind 4 and a table.
ByteVector Record(const ByteVector& name, const ByteVector& name2, std::int32_t level, std::int8_t barIndex) {
    // The block after the names takes 32 bytes: six words and eight single bytes, where FD is the
    // root -3 as a signed byte. The word 2 then counts the events, which take 12 bytes each.
    ByteVector record = Concat({Text(name), Text(name2), Word(0), Word(-1), Word(96), Word(level), Word(0), Word(0),
                                Hex("03 02 03 04 FD 02"), {static_cast<std::uint8_t>(barIndex), 0}, Word(2),
                                Hex("00 3C 64 00 00 00 00 00 10 00 00 00"),
                                Hex("01 3C 00 00 30 00 00 00 40 00 00 00")});
    // The level decides where a record ends. Below 300 it stops after the events, so a reader that
    // misjudges the level would start the next record at the wrong byte.
    if (level >= 300) {
        ByteVector table(midi::CasmChannelEntry::kSize);
        // Rising values make a shifted or swapped table byte show up in the byte comparison.
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = static_cast<std::uint8_t>(0xA0 + i);
        record = Concat({record, Word(4), table});
    }
    return record;
}

// Text counts bytes, not characters: these two characters are four bytes, so the stored length is
// 5.
const ByteVector kChordName = Hex("BA CD CF D2"); // "和弦" in CP936
const ByteVector kAlias = Hex("B1 F0 C3 FB");     // "别名"

// Copies just the four magic characters, without the literal's terminating zero. The count follows
// from the records passed in; a test that needs a wrong one overwrites bytes 4 to 7 afterwards.
ByteVector Library(const char* magic, std::initializer_list<ByteVector> records) {
    ByteVector bytes(magic, magic + 4);
    bytes = Concat({bytes, Word(static_cast<std::int32_t>(records.size()))});
    for (const ByteVector& record : records)
        bytes = Concat({bytes, record});
    return bytes;
}

// Saves and loads raw bytes without going through the library code, so a mistake shared by its
// reader and writer cannot hide itself.
class PatternLibraryFile : public ::testing::Test {
protected:
    // Tests that need two files at once pass different suffixes, such as ".crd" and "-copy.crd".
    std::filesystem::path Path(const char* suffix) const {
        return nvtest::CScratchFolder::ForRunningTest("", suffix);
    }
    // The stream closes on return, so the reader finds all the bytes on disk. Saving replaces the
    // earlier content, which the loops that reuse one path depend on.
    static void Save(const std::filesystem::path& path, const ByteVector& bytes) {
        std::ofstream os(path, std::ios::binary | std::ios::trunc);
        os.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened comes back as an empty vector, not as an error.
    static ByteVector Load(const std::filesystem::path& path) {
        std::ifstream is(path, std::ios::binary);
        return ByteVector(std::istreambuf_iterator<char>(is), {});
    }
    // The smallest useful pattern: key 60 struck at tick 0 and released at tick 96, with the other
    // fields at their defaults. Drum tests convert the result to CDrum.
    static CChord Named(const char* name) {
        CChord pattern;
        pattern.strName = QString::fromUtf8(name);
        pattern.ArrDatas = {{PatternEvent::kNoteOn, 60, 90, 0, 0, 0}, {PatternEvent::kNoteOff, 60, 0, 0, 96, 96}};
        return pattern;
    }
};

TEST_F(PatternLibraryFile, ACurrentRecordWithAnsiNamesRoundTripsByteForByte) {
    const ByteVector bytes = Library("NVCH", {Record(kChordName, kAlias, 300, 0), Record({'x'}, {}, 300, 0)});
    const auto path = Path(".crd");
    Save(path, bytes);

    midi::ChordPatternList list;
    // The third argument makes the read replace the list's content instead of appending to it; the
    // fourth keeps a failed open quiet.
    const auto read = midi::ReadChordLibrary(path, list, true, false);
    EXPECT_EQ(read.value, 1);
    EXPECT_FALSE(read.box);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].strName, QStringLiteral("和弦"));
    EXPECT_EQ(list[0].strName2, QStringLiteral("别名"));
    EXPECT_EQ(list[0].header.nRoot, -3);
    EXPECT_EQ(list[0].nChordKind, 4);
    EXPECT_EQ(list[0].ArrDatas.size(), 2u);

    const auto copy = Path("-copy.crd");
    // With false the second names are written as they are held. True would store "和弦" over the
    // alias "别名" and the bytes would differ.
    const auto written = midi::WriteChordLibrary(copy, list, false);
    EXPECT_EQ(written.value, 1);
    EXPECT_FALSE(written.box);
    EXPECT_EQ(nvtest::ToHex(Load(copy)), nvtest::ToHex(bytes));
}

TEST_F(PatternLibraryFile, AnOlderRecordIsUpgradedAndEveryBarIndexReset) {
    // Both records carry bar index 1, so that the reset to 0 can be seen. The first, at level 3,
    // has neither a kind word nor a table, and the reader has to supply the kind and raise the
    // level.
    const ByteVector bytes = Library("NVDR", {Record({'o'}, {}, 3, 1), Record({'n'}, {}, 300, 1)});
    const auto path = Path(".drm");
    Save(path, bytes);

    // One pattern is there beforehand, so appending gives 1 + 2 = 3 and the records read land at
    // indexes 1 and 2.
    midi::DrumPatternList list(1);
    ASSERT_EQ(midi::ReadDrumLibrary(path, list, false, false).value, 1);
    ASSERT_EQ(list.size(), 3u) << "appended to what the list held";
    EXPECT_EQ(list[1].strName, QStringLiteral("o"));
    EXPECT_EQ(list[1].nChordKind, 3);
    EXPECT_EQ(list[1].header.nLevel, 300);
    EXPECT_FALSE(list[1].ChannelTable.HasTable());
    EXPECT_EQ(list[1].ArrDatas.size(), 2u);
    EXPECT_EQ(list[2].strName, QStringLiteral("n"));
    EXPECT_TRUE(list[2].ChannelTable.HasTable());
    for (const CDrum& pattern : list)
        EXPECT_EQ(pattern.header.nBarIndex, 0);
}

TEST_F(PatternLibraryFile, AFileOfTheOtherKindIsRefusedAndTheListKept) {
    struct Case {
        const char* magic;
        bool chords;
        const char* text;
    };
    // "NVCX" differs from the chord magic in its last letter only, which shows that all four
    // characters count. The record behind the magic is well formed, so the magic alone causes the
    // refusal.
    const Case cases[] = {
        {"NVDR", true, "对不起，你打开的文件不是正确的和弦文件类型！"},
        {"NVCX", true, "对不起，你打开的文件不是正确的和弦文件类型！"},
        {"NVCH", false, "对不起，你打开的文件不是正确的鼓文件类型！"},
    };
    for (const Case& c : cases) {
        const auto path = Path(".lib");
        Save(path, Library(c.magic, {Record({'x'}, {}, 300, 0)}));
        midi::ChordPatternList chords = {Named("kept")};
        midi::DrumPatternList drums = {CDrum(Named("kept"))};
        // The read is quiet and is asked to replace the list, yet the box is still expected and
        // the list must survive: quiet covers a failed open, not a file of the wrong kind.
        const auto read = c.chords ? midi::ReadChordLibrary(path, chords, true, true)
                                   : midi::ReadDrumLibrary(path, drums, true, true);
        EXPECT_EQ(read.value, 0);
        EXPECT_EQ(read.box, (MessageBoxRequest{QString::fromUtf8(c.text), QStringLiteral("错误")})) << c.magic;
        ASSERT_EQ(chords.size(), 1u);
        ASSERT_EQ(drums.size(), 1u);
        EXPECT_EQ(chords[0].strName, QStringLiteral("kept"));
        EXPECT_EQ(drums[0].strName, QStringLiteral("kept"));
    }
}

TEST_F(PatternLibraryFile, AFileThatCannotBeOpenedIsToldUnlessQuiet) {
    const auto missing = Path(".missing");
    midi::ChordPatternList chords;
    midi::DrumPatternList drums;
    // Has to be in place before the reads, since their log lines are looked for in this folder.
    const nvtest::CProgramFolderScope programFolder;
    const MessageBoxRequest box{QStringLiteral("不能打开所选文件!"), QStringLiteral("错误")};
    EXPECT_EQ(midi::ReadChordLibrary(missing, chords, true, false).box, box);
    EXPECT_EQ(midi::ReadDrumLibrary(missing, drums, true, false).box, box);
    // The place that failed goes to the development log only.
    EXPECT_EQ(nvtest::FileBytes(programFolder.Folder() / "logo.txt"),
              "error 82: " + missing.string() + "\nerror 183: " + missing.string() + "\n");
    // Passes an existing folder instead of a missing file, so a second way of failing to open is
    // covered. The log was compared before this call and says nothing about it.
    const auto quiet = midi::ReadDrumLibrary(missing.parent_path(), drums, true, true);
    EXPECT_EQ(quiet.value, 0);
    EXPECT_FALSE(quiet.box) << "a folder, quietly";
}

TEST_F(PatternLibraryFile, ALibraryOfNoPatternsIsNothingToRead) {
    const auto path = Path(".crd");
    Save(path, Library("NVCH", {}));
    midi::ChordPatternList list = {Named("kept")};
    // A count of zero gives the value 0 but no box, and "kept" stays although the read was asked
    // to replace the list.
    const auto read = midi::ReadChordLibrary(path, list, true, false);
    EXPECT_EQ(read.value, 0);
    EXPECT_FALSE(read.box);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(PatternLibraryFile, ACountTheFileCannotHoldIsAReadErrorBeforeTheListIsTouched) {
    // The first two counts are refused before the list is replaced. A count of 3 over two records
    // gets past that check and fails only when the third record is read.
    for (std::int32_t count : {1000000000, -1, 3}) {
        ByteVector bytes = Library("NVCH", {Record({'a'}, {}, 300, 0), Record({'b'}, {}, 3, 0)});
        const ByteVector stored = Word(count);
        // Overwrites the count, which sits directly behind the four magic bytes.
        std::copy(stored.begin(), stored.end(), bytes.begin() + 4);
        const auto path = Path(".crd");
        Save(path, bytes);
        midi::ChordPatternList list = {Named("kept")};
        const auto read = midi::ReadChordLibrary(path, list, true, false);
        EXPECT_EQ(read.value, 0) << count;
        EXPECT_EQ(read.box, kReadError) << count;
        if (count != 3) {
            ASSERT_EQ(list.size(), 1u) << count;
            EXPECT_EQ(list[0].strName, QStringLiteral("kept"));
        } else {
            // Three records fit the bytes' bound, the third is missing.
            ASSERT_EQ(list.size(), 2u);
            EXPECT_EQ(list[1].strName, QStringLiteral("b"));
        }
    }
}

TEST_F(PatternLibraryFile, EveryTruncationKeepsOnlyWholePatterns) {
    // Names of one length, so that the records are of one size.
    const midi::DrumPatternList source = {CDrum(Named("pattern 1")), CDrum(Named("pattern 2")),
                                          CDrum(Named("pattern 3"))};
    const auto whole = Path("-whole.drm");
    ASSERT_EQ(midi::WriteDrumLibrary(whole, source, false).value, 1);
    const ByteVector bytes = Load(whole);
    ByteVector one;
    {
        const auto single = Path("-single.drm");
        ASSERT_EQ(midi::WriteDrumLibrary(single, {source[0]}, false).value, 1);
        one = Load(single);
    }
    // The magic and the count take 8 bytes; the rest of a one-pattern file is one record.
    const std::size_t recordSize = one.size() - 8;
    // Confirms that the three records are equally long, which the division in the loop relies on.
    ASSERT_EQ(bytes.size(), 8 + 3 * recordSize);

    const auto path = Path(".drm");
    // Stops one byte short of the whole file, so each size is a damaged one. Size 0 is included:
    // an empty file opens, and then fails as a read error.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        Save(path, ByteVector(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        midi::DrumPatternList list;
        const auto read = midi::ReadDrumLibrary(path, list, true, false);
        ASSERT_EQ(read.value, 0) << size;
        EXPECT_EQ(read.box, kReadError) << size;
        // Sizes under 8 are handled apart because the unsigned subtraction would wrap. If a record
        // took 100 bytes, 207 would give (207 - 8) / 100 = 1 whole pattern and 208 would give 2.
        const std::size_t complete = size < 8 ? 0 : (size - 8) / recordSize;
        ASSERT_EQ(list.size(), complete) << size;
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i].strName, source[i].strName) << size;
    }
}

TEST_F(PatternLibraryFile, AnEmptyListIsRefusedAndTheOldFileKept) {
    const auto path = Path(".crd");
    ASSERT_EQ(midi::WriteChordLibrary(path, {Named("old")}, false).value, 1);
    const ByteVector before = Load(path);

    const auto chords = midi::WriteChordLibrary(path, {}, false);
    // The drum writer is aimed at the same chord file, so either writer would be caught if it
    // emptied the file before checking the list.
    const auto drums = midi::WriteDrumLibrary(path, {}, true);
    for (const auto& written : {chords, drums}) {
        EXPECT_EQ(written.value, 0);
        EXPECT_EQ(written.box,
                  (MessageBoxRequest{QStringLiteral("对不起，没有检测到对应当鼓数据！"), QStringLiteral("错误")}));
    }
    EXPECT_EQ(Load(path), before);

    // A path below a regular file cannot be created, which forces the save error without relying
    // on access rights.
    const auto unwritable = midi::WriteChordLibrary(path / "inside-a-file.crd", {Named("new")}, false);
    EXPECT_EQ(unwritable.value, 0);
    EXPECT_EQ(unwritable.box, (MessageBoxRequest{QStringLiteral("保存文件时出错！"), QStringLiteral("错误")}));
    EXPECT_EQ(Load(path), before);
}

TEST_F(PatternLibraryFile, CopiedNamesGoToTheFileOnlyAndAnAliasStays) {
    CChord plain = Named("mine");
    plain.strName2 = QStringLiteral("old alias");
    CChord other = Named("other");
    // Either field set to the custom kind protects the alias: here it is the header's mode, in the
    // next pattern nChordKind.
    other.header.nMode = CChord::kCustomChordKind; // the editor's "其它" kind
    other.strName2 = QStringLiteral("sus4");
    CChord custom = Named("custom");
    custom.nChordKind = CChord::kCustomChordKind;
    custom.strName2 = QStringLiteral("add9");
    const midi::ChordPatternList list = {plain, other, custom};
    const auto path = Path(".crd");
    ASSERT_EQ(midi::WriteChordLibrary(path, list, true).value, 1);
    EXPECT_EQ(list[0].strName2, QStringLiteral("old alias")) << "the list in memory stays";

    midi::ChordPatternList back;
    ASSERT_EQ(midi::ReadChordLibrary(path, back, true, false).value, 1);
    ASSERT_EQ(back.size(), 3u);
    // Only this pattern has no custom kind, so its old alias gives way to its own name in the
    // file.
    EXPECT_EQ(back[0].strName2, QStringLiteral("mine"));
    EXPECT_EQ(back[1].strName2, QStringLiteral("sus4"));
    // The alias serves as the chord's suffix: degree 0 gives "C", followed by "sus4".
    EXPECT_EQ(back[1].GetDegreeChordName(0), QStringLiteral("Csus4"));
    EXPECT_EQ(back[2].strName2, QStringLiteral("add9"));
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].strName, list[i].strName);
        EXPECT_EQ(back[i].ArrDatas, list[i].ArrDatas);
        EXPECT_EQ(back[i].header, list[i].header);
    }
}

TEST(PatternLists, AppendingCopiesThePatternAsTheListsKind) {
    CChord chord;
    chord.strName = QStringLiteral("c");
    chord.ArrDatas = {{PatternEvent::kNoteOn, 60, 90, 0, 0, 0}};
    midi::DrumPatternList drums;
    EXPECT_EQ(midi::AppendDrumPattern(drums, chord), 1);
    midi::ChordPatternList chords;
    EXPECT_EQ(midi::AppendChordPattern(chords, drums[0]), 1);
    // Emptying the source after both appends shows that the lists hold events of their own.
    chord.ArrDatas.clear();
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0].strName, QStringLiteral("c"));
    EXPECT_EQ(chords[0].ArrDatas.size(), 1u);
    EXPECT_EQ(drums[0].ArrDatas.size(), 1u);
}

} // namespace
