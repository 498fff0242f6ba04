/*
 * Checks four kinds of score symbols: free notes, tuplet marks, free staff-note groups and
 * grace-note ornaments. Sample symbols with values unlike the defaults are written to file records
 * under chosen format versions or to clipboard records, read back, compared and written again,
 * which must give the same bytes. Layout tests find a class part by measuring the base part first
 * and then look at the bytes at fixed distances from there. Other tests cover starting values,
 * copying between classes, underlines, hit tests, equality and damaged row counts. The helpers at
 * the top serve the later sections, and each section builds its own sample.
 */
#include "symbols/ArcNCtrl.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"
#include "symbols/OrnamentCtrls.h"

#include "model/FileOperater.h"
#include "model/ScoreFont.h"
#include "platform/TextError.h"
#include "tests/support/Bytes.h"
#include "tests/support/NoteRowValues.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using midi::CFileOperater;
using nvtest::kClipboard;
using nvtest::MemoryRecord;
using nvtest::ToHex;

// As a little-endian word this is 2A 00 00 00, the bytes that the layout tests look for.
constexpr std::int32_t kCatalogueCode = 42;
// Tuplet marks start in this colour. Free notes, staff-note groups and ornaments start in black
// whatever the tool says, so the value must not be 0.
constexpr std::uint32_t kDefaultSymbolColour = 0x00123456;
// The symbol tool's choices that the symbols made here take.
constexpr NewSymbolStyle kToolStyle{kCatalogueCode, kDefaultSymbolColour};
// A float of 1.0, the scale word that opens every score-font record here.
const char* const kFontStart = "00 00 80 3F";

// The score-file record under a format version, which also decides whether
// texts are wide.
std::string FileRecord(const CSymbolBase& symbol, int version) {
    return nvtest::FileRecord(symbol, nvtest::InVersion(version));
}

// The qualified call bypasses the override of the derived class and writes the base part alone.
// Its size is the offset at which the class part starts. The size is measured under the same
// version as the record, because an offset taken from one version need not fit another.
std::size_t BasePartSize(const CSymbolBase& symbol, int version) {
    std::ostringstream os(std::ios::binary);
    symbol.CSymbolBase::WriteToFile(os, nvtest::InVersion(version));
    return os.str().size();
}

// Reads with the class reader, which must take the whole record.
template <class Symbol>
std::unique_ptr<Symbol> ReadRecord(const std::string& bytes, int version) {
    // A reader that stops early or late would leave the next symbol of a score file at the wrong
    // place. The position is therefore compared with the full size, after the check for failure,
    // because a failed stream reports -1 as its position.
    std::istringstream is(bytes, std::ios::binary);
    auto symbol = Symbol::ReadFromFile(is, nvtest::InVersion(version));
    EXPECT_FALSE(is.fail());
    EXPECT_EQ(is.tellg(), static_cast<std::streamoff>(bytes.size()));
    return symbol;
}

// Reads a memory record into the template and returns the copy it gives.
template <class Symbol>
std::unique_ptr<Symbol> ReadMemory(const std::vector<std::uint8_t>& buffer, Symbol& into) {
    // The count starts at -1, so a reader that does not set it is noticed. Ownership passes from
    // the base pointer to the returned one. An object of another class gives null, which is why
    // callers assert on the result before they use it.
    int used = -1;
    std::unique_ptr<CSymbolBase> read = into.ReadFromMemory(buffer, used, kClipboard);
    EXPECT_EQ(used, static_cast<int>(buffer.size()));
    return std::unique_ptr<Symbol>(dynamic_cast<Symbol*>(read.release()));
}

template <class Bytes>
void PatchWord(Bytes& bytes, std::size_t offset, std::int32_t value) {
    // The bound keeps the copy inside the buffer. A failed assertion leaves only this function, so
    // the caller goes on with unpatched bytes. The value is copied in the byte order of the
    // machine.
    ASSERT_LE(offset + 4, bytes.size());
    std::memcpy(&bytes[offset], &value, 4);
}

template <class Bytes>
std::string HexAt(const Bytes& bytes, std::size_t offset, std::size_t count) {
    // Does no bounds check of its own: offset plus count must lie within the bytes.
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    return ToHex(nvtest::ByteVector(from, from + static_cast<std::ptrdiff_t>(count)));
}

template <class Row>
std::vector<std::int32_t> StoredWords(const Row& row) {
    // Goes through the list of words that the row type itself names, so a comparison covers every
    // listed word without repeating the fields here. The text is not a word and has to be compared
    // separately.
    std::vector<std::int32_t> words;
    for (const std::int32_t* word : Row::Words(row))
        words.push_back(*word);
    return words;
}

template <class Row>
void ExpectSameRows(const std::vector<Row>& actual, const std::vector<Row>& expected) {
    // The sizes are asserted first, because the loop indexes both lists by the length of the
    // first.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(StoredWords(actual[i]), StoredWords(expected[i])) << "row " << i;
        EXPECT_EQ(actual[i].text, expected[i].text) << "row " << i;
    }
}

void ExpectFont(const CScoreFont& font, const char* face, int height, std::uint32_t colour) {
    EXPECT_EQ(font.GetDescription().FaceName(), QString::fromUtf8(face));
    EXPECT_EQ(font.GetDescription().height, height);
    EXPECT_EQ(font.GetTextColor(), colour);
    EXPECT_EQ(font.GetScale(), 1.0f);
}

// An empty fixture. The aliases declared further down give the tests of each section a suite name
// of their own while sharing this one class.
class NoteSymbols : public ::testing::Test {
protected:
};

// ---- Free notes ----

// A row as measured with an accidental 7 wide, a text 10 wide and dots 4 wide each.
FreeNoteRow NoteRow(const char* text, int accidental, int octave, int dots, int duration, int cellWidth) {
    FreeNoteRow row = nvtest::NoteRowOf<FreeNoteRow>(text, accidental, octave, dots, duration, cellWidth);
    // Accidental code 2 stands for no sign and has no glyph, so it takes no width.
    row.accidentalWidth = accidental == 2 ? 0 : 7;
    row.dotsWidth = 4 * dots;
    row.textWidth = 10;
    return row;
}

// Three rows, one of them a rest and one with a text outside ASCII; measured
// heights are 0, as copies keep them.
CFreeNoteCtrl SampleFreeNote() {
    CFreeNoteCtrl note(kOnTick, kStaffRows, kToolStyle);
    note.SetTick(480);
    note.SetColor(0x000000FF);
    note.SetSounds(1);
    note.SetReservedWord2(1);
    note.SetTuplet(1);
    note.SetSoundBefore(1);
    // The constructor has already put a "1" at index 0, so the sample's rows go in behind it and
    // the first row is deleted at the end. The three rows differ in accidental, octave, dots,
    // duration and cell width, so that swapped fields show up.
    note.InsertRow(1, NoteRow("5", 3, 1, 1, 1, 40));
    note.InsertRow(2, NoteRow("0", 2, 3, 0, 2, 12));
    note.InsertRow(3, NoteRow("高", 0, 6, 2, 5, 0));
    note.DeleteRow(0);
    return note;
}

using FreeNotes = NoteSymbols;

TEST_F(FreeNotes, StartAsOneQuarterOneInBlack) {
    CFreeNoteCtrl note(kOnTick, kNumberedRows, kToolStyle);
    ASSERT_EQ(note.GetRows().size(), 1u);
    ExpectSameRows(note.GetRows(), std::vector<FreeNoteRow>{FreeNoteRow{}});
    EXPECT_EQ(note.GetRows()[0].text, QStringLiteral("1"));
    EXPECT_EQ(note.GetKind(), kSymbolFreeNote);
    EXPECT_EQ(note.GetColor(), 0u);
    EXPECT_EQ(note.GetCatalogueCode(), kCatalogueCode);
    EXPECT_EQ(note.SizeLimits().minWidth, 12);
    EXPECT_EQ(note.SizeLimits().minHeight, 12);
    ExpectFont(note.GetTextFont(), "Notavera CHWJP4C", 18, 0);
    ExpectFont(note.GetAccidentalFont(), "Notavera Symbol", 16, 0);

    // Only the text font follows the colour; the accidental font stays black. In staff-note groups
    // both fonts change.
    note.SetColor(0x00ABCDEF);
    EXPECT_EQ(note.GetTextFont().GetTextColor(), 0x00ABCDEFu) << "the texts take the colour";
    EXPECT_EQ(note.GetAccidentalFont().GetTextColor(), 0u);
}

TEST_F(FreeNotes, RowIndicesAreClampedOnInsertAndCheckedOnDelete) {
    CFreeNoteCtrl note(kOnTick, kNumberedRows, kToolStyle);
    // An index below 0 inserts at the front and one past the end appends. Hence "2" comes before
    // the starting "1" and "3" after it.
    note.InsertRow(-5, NoteRow("2", 2, 3, 0, 0, 0));
    note.InsertRow(99, NoteRow("3", 2, 3, 0, 0, 0));
    std::vector<QString> texts;
    for (const FreeNoteRow& row : note.GetRows())
        texts.push_back(row.text);
    EXPECT_EQ(texts, (std::vector<QString>{"2", "1", "3"}));

    struct Case {
        int index;
        int result;
        std::size_t rowsLeft;
    };
    // The cases work on the same note one after another. Indices -1 and 3 lie outside three rows
    // and return 0. Deleting index 1 twice takes away "1" and then "3", which has moved up, and
    // leaves "2".
    for (const Case& c : {Case{-1, 0, 3}, Case{3, 0, 3}, Case{1, 1, 2}, Case{1, 1, 1}})
        EXPECT_EQ(note.DeleteRow(c.index), c.result) << c.index;
    EXPECT_EQ(note.GetRows().size(), 1u);
    EXPECT_EQ(note.GetRows()[0].text, QStringLiteral("2"));
}

TEST_F(FreeNotes, TupletFlagsOf100000OrMoreCountAsZero) {
    CFreeNoteCtrl model(kOnTick, kNumberedRows, kToolStyle);
    // The tuplet flag is the first word of the class part, so its offset is the size of the base
    // part.
    const std::size_t tupletAt = BasePartSize(model, 1200);
    struct Case {
        std::int32_t stored;
        std::int32_t seen;
    };
    // The limit applies to the size of the number whatever its sign: 99999 and -99999 are kept,
    // 100000 and -100000 are seen as 0. The lowest 32-bit value has no positive counterpart, so a
    // check that merely negates it would go wrong there.
    for (const Case& c : {Case{1, 1}, Case{99999, 99999}, Case{-99999, -99999}, Case{100000, 0}, Case{-100000, 0},
                          Case{0x7FFFFFFF, 0}, Case{static_cast<std::int32_t>(0x80000000), 0}}) {
        SCOPED_TRACE(c.stored);
        CFreeNoteCtrl note(kOnTick, kNumberedRows, kToolStyle);
        note.SetTuplet(c.stored);
        EXPECT_EQ(note.GetTuplet(), c.seen);

        // The same value now arrives through a file, where no setter has seen it. ReadRecord on
        // the object and the copy made by ReadFromFile must both come to the same result as
        // SetTuplet.
        std::string bytes = FileRecord(model, 1200);
        PatchWord(bytes, tupletAt, c.stored);
        CFreeNoteCtrl record;
        std::istringstream is(bytes, std::ios::binary);
        record.ReadRecord(is, nvtest::InVersion(1200));
        EXPECT_EQ(record.GetTuplet(), c.seen);
        const auto copy = ReadRecord<CFreeNoteCtrl>(bytes, 1200);
        EXPECT_EQ(HexAt(FileRecord(*copy, 1200), tupletAt, 4), HexAt(FileRecord(note, 1200), tupletAt, 4))
            << "the copy holds the flag as seen";
    }
}

TEST_F(FreeNotes, CopiesTakeRowsFlagsAndFontsButMeasureHeightsAgain) {
    CFreeNoteCtrl source = SampleFreeNote();
    // The new row carries a text height of 19, unlike the sample's rows. The clone must bring that
    // height back to 0 and keep the other words of the row.
    FreeNoteRow measured = NoteRow("7", 2, 3, 0, 0, 0);
    measured.textHeight = 19;
    source.InsertRow(0, measured);

    const std::unique_ptr<CSymbolBase> clone = source.Clone();
    const auto* copy = dynamic_cast<const CFreeNoteCtrl*>(clone.get());
    ASSERT_NE(copy, nullptr);
    std::vector<FreeNoteRow> expected = source.GetRows();
    expected[0].textHeight = 0;
    ExpectSameRows(copy->GetRows(), expected);
    EXPECT_EQ(copy->GetTuplet(), 1);
    EXPECT_EQ(copy->GetSoundBefore(), 1);
    EXPECT_EQ(copy->GetSounds(), 1);
    EXPECT_EQ(copy->GetReservedWord2(), 1) << "the auto-position flag";
    EXPECT_EQ(copy->GetTick(), 480);
    EXPECT_EQ(copy->GetPlacement(), kStaffRows);
    EXPECT_EQ(copy->GetTextFont().GetTextColor(), 0x000000FFu);

    // A symbol of another class gives only the base part.
    CFreeStaffNoteCtrl group(kOnTick, kNumberedRows, 0, kToolStyle);
    // The group differs from the target in tick and class. The target takes the tick and keeps its
    // own rows.
    group.SetTick(96);
    CFreeNoteCtrl target = SampleFreeNote();
    target.CopyFrom(group);
    EXPECT_EQ(target.GetTick(), 96);
    ExpectSameRows(target.GetRows(), SampleFreeNote().GetRows());
}

using FreeNoteRecords = NoteSymbols;

TEST_F(FreeNoteRecords, RoundTripInBothLayouts) {
    const CFreeNoteCtrl sample = SampleFreeNote();
    // Versions 960 and 961 lie on either side of the change in layout, and 1200 stands for the
    // later format.
    for (int version : {960, 961, 1200}) {
        SCOPED_TRACE(version);
        const std::string bytes = FileRecord(sample, version);
        const auto read = ReadRecord<CFreeNoteCtrl>(bytes, version);
        ExpectSameRows(read->GetRows(), sample.GetRows());
        EXPECT_EQ(read->GetTuplet(), 1);
        EXPECT_EQ(read->GetSoundBefore(), 1);
        EXPECT_EQ(read->GetCatalogueCode(), kCatalogueCode);
        EXPECT_EQ(read->GetTick(), 480);
        ExpectFont(read->GetTextFont(), "Notavera CHWJP4C", 18, 0x000000FF);
        ExpectFont(read->GetAccidentalFont(), "Notavera Symbol", 16, 0);
        // Reading returns a copy, and copies set text heights to 0. The bytes agree because the
        // sample's heights are 0 already.
        EXPECT_EQ(FileRecord(*read, version), bytes) << "what is read writes the same record";
    }
}

// The class part: six words, then (from 961) both fonts before the rows, or
// (up to 960) the rows before the fonts.
TEST_F(FreeNoteRecords, FontsComeBeforeTheRowsFrom961) {
    const CFreeNoteCtrl note = SampleFreeNote();
    const std::string current = FileRecord(note, 1200);
    const std::size_t part = BasePartSize(note, 1200);
    // Six words make 24 bytes. The first is the tuplet flag and the last the catalogue code.
    EXPECT_EQ(HexAt(current, part, 24), "01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 2A 00 00 00");
    EXPECT_EQ(HexAt(current, part + 24, 4), kFontStart);
    // Each font takes 116 bytes in this record, so the row count comes 24 + 232 = 256 bytes after
    // the base part.
    const std::size_t rowsAt = part + 24 + 2 * 116;
    EXPECT_EQ(HexAt(current, rowsAt, 4), "03 00 00 00");
    // The first row: nine words, then its text with the count that includes the NUL.
    EXPECT_EQ(HexAt(current, rowsAt + 4, 42),
              "03 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 07 00 00 00 04 00 00 00 0A 00 00 00 "
              "00 00 00 00 28 00 00 00 02 00 00 00 35 00");

    for (int version : {960, 961}) {
        const std::string bytes = FileRecord(note, version);
        // The same offset after the six words is read in both versions: under 960 it holds the row
        // count 3, under 961 the scale that opens the first font.
        const std::size_t at = BasePartSize(note, version) + 24;
        EXPECT_EQ(HexAt(bytes, at, 4), version == 960 ? "03 00 00 00" : kFontStart) << version;
    }
}

// A record built field by field: the base part, six zero words, then a text
// font, the accidental font and one row with the given text, in the order of
// the version's layout.
std::string HandBuiltFreeNote(int version, const CScoreFont& textFont, const QString& text, bool wide) {
    const CFreeNoteCtrl base(kOnTick, kNumberedRows, kToolStyle);
    const midi::FileContext context = nvtest::InVersion(version);
    std::ostringstream os(std::ios::binary);
    base.CSymbolBase::WriteToFile(os, context);
    for (int i = 0; i < 6; ++i)
        CFileOperater::WriteInt32(os, 0);
    // Kept as a function so that the same row can go before or after the fonts. Its words are
    // accidental 2 and octave 3, followed by seven zeros, which describe a plain note in the
    // middle octave with nothing measured.
    const auto writeRows = [&] {
        CFileOperater::WriteInt32(os, 1);
        for (std::int32_t word : {2, 3, 0, 0, 0, 0, 0, 0, 0})
            CFileOperater::WriteInt32(os, word);
        CFileOperater::WriteString(os, text, wide, context.codePage);
    };
    // The two conditions exclude each other, so the row is written exactly once. Up to 960 a
    // reader meets the row text before it has seen the font.
    if (version <= 960)
        writeRows();
    textFont.Write(os, context);
    base.GetAccidentalFont().Write(os, context);
    if (version > 960)
        writeRows();
    return os.str();
}

TEST_F(FreeNoteRecords, RowTextsFollowTheTextFontsWideFlag) {
    // The vertical setting is what makes this font's texts wide; face and size are given as for
    // the plain font.
    CScoreFont turned(1.0f);
    turned.Describe(CScoreFont::PlainDescription(QStringLiteral("Notavera CHWJP4C"), 18));
    turned.SetVertical(1);
    const CScoreFont plain = CFreeNoteCtrl().GetTextFont();
    struct Case {
        int version;
        const CScoreFont& font;
        bool wide;
    };
    // Up to 960 texts are code-page bytes whatever the font says.
    for (const Case& c : {Case{1200, turned, true}, Case{1200, plain, false}, Case{961, turned, true},
                          Case{961, plain, false}, Case{960, turned, false}, Case{960, plain, false}}) {
        SCOPED_TRACE(c.version);
        // The record is written by hand with a known width, so a reader that chose the other width
        // would get a wrong text or stop at a wrong place. Writing again must then choose the same
        // width from the font that was read.
        const std::string bytes = HandBuiltFreeNote(c.version, c.font, QStringLiteral("高音"), c.wide);
        const auto read = ReadRecord<CFreeNoteCtrl>(bytes, c.version);
        ASSERT_EQ(read->GetRows().size(), 1u);
        EXPECT_EQ(read->GetRows()[0].text, QStringLiteral("高音"));
        EXPECT_EQ(FileRecord(*read, c.version), bytes);
    }
}

TEST_F(FreeNoteRecords, MemoryRecordRoundTripsAndHasItsSize) {
    const CFreeNoteCtrl sample = SampleFreeNote();
    const std::vector<std::uint8_t> buffer = MemoryRecord(sample);
    // Rows "5", "0" and "高": nine words, a count and the code-page text with its NUL.
    const int rows = (40 + 2) + (40 + 2) + (40 + 3);
    EXPECT_EQ(buffer.size(),
              static_cast<std::size_t>(sample.CSymbolBase::GetMemorySize(kClipboard) + 28 + rows + 2 * 116));
    // The fonts come first, as in the file.
    const int fontsAt = sample.CSymbolBase::GetMemorySize(kClipboard) + 24;
    EXPECT_EQ(HexAt(buffer, static_cast<std::size_t>(fontsAt), 4), kFontStart);
    const int rowsAt = fontsAt + 2 * 116;
    EXPECT_EQ(HexAt(buffer, static_cast<std::size_t>(rowsAt), 4), "03 00 00 00");

    CFreeNoteCtrl into;
    const auto read = ReadMemory(buffer, into);
    ASSERT_NE(read, nullptr);
    ExpectSameRows(read->GetRows(), sample.GetRows());
    EXPECT_EQ(read->GetTuplet(), 1);
    EXPECT_EQ(read->GetSoundBefore(), 1);
    EXPECT_EQ(MemoryRecord(*read), buffer);

    std::vector<std::uint8_t> damaged = buffer;
    // The memory reader answers an impossible row count with an exception and leaves the count of
    // used bytes as it was. The file reader fails its stream instead.
    PatchWord(damaged, static_cast<std::size_t>(rowsAt), 0x7FFFFFFF);
    int used = -1;
    EXPECT_THROW(into.ReadFromMemory(damaged, used, kClipboard), platform::CTextError);
    EXPECT_EQ(used, -1);
}

// Duration lines from x 5, the first at y 50, 3 apart; the rows' content is
// their accidental, a text 10 wide and their dots.
TEST_F(FreeNotes, DurationLinesRunUnderAdjacentNotesToTheLastNotesContent) {
    using Line = platform::Rect;
    struct Case {
        const char* name;
        std::vector<FreeNoteRow> rows;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"three eighths then a quarter",
         {NoteRow("1", 2, 3, 0, 1, 20), NoteRow("2", 2, 3, 0, 1, 20), NoteRow("3", 2, 3, 0, 1, 20),
          NoteRow("4", 2, 3, 0, 0, 20)},
         {{5, 50, 55, 50}}},
        {"a sixteenth between eighths",
         {NoteRow("1", 2, 3, 0, 1, 20), NoteRow("2", 2, 3, 0, 2, 20), NoteRow("3", 2, 3, 0, 1, 20)},
         {{5, 50, 55, 50}, {25, 53, 35, 53}}},
        {"a 128th",
         {NoteRow("1", 2, 3, 0, 5, 30)},
         {{5, 50, 15, 50}, {5, 53, 15, 53}, {5, 56, 15, 56}, {5, 59, 15, 59}, {5, 62, 15, 62}}},
        {"a quarter parts two eighths",
         {NoteRow("1", 2, 3, 0, 1, 20), NoteRow("2", 2, 3, 0, 0, 20), NoteRow("3", 2, 3, 0, 1, 20)},
         {{5, 50, 15, 50}, {45, 50, 55, 50}}},
        {"a sharp dotted eighth ends with its dot",
         {NoteRow("1", 2, 3, 0, 1, 20), NoteRow("2", 3, 3, 1, 1, 40)},
         {{5, 50, 25 + 7 + 10 + 4, 50}}},
        {"quarters only", {NoteRow("1", 2, 3, 0, 0, 20), NoteRow("2", 2, 3, 2, 0, 20)}, {}},
    };
    // Neighbours that have a line at the same level share it, and it ends at the last note's
    // content, not at its cell. Three eighths in cells of 20 start at 5, 25 and 45, so their line
    // ends at 45 + 10 = 55. The middle sixteenth adds a second line from 25 to 35, and a quarter
    // in between splits the line in two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFreeNoteCtrl note(kOnTick, kNumberedRows, kToolStyle);
        // Removes the starting "1", which would otherwise push the rows to the right and count as
        // a quarter before them. The index 1000 is beyond the end, so each insertion appends.
        note.ClearRows();
        for (const FreeNoteRow& row : c.rows)
            note.InsertRow(1000, row);
        std::vector<Line> lines{{1, 1, 1, 1}};
        // The result is 1 even when the rows are quarters and no line is added, so it does not
        // tell whether there is something to draw. The rectangle put in beforehand must still
        // stand first.
        EXPECT_EQ(note.CollectUnderlines(5, 50, 3, lines), 1);
        std::vector<Line> expected{{1, 1, 1, 1}};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, expected) << "appended to what the list held";
    }
}

// Accidental codes 0 to 4 are known, and 2 has no glyph because it means no sign. Codes outside
// that range give -1 too, so callers must test for -1 before they draw.
TEST_F(FreeNotes, AccidentalGlyphsAndBodyHits) {
    const std::vector<int> glyphs = {
        FreeNoteAccidentalGlyph(-1), FreeNoteAccidentalGlyph(0), FreeNoteAccidentalGlyph(1), FreeNoteAccidentalGlyph(2),
        FreeNoteAccidentalGlyph(3),  FreeNoteAccidentalGlyph(4), FreeNoteAccidentalGlyph(5)};
    EXPECT_EQ(glyphs, (std::vector{-1, 214, 211, -1, 210, 213, -1}));

    const CFreeNoteCtrl note(kOnTick, kNumberedRows, kToolStyle);
    // The right and bottom edges are outside: x 39 and y 49 still hit, x 40 and y 50 do not.
    const platform::Rect bounds{10, 20, 40, 50};
    struct Case {
        QPoint point;
        int hit;
    };
    // The corners, where other symbols have handles, are body too.
    for (const Case c : {Case{{10, 20}, kHitBody}, Case{{39, 49}, kHitBody}, Case{{25, 35}, kHitBody},
                         Case{{40, 35}, kHitNone}, Case{{9, 20}, kHitNone}, Case{{25, 50}, kHitNone}}) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(note.HitTest(c.point, bounds), c.hit);
    }
    EXPECT_EQ(note.IsResizable(), 0);
}

// ---- Tuplet marks ----

CArcNCtrl SampleBracket() {
    CArcNCtrl mark(kOnTick, kNumberedRows, CArcNCtrl::kArc, 0, kToolStyle);
    // Starts as an arc and is then turned into a bracket. The values that follow differ from the
    // starting ones, so a field lost in a record or a copy is noticed.
    mark.SetShape(CArcNCtrl::kBracket);
    mark.SetRightEndOffset(10);
    mark.SetOpenUpward(1);
    mark.SetLineWidth(3);
    mark.SetText(QStringLiteral("5"));
    mark.SetTick(96);
    mark.SetEndTick(480);
    mark.SetEndXOffset(2.5);
    mark.SetColor(0x0000FF00);
    return mark;
}

using TupletMarks = NoteSymbols;

TEST_F(TupletMarks, StartAsAnArcWithThreeThatEndsWhereItStarts) {
    CArcNCtrl mark(kOnTick, kNumberedRows, CArcNCtrl::kArc, 0, kToolStyle);
    EXPECT_EQ(mark.GetKind(), kSymbolArc);
    EXPECT_EQ(mark.GetShape(), CArcNCtrl::kArc);
    EXPECT_EQ(mark.GetText(), QStringLiteral("3"));
    // Until an end tick is set, the mark has no length in ticks.
    EXPECT_EQ(mark.GetEndTick(), mark.GetTick());
    EXPECT_EQ(mark.GetColor(), kDefaultSymbolColour);
    EXPECT_EQ(mark.GetCatalogueCode(), kCatalogueCode);
    EXPECT_EQ(mark.IsResizable(), 1);
    EXPECT_EQ(mark.SizeLimits().minWidth, 10);
    EXPECT_EQ(mark.SizeLimits().minHeight, 6);
    ExpectFont(mark.GetFont(), "Notavera Num3", 16, kDefaultSymbolColour);
    EXPECT_EQ(mark.GetFont().GetDescription().italic, 1);

    mark.SetColor(0x00010203);
    EXPECT_EQ(mark.GetFont().GetTextColor(), 0x00010203u) << "the number takes the colour";
}

TEST_F(TupletMarks, BracketFieldsAreStoredFrom905) {
    const CArcNCtrl sample = SampleBracket();
    // Versions 904 and 905 lie on either side of the added fields.
    for (int version : {904, 905, 1200}) {
        SCOPED_TRACE(version);
        const std::string bytes = FileRecord(sample, version);
        const auto read = ReadRecord<CArcNCtrl>(bytes, version);
        const bool bracket = version >= 905;
        // Before 905 the record holds neither the shape (the base's class value)
        // nor the bracket's offset and orientation.
        EXPECT_EQ(read->GetShape(), bracket ? CArcNCtrl::kBracket : CArcNCtrl::kArc);
        EXPECT_EQ(read->GetRightEndOffset(), bracket ? 10 : 0);
        EXPECT_EQ(read->GetOpenUpward(), bracket ? 1 : 0);
        EXPECT_EQ(read->GetLineWidth(), 3);
        EXPECT_EQ(read->GetText(), QStringLiteral("5"));
        EXPECT_EQ(read->GetEndTick(), 480);
        EXPECT_EQ(read->GetEndXOffset(), 2.5);
        ExpectFont(read->GetFont(), "Notavera Num3", 16, 0x0000FF00);
        // For 904 this holds although the shape, offset and orientation were lost in reading,
        // since that version has no place for them when writing either.
        EXPECT_EQ(FileRecord(*read, version), bytes);
    }
}

TEST_F(TupletMarks, FileRecordLayout) {
    CArcNCtrl sample = SampleBracket();
    std::string bytes = FileRecord(sample, 1200);
    const std::size_t part = BasePartSize(sample, 1200);
    // Behind the five reserved words come the catalogue code 42, the line width 3, the end tick
    // 0x1E0 = 480, the offset 2.5 as an eight-byte double, the right-end offset 10 and the upward
    // flag 1. They fill 28 bytes, so the font starts at 48.
    EXPECT_EQ(HexAt(bytes, part + 20, 28),
              "2A 00 00 00 03 00 00 00 E0 01 00 00 00 00 00 00 00 00 04 40 0A 00 00 00 01 00 00 00");
    EXPECT_EQ(HexAt(bytes, part + 48, 4), kFontStart);
    EXPECT_EQ(HexAt(bytes, bytes.size() - 6, 6), "02 00 00 00 35 00") << "the text closes the record";
    const std::string old = FileRecord(sample, 904);
    // The offset and the orientation are not in this version, and the font starts 8 bytes earlier,
    // at 40.
    EXPECT_EQ(HexAt(old, BasePartSize(sample, 904) + 40, 4), kFontStart);

    // The five reserved words open the class part; they survive reading and copying.
    for (int i = 0; i < 5; ++i)
        PatchWord(bytes, part + 4 * static_cast<std::size_t>(i), i + 1);
    // The words 1 to 5 have no meaning for the test. They differ so that a dropped or exchanged
    // word changes the bytes.
    const auto read = ReadRecord<CArcNCtrl>(bytes, 1200);
    EXPECT_EQ(FileRecord(*read, 1200), bytes);
    EXPECT_EQ(FileRecord(*read->Clone(), 1200), bytes);
}

TEST_F(TupletMarks, MemoryRecordCarriesTheShape) {
    const CArcNCtrl sample = SampleBracket();
    const std::vector<std::uint8_t> buffer = MemoryRecord(sample);
    const int base = sample.CSymbolBase::GetMemorySize(kClipboard);
    // The 56 bytes are 40 up to the end offset, 12 for shape, right-end offset and orientation,
    // and 4 for the text's count. The font's 116 and the two bytes of "5" follow.
    EXPECT_EQ(buffer.size(), static_cast<std::size_t>(base + 56 + 116 + 2));
    // Here the shape stands in the class part itself, whereas the file record has no word for it
    // between the end offset and the bracket fields.
    EXPECT_EQ(HexAt(buffer, static_cast<std::size_t>(base + 40), 12), "01 00 00 00 0A 00 00 00 01 00 00 00");

    CArcNCtrl into;
    const auto read = ReadMemory(buffer, into);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetShape(), CArcNCtrl::kBracket);
    EXPECT_EQ(read->GetEndTick(), 480);
    EXPECT_EQ(read->GetEndXOffset(), 2.5);
    EXPECT_EQ(read->GetText(), QStringLiteral("5"));
    EXPECT_EQ(MemoryRecord(*read), buffer);
}

TEST_F(TupletMarks, CopiesTakeTheShapeThatTheBaseCopyLeaves) {
    const CArcNCtrl sample = SampleBracket();
    // The target starts with default values, so each field compared below must have come from the
    // copy.
    CArcNCtrl target;
    target.CopyFrom(sample);
    EXPECT_EQ(target.GetShape(), CArcNCtrl::kBracket);
    EXPECT_EQ(target.GetEndTick(), 480);
    EXPECT_EQ(target.GetEndXOffset(), 2.5);
    EXPECT_EQ(MemoryRecord(target), MemoryRecord(sample));

    CFreeNoteCtrl note(kOnTick, kNumberedRows, kToolStyle);
    note.SetTick(700);
    // After this the tick, 700, is later than the end tick, 480. A copy from another class does
    // not move the end along, so a caller that needs a valid span has to set it.
    target.CopyFrom(note);
    EXPECT_EQ(target.GetTick(), 700);
    EXPECT_EQ(target.GetEndTick(), 480) << "another class gives only the base part";
    EXPECT_EQ(target.GetShape(), CArcNCtrl::kBracket);
}

// ---- Free staff-note groups ----

StaffNoteRow StaffRow(const char* text, int duration, int chord, int noteHead, int stem) {
    // Fields not named here keep the row's defaults, accidental 2 and octave 3 among them, as the
    // layout test shows. The cell width of 12 and the base width of 18 can be found again there as
    // 0C and 12.
    StaffNoteRow row;
    row.text = QString::fromUtf8(text);
    row.duration = duration;
    row.chord = chord;
    row.noteHead = noteHead;
    row.stem = stem;
    row.cellWidth = 12;
    row.baseWidth = 18;
    return row;
}

CFreeStaffNoteCtrl SampleStaffGroup() {
    CFreeStaffNoteCtrl group(kOnTick, kStaffRows, 1, kToolStyle);
    // The rows go in at 0, 1 and 2 and push the starting C back to index 3, where it is deleted.
    group.InsertRow(0, StaffRow("E", 1, 0, 0, 1));
    group.InsertRow(1, StaffRow("分隔符", 0, 0, 0, 1));
    group.InsertRow(2, StaffRow("G", 1, 1, 2, 0));
    group.DeleteRow(3);
    group.SetTuplet(1);
    group.SetPlayBefore(1);
    group.SetShortGrace(1);
    // Stem direction and fixed key both start as 1, so 0 is chosen here: a flag lost on the way
    // would come back as 1.
    group.SetStemDirection(0);
    group.SetFixedKey(0);
    group.SetColor(0x000000FF);
    group.SetTick(240);
    return group;
}

using StaffNoteGroups = NoteSymbols;

TEST_F(StaffNoteGroups, StartAsOneSoundingQuarterC) {
    // The grace flavour comes from the constructor, so every starting value is checked with and
    // without it.
    for (int grace : {0, 1}) {
        CFreeStaffNoteCtrl group(kOnTick, kStaffRows, grace, kToolStyle);
        StaffNoteRow quarterC;
        quarterC.text = QStringLiteral("C");
        ExpectSameRows(group.GetRows(), std::vector<StaffNoteRow>{quarterC});
        EXPECT_EQ(group.GetGrace(), grace);
        EXPECT_EQ(group.GetSounds(), 1);
        EXPECT_EQ(group.GetFixedKey(), 1);
        EXPECT_EQ(group.GetStemDirection(), 1);
        EXPECT_EQ(group.GetKind(), kSymbolFreeStaffNote);
        EXPECT_EQ(group.GetCatalogueCode(), kCatalogueCode);
        EXPECT_EQ(group.GetColor(), 0u);
        EXPECT_EQ(group.SizeLimits().minWidth, 12);
        ExpectFont(group.GetTextFont(), "Notavera CHWJP4C", 18, 0);
        ExpectFont(group.GetAccidentalFont(), "Notavera Symbol", 16, 0);
        // The cast to a reference throws if the clone is of another class, so no null check is
        // needed. The clone lives until the end of the statement.
        EXPECT_EQ(dynamic_cast<CFreeStaffNoteCtrl&>(*group.Clone()).GetGrace(), grace) << "a clone keeps its flavour";
    }
    CFreeStaffNoteCtrl group(kOnTick, kNumberedRows, 0, kToolStyle);
    // Unlike a free note, the group hands its colour to the accidental font as well.
    group.SetColor(0x00ABCDEF);
    EXPECT_EQ(group.GetTextFont().GetTextColor(), 0x00ABCDEFu);
    EXPECT_EQ(group.GetAccidentalFont().GetTextColor(), 0x00ABCDEFu);
}

TEST_F(StaffNoteGroups, FileRecordRoundTripsRowsAndFlags) {
    const CFreeStaffNoteCtrl sample = SampleStaffGroup();
    const std::string bytes = FileRecord(sample, 1200);
    const auto read = ReadRecord<CFreeStaffNoteCtrl>(bytes, 1200);
    ExpectSameRows(read->GetRows(), sample.GetRows());
    // Checks that the separator text is stored as text and comes back whole.
    EXPECT_EQ(read->GetRows()[1].text, QStringLiteral("分隔符"));
    EXPECT_EQ(read->GetGrace(), 1);
    EXPECT_EQ(read->GetShortGrace(), 1);
    EXPECT_EQ(read->GetStemDirection(), 0);
    EXPECT_EQ(read->GetFixedKey(), 0);
    EXPECT_EQ(read->GetTuplet(), 1);
    EXPECT_EQ(read->GetPlayBefore(), 1);
    EXPECT_EQ(read->GetTick(), 240);
    ExpectFont(read->GetTextFont(), "Notavera CHWJP4C", 18, 0x000000FF);
    ExpectFont(read->GetAccidentalFont(), "Notavera Symbol", 16, 0x000000FF);
    EXPECT_EQ(FileRecord(*read, 1200), bytes);
}

TEST_F(StaffNoteGroups, FileRecordLayout) {
    const CFreeStaffNoteCtrl sample = SampleStaffGroup();
    // The rows stand straight after the six words and their count, without fonts in front of them
    // as in the free note's current record. Nine flag words end the record, and they are therefore
    // found by counting 36 bytes back from its end.
    const std::string bytes = FileRecord(sample, 1200);
    const std::size_t part = BasePartSize(sample, 1200);
    EXPECT_EQ(HexAt(bytes, part, 28),
              "01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 2A 00 00 00 03 00 00 00");
    // The first row: fifteen words (the stem flag and two reserved words after
    // the first twelve), then its text.
    EXPECT_EQ(HexAt(bytes, part + 28, 66),
              "02 00 00 00 03 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 12 00 00 00 "
              "00 00 00 00 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 01 00 00 00 "
              "00 00 00 00 02 00 00 00 45 00");
    // Nine flag words close the record: grace, short grace, a reserved word, stem
    // direction, four more reserved words around the fixed-key flag.
    EXPECT_EQ(HexAt(bytes, bytes.size() - 36, 36),
              "01 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF "
              "00 00 00 00 00 00 00 00");
}

TEST_F(StaffNoteGroups, CopiesStartTheUnreadRowWordsAfresh) {
    const CFreeStaffNoteCtrl sample = SampleStaffGroup();
    std::string bytes = FileRecord(sample, 1200);
    const std::size_t firstRow = BasePartSize(sample, 1200) + 28;
    // The words at indices 13 and 14 get values that a new row does not have. Only then can a word
    // that was kept be told from one that was started afresh.
    PatchWord(bytes, firstRow + 13 * 4, 7);
    PatchWord(bytes, firstRow + 14 * 4, 9);

    CFreeStaffNoteCtrl record;
    std::istringstream is(bytes, std::ios::binary);
    // Read into an existing object, the record keeps both values. ReadFromFile below hands out a
    // copy, and its rows have the values of a new row in these two words.
    record.ReadRecord(is, nvtest::InVersion(1200));
    EXPECT_EQ(record.GetRows()[0].reserved24, 7);
    EXPECT_EQ(record.GetRows()[0].reserved26, 9);

    const auto copy = ReadRecord<CFreeStaffNoteCtrl>(bytes, 1200);
    EXPECT_EQ(copy->GetRows()[0].reserved24, 1);
    EXPECT_EQ(copy->GetRows()[0].reserved26, 0);
    EXPECT_EQ(copy->GetRows()[0].stem, 1);
    EXPECT_EQ(copy->GetRows()[2].stem, 0) << "the stem flag is copied";
}

// A pasted group keeps every flag, the fixed-key flag among them, so that it
// sounds in the key its original did.
TEST_F(StaffNoteGroups, MemoryRecordKeepsEveryFlag) {
    const CFreeStaffNoteCtrl sample = SampleStaffGroup();
    const std::vector<std::uint8_t> buffer = MemoryRecord(sample);
    // Rows "E", "分隔符" and "G": fifteen words, a count and the code-page text.
    const int rows = (64 + 2) + (64 + 7) + (64 + 2);
    EXPECT_EQ(buffer.size(),
              static_cast<std::size_t>(sample.CSymbolBase::GetMemorySize(kClipboard) + 28 + rows + 2 * 116 + 36));

    CFreeStaffNoteCtrl into;
    const auto read = ReadMemory(buffer, into);
    ASSERT_NE(read, nullptr);
    ExpectSameRows(read->GetRows(), sample.GetRows());
    EXPECT_EQ(read->GetFixedKey(), 0);
    EXPECT_EQ(read->GetStemDirection(), 0);
    EXPECT_EQ(read->GetGrace(), 1);
    // Equal bytes also cover what is not asked for one by one above, such as the tuplet and
    // short-grace flags.
    EXPECT_EQ(MemoryRecord(*read), buffer);
}

// ---- Damaged row lists ----

struct Damage {
    const char* what;
    // Counted from the start of the whole record, base part included.
    std::size_t offset;
    std::int32_t value;
};

// Patches each damage into the record in turn: the read fails the stream
// without sizing anything by the damaged count, and keeps at most the rows stored.
template <class Symbol>
void ExpectDamagedRowsFail(const std::string& bytes, std::initializer_list<Damage> damages) {
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Each damage is put into a fresh copy, so the cases do not add up.
        std::string damaged = bytes;
        PatchWord(damaged, damage.offset, damage.value);
        std::istringstream is(damaged, std::ios::binary);
        const auto symbol = Symbol::ReadFromFile(is, nvtest::InVersion(1200));
        // The file reader reports damage through the stream and still returns a symbol, so callers
        // must look at the stream before they use it.
        EXPECT_TRUE(is.fail());
        // The records given to this function hold a single row. A larger list would mean that the
        // damaged count had been believed.
        EXPECT_LE(symbol->GetRows().size(), 1u);
    }
}

TEST_F(NoteSymbols, DamagedRowListsFailTheStream) {
    const CFreeNoteCtrl note(kOnTick, kNumberedRows, kToolStyle);
    // The free note's row count follows six words and both fonts; a row is nine words and its text.
    const std::size_t noteCount = BasePartSize(note, 1200) + 24 + 2 * 116;
    ExpectDamagedRowsFail<CFreeNoteCtrl>(FileRecord(note, 1200),
                                         {{"count beyond the stream", noteCount, 0x7FFFFFFF},
                                          {"negative count", noteCount, -1},
                                          {"one row more than stored", noteCount, 2},
                                          {"text beyond the stream", noteCount + 4 + 36, 0x10000000}});

    const CFreeStaffNoteCtrl group(kOnTick, kNumberedRows, 0, kToolStyle);
    // The staff-note group's row count follows six words; a row is fifteen words and its text.
    const std::size_t groupCount = BasePartSize(group, 1200) + 24;
    ExpectDamagedRowsFail<CFreeStaffNoteCtrl>(FileRecord(group, 1200),
                                              {{"count beyond the stream", groupCount, 0x7FFFFFFF},
                                               {"negative count", groupCount, -1},
                                               {"text beyond the stream", groupCount + 4 + 60, 0x10000000}});
}

// ---- Grace-note ornaments ----

COrnamentCtrls SampleOrnament() {
    COrnamentCtrls ornament(kOnTick, kNumberedRows, kToolStyle);
    ornament.SetNoteValue(COrnamentCtrls::kThirtySecond);
    // The duration code given here, 1, does not last: the thirty-second note value set before
    // makes it 0. Entry 2 is left alone, so the sample also holds an unused entry with starting
    // values.
    ornament.SetEntry(0, GraceNoteEntry{0, 2, 3, 1, 0});
    ornament.SetEntry(1, GraceNoteEntry{2, 3, 6, 1, 1});
    ornament.SetEntry(3, GraceNoteEntry{4, 1, 0, 1, 1});
    ornament.SetSide(COrnamentCtrls::kBack);
    ornament.SetColor(0x00FF0000);
    ornament.SetSounds(1);
    return ornament;
}

using Ornaments = NoteSymbols;

TEST_F(Ornaments, StartWithOneSixteenthGraceNoteInFront) {
    COrnamentCtrls ornament(kOnTick, kNumberedRows, kToolStyle);
    EXPECT_EQ(ornament.GetKind(), kSymbolOrnament);
    EXPECT_EQ(ornament.GetGlyphCode(), kCatalogueCode);
    EXPECT_EQ(ornament.GetSide(), COrnamentCtrls::kFront);
    EXPECT_EQ(ornament.GetNoteValue(), COrnamentCtrls::kSixteenth);
    // The five values are step, accidental, octave, duration code and whether the entry is used.
    // At the start only entry 0 is used.
    EXPECT_EQ(ornament.GetEntry(0), (GraceNoteEntry{0, 2, 3, 1, 1}));
    for (int i = 1; i < COrnamentCtrls::kEntryCount; ++i)
        EXPECT_EQ(ornament.GetEntry(i), (GraceNoteEntry{0, 2, 3, 1, 0})) << i;
    // Reading past the last entry throws and does not return a blank one.
    EXPECT_THROW(ornament.GetEntry(4), std::out_of_range);
    EXPECT_EQ(ornament.GetColor(), 0u);
    EXPECT_EQ(ornament.SizeLimits().minWidth, 12);
    ExpectFont(ornament.GetDigitFont(), "Notavera Num3", 14, 0);
    ExpectFont(ornament.GetOrnamentFont(), "Notavera Symbol", 15, 0);
}

TEST_F(Ornaments, DurationCodesFollowTheNoteValue) {
    struct Case {
        std::int32_t noteValue;
        std::int32_t code;
    };
    // The unknown note value 7 gives the code of a sixteenth.
    for (const Case& c : {Case{COrnamentCtrls::kEighth, 2}, Case{COrnamentCtrls::kSixteenth, 1},
                          Case{COrnamentCtrls::kThirtySecond, 0}, Case{7, 1}}) {
        COrnamentCtrls ornament(kOnTick, kNumberedRows, kToolStyle);
        ornament.SetNoteValue(c.noteValue);
        // The entry asks for code 3 and gets that of the note value, so callers cannot give one
        // grace note a length of its own. The loop shows that unused entries follow as well.
        ornament.SetEntry(2, GraceNoteEntry{5, 2, 3, 3, 1});
        for (int i = 0; i < COrnamentCtrls::kEntryCount; ++i)
            EXPECT_EQ(ornament.GetEntry(i).durationCode, c.code) << c.noteValue << " entry " << i;
    }
}

TEST_F(Ornaments, FileRecordLayoutAndRoundTrip) {
    const COrnamentCtrls sample = SampleOrnament();
    const std::string bytes = FileRecord(sample, 1200);
    const std::size_t part = BasePartSize(sample, 1200);
    EXPECT_EQ(HexAt(bytes, part + 20, 4), "2A 00 00 00");
    // Four stored words a grace note: step, accidental, octave, used.
    EXPECT_EQ(HexAt(bytes, part + 40, 16), "02 00 00 00 03 00 00 00 06 00 00 00 01 00 00 00");
    // Four entries of 16 bytes end at 88. Two words for the side and the note value follow, and
    // the first font starts at 96.
    EXPECT_EQ(HexAt(bytes, part + 88, 12), std::string("01 00 00 00 02 00 00 00 ") + kFontStart);

    // Read back, the grace notes sound as thirty-seconds again.
    const auto read = ReadRecord<COrnamentCtrls>(bytes, 1200);
    EXPECT_EQ(read->IsEqual(sample), 1);
    // The sample was given code 1 for this entry. The 0 read back is worked out from the stored
    // note value.
    EXPECT_EQ(read->GetEntry(3), (GraceNoteEntry{4, 1, 0, 0, 1}));
    ExpectFont(read->GetDigitFont(), "Notavera Num3", 14, 0x00FF0000);
    EXPECT_EQ(FileRecord(*read, 1200), bytes);
}

TEST_F(Ornaments, MemoryRecordRoundTripsAndHasItsSize) {
    const COrnamentCtrls sample = SampleOrnament();
    const std::vector<std::uint8_t> buffer = MemoryRecord(sample);
    // The 96 bytes are 24 before the entries, 64 for the four entries and 8 for side and note
    // value. The two fonts follow.
    EXPECT_EQ(buffer.size(), static_cast<std::size_t>(sample.CSymbolBase::GetMemorySize(kClipboard) + 96 + 2 * 116));
    COrnamentCtrls into;
    const auto read = ReadMemory(buffer, into);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->IsEqual(sample), 1);
    EXPECT_EQ(read->GetEntry(1).durationCode, 0);
    EXPECT_EQ(MemoryRecord(*read), buffer);
}

TEST_F(Ornaments, EqualityLooksAtGraceNotesSideAndNoteValue) {
    const COrnamentCtrls sample = SampleOrnament();
    const std::unique_ptr<CSymbolBase> clone = sample.Clone();
    // Called through a base pointer, so it is the comparison of the ornament class that answers.
    EXPECT_EQ(clone->IsEqual(sample), 1);
    EXPECT_EQ(FileRecord(*clone, 1200), FileRecord(sample, 1200)) << "a clone copies every stored field";

    struct Case {
        const char* what;
        std::function<void(COrnamentCtrls&)> change;
    };
    const Case cases[] = {
        {"step", [](COrnamentCtrls& o) { o.SetEntry(1, GraceNoteEntry{3, 3, 6, 0, 1}); }},
        {"used", [](COrnamentCtrls& o) { o.SetEntry(2, GraceNoteEntry{0, 2, 3, 0, 1}); }},
        {"side", [](COrnamentCtrls& o) { o.SetSide(COrnamentCtrls::kFront); }},
        {"note value", [](COrnamentCtrls& o) { o.SetNoteValue(COrnamentCtrls::kEighth); }},
        {"tick", [](COrnamentCtrls& o) { o.SetTick(5); }},
    };
    for (const Case& c : cases) {
        // A new sample for each case, so that exactly one difference is tested at a time. The tick
        // case shows that equal grace notes at another place in the song do not count as equal.
        COrnamentCtrls changed = SampleOrnament();
        c.change(changed);
        EXPECT_EQ(changed.IsEqual(sample), 0) << c.what;
    }
    // Comparing with another class is allowed and gives 0.
    EXPECT_EQ(sample.IsEqual(CFreeNoteCtrl()), 0) << "another class";
}

} // namespace
