/*
 * Checks the text symbols, namely labels, key markings, time signatures and tempo marks, through
 * their defaults, file records, clipboard records, clones and copies. A table with a maker and a
 * reader for each class drives the tests common to all four, and Dressed supplies symbols with
 * altered fields, so that a lost value shows up as a different byte. File records are mostly
 * judged by cutting off the base part and comparing the remaining class part. Clipboard records
 * are separate and narrower: a time signature's numbers and title flag go to the file but not to
 * the clipboard. The tests share nothing but constant data and can run in any order.
 */
#include "symbols/KeyCtrl.h"
#include "symbols/LabelCtrl.h"
#include "symbols/MeterCtrl.h"
#include "symbols/TempoCtrl.h"

#include "platform/TextError.h"
#include "tests/support/Bytes.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nvtest::ExpectFont;
using nvtest::FileRecord;
using nvtest::FontRecord;
using nvtest::Input;
using nvtest::TextRecord;
using nvtest::ToHex;
using nvtest::Written;

// Records of the current version, and the clipboard's.
const midi::FileContext kCurrent;

// What the file record holds after the base part.
std::string TextClassPart(const CSymbolBase& symbol) {
    // The base part comes first in a record, so its length is where the class part starts. It is
    // measured by writing the base of the same symbol through a qualified, non-virtual call, which
    // keeps the cut right whatever texts the base holds.
    return FileRecord(symbol).substr(
        Written([&](std::ostream& os) { symbol.CSymbolBase::WriteToFile(os, kCurrent); }).size());
}

std::vector<std::uint8_t> TextMemoryRecord(const CSymbolBase& symbol) {
    // GetMemorySize is an upper limit and not always the exact length: a vertical label can ask
    // for 4 bytes more than it writes. The buffer is cut to the count WriteToMemory returns, so
    // comparisons do not see the unused end.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(symbol.GetMemorySize(kCurrent)));
    buffer.resize(static_cast<std::size_t>(symbol.WriteToMemory(buffer, kCurrent)));
    return buffer;
}

// One symbol of every class, each with its class reader.
struct Kind {
    const char* what;
    std::function<std::unique_ptr<CTextSymbol>()> make;
    std::function<std::unique_ptr<CSymbolBase>(std::istream&, const midi::FileContext&)> read;
};

// The classes' ReadFromFile functions return pointers to their own types. This wrapper turns them
// into a base pointer, which gives all four the one signature the table needs.
template <class T>
std::unique_ptr<CSymbolBase> ReadClass(std::istream& is, const midi::FileContext& context) {
    return T::ReadFromFile(is, context);
}

// The order counts: tests below pick entries by index, with 0 the label, 1 the key, 2 the meter
// and 3 the tempo mark.
const Kind kTextKinds[] = {
    {"label", [] { return std::make_unique<CLabelCtrl>(); }, ReadClass<CLabelCtrl>},
    {"key", [] { return std::make_unique<CKeyCtrl>(); }, ReadClass<CKeyCtrl>},
    {"meter", [] { return std::make_unique<CMeterCtrl>(); }, ReadClass<CMeterCtrl>},
    {"tempo", [] { return std::make_unique<CTempoCtrl>(); }, ReadClass<CTempoCtrl>},
};

// A symbol whose stored fields all differ from the defaults.
std::unique_ptr<CTextSymbol> Dressed(const Kind& kind) {
    std::unique_ptr<CTextSymbol> symbol = kind.make();
    symbol->SetTick(960);
    symbol->SetXOffset(1.5);
    symbol->SetYOffset(-4.0);
    symbol->SetExtent(40.0, 22.0);
    // The rectangle agrees with the extent set above: 50 - 10 = 40 wide and 42 - 20 = 22 high.
    symbol->SetPageRect({10, 20, 50, 42});
    symbol->SetPrintable(0);
    symbol->SetReservedWord2(3);
    symbol->SetExtraText(QStringLiteral("extra"));
    symbol->SetFont(MakePlainFont(QStringLiteral("楷体"), 20, 0.5f));
    // Comes after SetFont because the colour is also put into the font the symbol holds at that
    // moment.
    symbol->SetColor(0x0000FF00);
    // Fields that belong to a single class need its own type. The key marking and the tempo mark
    // match neither cast and keep just the shared changes.
    if (auto* label = dynamic_cast<CLabelCtrl*>(symbol.get()))
        label->SetLabelText(QStringLiteral("Hello 你好"));
    if (auto* meter = dynamic_cast<CMeterCtrl*>(symbol.get())) {
        meter->SetMeter(6, 8);
        meter->SetTitleFlag(1);
    }
    return symbol;
}

class TextSymbols : public ::testing::Test {
protected:
};

TEST_F(TextSymbols, NewSymbolsTakeTheirClassDefaults) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CTextSymbol>()> make;
        // A key marking reports kSymbolLabel just as a label does, so the kind alone cannot tell
        // the two apart; the name, "Key" or "Label", can.
        SymbolKind kind;
        const char* name;
        std::int32_t pageRole;
        std::int32_t placement;
        int minWidth, minHeight;
        const char* text;
        nvtest::FontLooks font;
    };
    const Case cases[] = {
        {"label", [] { return std::make_unique<CLabelCtrl>(); }, kSymbolLabel, "Label", kOnTick, kNumberedRows, 12, 18,
         "TEXT ", {"宋体", 18, 1.0f}},
        {"page label", [] { return std::make_unique<CLabelCtrl>(kOnPage, kNoRow); }, kSymbolLabel, "Label", kOnPage,
         kNoRow, 12, 18, "TEXT ", {"宋体", 18, 1.0f}},
        {"key", [] { return std::make_unique<CKeyCtrl>(); }, kSymbolLabel, "Key", kKeyItem, kNoRow, 36, 20, "1=C",
         {"Notavera CHWJP4C", 18, 0.8f}},
        {"painter's key", [] { return std::make_unique<CKeyCtrl>(99, 24, 0.5f, kStaffRows); }, kSymbolLabel, "Key",
         kKeyItem, kStaffRows, 36, 20, "1=C", {"Notavera CHWJP4C", 24, 0.5f}},
        {"meter", [] { return std::make_unique<CMeterCtrl>(); }, kSymbolMeter, "Meter", kMeterItem, kNoRow, 36, 20, "4",
         {"Notavera Staff", 59, 0.8f}},
        {"catalogue meter", [] { return std::make_unique<CMeterCtrl>(1, 10, 1.0f, kNumberedRows); }, kSymbolMeter,
         "Meter", kMeterItem, kNumberedRows, 36, 20, "4", {"Notavera Staff", 33, 1.0f}},
        {"tempo", [] { return std::make_unique<CTempoCtrl>(); }, kSymbolTempo, "Tempo", kOnTick, kNumberedRows, 36, 20,
         "120 ", {"宋体", 16, 1.0f}},
    };
    // Some constructor arguments do not come back as given. The painter's key passes 99 first and
    // still has the role kKeyItem, and the catalogue meter passes a size of 10 and gets a font
    // height of 33.
    for (const Case& c : cases) {
        const std::unique_ptr<CTextSymbol> symbol = c.make();
        EXPECT_EQ(symbol->GetKind(), c.kind) << c.what;
        EXPECT_EQ(symbol->GetName(), QString::fromUtf8(c.name)) << c.what;
        EXPECT_EQ(symbol->GetPageRole(), c.pageRole) << c.what;
        EXPECT_EQ(symbol->GetPlacement(), c.placement) << c.what;
        EXPECT_EQ(symbol->SizeLimits().minWidth, c.minWidth) << c.what;
        EXPECT_EQ(symbol->SizeLimits().minHeight, c.minHeight) << c.what;
        EXPECT_EQ(symbol->GetText(), QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(symbol->GetColor(), 0u) << c.what;
        EXPECT_EQ(symbol->GetFont().GetTextColor(), 0u) << c.what;
        EXPECT_EQ(symbol->IsResizable(), 0) << c.what;
        ExpectFont(symbol->GetFont(), c.font, c.what);
    }
}

TEST_F(TextSymbols, ClassFieldsStartAtTheirDefaults) {
    EXPECT_EQ(CLabelCtrl().GetFaceName(), QStringLiteral("宋体"));

    const CMeterCtrl meter;
    EXPECT_EQ(meter.GetNumerator(), 4);
    EXPECT_EQ(meter.GetDenominator(), 4);
    EXPECT_EQ(meter.GetTitleFlag(), 0);
    // The face text is a string of its own beside the font: a new meter's font has the face
    // Notavera Staff, while this text names another.
    EXPECT_EQ(meter.GetFaceText(), QStringLiteral("Notavera CHWJP4C"));

    ExpectFont(CTempoCtrl().GetSignFont(), {"Notavera Symbol", 28, 1.0f}, "sign font");
}

TEST_F(TextSymbols, ColourIsAlsoTheTextColour) {
    for (const Kind& kind : kTextKinds) {
        const std::unique_ptr<CTextSymbol> symbol = kind.make();
        // SetColor must reach both places, the symbol's own field and its font's text colour,
        // since each is read by its own getter.
        symbol->SetColor(0x000000FF);
        EXPECT_EQ(symbol->GetColor(), 0x000000FFu) << kind.what;
        EXPECT_EQ(symbol->GetFont().GetTextColor(), 0x000000FFu) << kind.what;
    }
}

TEST_F(TextSymbols, LabelFontBringsItsFaceName) {
    CLabelCtrl label;
    // SetFont overwrites the label's face name with the new font's face. SetFaceName, used further
    // down, changes the name and leaves the font as it is, which is how the two come to differ.
    label.SetFont(MakePlainFont(QStringLiteral("黑体"), 21, 1.0f));
    EXPECT_EQ(label.GetFaceName(), QStringLiteral("黑体"));
    EXPECT_EQ(label.GetFont().GetDescription().height, 21);

    // The file keeps the font's face as the face name; the clipboard record
    // keeps the name as it was set.
    label.SetFaceName(QStringLiteral("Other"));
    std::istringstream is = Input(FileRecord(label));
    EXPECT_EQ(CLabelCtrl::ReadFromFile(is, kCurrent)->GetFaceName(), QStringLiteral("黑体"));
    CLabelCtrl target;
    int bytesRead = 0;
    // The returned copy is dropped here, because ReadFromMemory also fills the object it is called
    // on.
    target.ReadFromMemory(TextMemoryRecord(label), bytesRead, kCurrent);
    EXPECT_EQ(target.GetFaceName(), QStringLiteral("Other"));
}

// Negative numbers count flats and positive ones sharps: -7 is C flat, -1 is F, 6 is F sharp.
// Anything outside -7 to 7 falls back to plain C.
TEST_F(TextSymbols, KeyNamesAlongTheCircleOfFifths) {
    struct Case {
        int key;
        const char* accidental;
        const char* letter;
    };
    const Case cases[] = {{-7, "b", "C"}, {-6, "b", "G"}, {-5, "b", "D"}, {-4, "b", "A"}, {-3, "b", "E"},
                          {-2, "b", "B"}, {-1, "", "F"},  {0, "", "C"},   {1, "", "G"},   {2, "", "D"},
                          {3, "", "A"},   {4, "", "E"},   {5, "", "B"},   {6, "#", "F"},  {7, "#", "C"},
                          {8, "", "C"},   {-8, "", "C"},  {100, "", "C"}};
    for (const Case& c : cases) {
        // Starts with a letter in it to prove that the function clears the accidental for keys
        // without one instead of leaving the caller's text.
        QString accidental = QStringLiteral("x");
        QString letter;
        const int result = CKeyCtrl::GetKeyName(c.key, accidental, letter);
        EXPECT_EQ(accidental, QString::fromUtf8(c.accidental)) << c.key;
        EXPECT_EQ(letter, QString::fromUtf8(c.letter)) << c.key;
        // The return value is the length of the name in characters: 1 for a bare letter, 2 with an
        // accidental.
        EXPECT_EQ(result, accidental.isEmpty() ? 1 : 2) << c.key;
    }
}

TEST_F(TextSymbols, FileRecordClassParts) {
    CMeterCtrl meter;
    meter.SetMeter(6, 8);
    meter.SetTitleFlag(1);
    const std::string meterPart = TextClassPart(meter);
    // Three 32-bit words, low byte first, stand before the font: the title flag 1, then 6 and 8.
    // The text at the end of the record is still "4", so SetMeter does not rewrite it.
    EXPECT_EQ(ToHex(meterPart.substr(0, 12)), "01 00 00 00 06 00 00 00 08 00 00 00");
    EXPECT_EQ(meterPart.substr(12), FontRecord(meter.GetFont()) + TextRecord(QStringLiteral("Notavera CHWJP4C")) +
                                        TextRecord(QStringLiteral("4")));

    const CKeyCtrl key;
    // The key marking writes an empty text where the label has its face name, which keeps font,
    // leading text and text in the same order in all the classes.
    EXPECT_EQ(TextClassPart(key), FontRecord(key.GetFont()) + TextRecord({}) + TextRecord(QStringLiteral("1=C")));

    // The sign font is not stored.
    const CTempoCtrl tempo;
    EXPECT_EQ(TextClassPart(tempo), FontRecord(tempo.GetFont()) + TextRecord({}) + TextRecord(QStringLiteral("120 ")));

    const CLabelCtrl label;
    EXPECT_EQ(TextClassPart(label),
              FontRecord(label.GetFont()) + TextRecord(QStringLiteral("宋体")) + TextRecord(QStringLiteral("TEXT ")));
    // The length word counts the closing zero: "TEXT " has 5 characters, so 6 is stored, and 4 + 6
    // gives the 10 bytes taken from the end.
    EXPECT_EQ(ToHex(TextClassPart(label).substr(TextClassPart(label).size() - 10)), "06 00 00 00 54 45 58 54 20 00");
}

// The length word is 3 for "AB" in both forms, since it counts units and not bytes: two characters
// and a zero take 3 bytes in the code page and 6 when wide. A reader therefore has to work out the
// form from the font and the version. Batang is wide even when horizontal, the other face when
// vertical, and from 949 down both are in the code page.
TEST_F(TextSymbols, LabelTextIsWideWhereTheFontAndTheVersionAllow) {
    struct Case {
        int version;
        const char* face;
        std::int32_t vertical;
        const char* textRecord;
    };
    const char* const kWide = "03 00 00 00 41 00 42 00 00 00";
    const char* const kCodePage = "03 00 00 00 41 42 00";
    const Case cases[] = {
        {1200, "宋体", 0, kCodePage}, {1200, "Batang", 0, kWide}, {1200, "宋体", 1, kWide}, {960, "宋体", 1, kWide},
        {950, "宋体", 1, kWide},
        // Readers of older files take every text in the code-page form, so the
        // label writes it that way.
        {949, "宋体", 1, kCodePage},  {860, "Batang", 1, kCodePage},
    };
    for (const Case& c : cases) {
        const midi::FileContext context = nvtest::InVersion(c.version);
        CLabelCtrl label;
        CScoreFont font = MakePlainFont(QString::fromUtf8(c.face), 18, 1.0f);
        font.SetVertical(c.vertical);
        label.SetFont(font);
        label.SetLabelText(QStringLiteral("AB"));
        const std::string record = FileRecord(label, context);
        const std::string tail = record.substr(record.size() - nvtest::Hex(c.textRecord).size());
        EXPECT_EQ(ToHex(tail), c.textRecord) << c.version << " " << c.face << " " << c.vertical;

        // A second record follows directly. If the reader took the wrong form for the first text,
        // it would stop at the wrong byte and the second label would not come out as "TEXT ".
        std::istringstream is = Input(record + FileRecord(CLabelCtrl(), context));
        const std::unique_ptr<CLabelCtrl> read = CLabelCtrl::ReadFromFile(is, context);
        EXPECT_EQ(read->GetLabelText(), QStringLiteral("AB")) << c.version;
        EXPECT_EQ(read->GetFont().IsVertical(), c.vertical) << c.version;
        EXPECT_EQ(CLabelCtrl::ReadFromFile(is, context)->GetLabelText(), QStringLiteral("TEXT "))
            << "next record, " << c.version;
        EXPECT_TRUE(is) << c.version;
    }
}

// The check is that a record read and written again in the same version gives the same bytes. A
// field that an older version does not store is absent from both records and cannot make the test
// fail.
TEST_F(TextSymbols, FileRecordsRoundTripInEveryFormatVersion) {
    for (int version : {1200, 990, 989, 905, 904, 860}) {
        const midi::FileContext context = nvtest::InVersion(version);
        for (const Kind& kind : kTextKinds) {
            const std::string record = FileRecord(*Dressed(kind), context);
            std::istringstream is = Input(record);
            const std::unique_ptr<CSymbolBase> read = kind.read(is, context);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(FileRecord(*read, context), record) << kind.what << " " << version;
            EXPECT_TRUE(is) << kind.what << " " << version;
        }
    }
}

TEST_F(TextSymbols, ReadersReturnTheRecordInAFreshSymbol) {
    CMeterCtrl written;
    written.SetMeter(3, 8);
    written.SetTitleFlag(1);
    // Set to a value other than 0, so the check at the end shows that the reader's symbol starts
    // with its own and not the writer's.
    written.SetClassValue(7);
    std::istringstream is = Input(FileRecord(written));
    const std::unique_ptr<CMeterCtrl> meter = CMeterCtrl::ReadFromFile(is, kCurrent);
    EXPECT_EQ(meter->GetNumerator(), 3);
    EXPECT_EQ(meter->GetDenominator(), 8);
    EXPECT_EQ(meter->GetTitleFlag(), 1);
    EXPECT_EQ(meter->GetClassValue(), 0) << "the class value is not copied";
}

TEST_F(TextSymbols, LeadingTextsOfReadRecords) {
    // A record with a leading text of its own: the time signature keeps it as
    // its face text, the key marking and tempo mark drop their reserved text,
    // and the label takes its font's face instead.
    struct Case {
        // A reference into the constant table, which outlives the test, so the entry and its
        // functions are not copied.
        const Kind& kind;
        const char* keptLead;
    };
    const Case cases[] = {{kTextKinds[0], "宋体"}, {kTextKinds[1], ""}, {kTextKinds[2], "Own face"}, {kTextKinds[3], ""}};
    for (const Case& c : cases) {
        const std::unique_ptr<CTextSymbol> symbol = c.kind.make();
        const std::string ownPart = TextClassPart(*symbol);
        const std::string fontRecord = FontRecord(symbol->GetFont());
        // Class words before the font stay as written.
        const std::string words = ownPart.substr(0, ownPart.find(fontRecord));
        const std::string base = Written([&](std::ostream& os) { symbol->CSymbolBase::WriteToFile(os, kCurrent); });
        // The record is put together by hand because the classes do not all write a leading text
        // that differs from their default. Writing the result again then shows what the reader
        // kept of it.
        std::istringstream is =
            Input(base + words + fontRecord + TextRecord(QStringLiteral("Own face")) + TextRecord(QStringLiteral("T")));
        const std::unique_ptr<CSymbolBase> read = c.kind.read(is, kCurrent);
        EXPECT_EQ(TextClassPart(*read),
                  words + fontRecord + TextRecord(QString::fromUtf8(c.keptLead)) + TextRecord(QStringLiteral("T")))
            << c.kind.what;
    }
}

// Reading returns a new symbol and also changes the one it was called on, so both must give the
// original bytes. Values missing from the clipboard record, such as the meter's numbers, cannot be
// noticed here and have a test of their own below.
TEST_F(TextSymbols, MemoryRecordsRoundTrip) {
    for (const Kind& kind : kTextKinds) {
        const std::unique_ptr<CTextSymbol> symbol = Dressed(kind);
        const std::vector<std::uint8_t> record = TextMemoryRecord(*symbol);
        EXPECT_EQ(static_cast<int>(record.size()), symbol->GetMemorySize(kCurrent)) << kind.what;

        const std::unique_ptr<CTextSymbol> target = kind.make();
        int bytesRead = 0;
        const std::unique_ptr<CSymbolBase> copy = target->ReadFromMemory(record, bytesRead, kCurrent);
        EXPECT_EQ(bytesRead, static_cast<int>(record.size())) << kind.what;
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), target.get());
        EXPECT_EQ(TextMemoryRecord(*copy), record) << kind.what;
        EXPECT_EQ(TextMemoryRecord(*target), record) << kind.what;
    }
}

TEST_F(TextSymbols, MemoryRecordLayout) {
    const std::unique_ptr<CTextSymbol> meter = Dressed(kTextKinds[2]);
    // A generous working buffer for the base part; the next line cuts it to the bytes actually
    // written.
    std::vector<std::uint8_t> base(512);
    base.resize(static_cast<std::size_t>(meter->CSymbolBase::WriteToMemory(base, kCurrent)));
    std::vector<std::uint8_t> font(CScoreFont::kBufferSize);
    int offset = 0;
    meter->GetFont().WriteToBuffer(font, offset);

    // Font, face text and text, without the title flag and the meter.
    std::vector<std::uint8_t> expected = base;
    expected.insert(expected.end(), font.begin(), font.end());
    for (const std::string& text : {TextRecord(QStringLiteral("Notavera CHWJP4C")), TextRecord(QStringLiteral("4"))})
        expected.insert(expected.end(), text.begin(), text.end());
    // The dressed meter has 6/8 and its title flag set, so the exact match proves that neither
    // gets into the clipboard record.
    EXPECT_EQ(TextMemoryRecord(*meter), expected);
}

// The copy is taken from the target once the record is in, so values the record lacks come from
// the target: 3/4 and a flag of 0, not the source's 6/8 and 1.
TEST_F(TextSymbols, MeterFromTheClipboardKeepsItsOwnMeter) {
    CMeterCtrl source;
    source.SetMeter(6, 8);
    source.SetTitleFlag(1);
    CMeterCtrl target;
    target.SetMeter(3, 4);
    int bytesRead = 0;
    const std::unique_ptr<CSymbolBase> copy = target.ReadFromMemory(TextMemoryRecord(source), bytesRead, kCurrent);
    const auto* meter = dynamic_cast<const CMeterCtrl*>(copy.get());
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->GetNumerator(), 3);
    EXPECT_EQ(meter->GetDenominator(), 4);
    EXPECT_EQ(meter->GetTitleFlag(), 0);
}

TEST_F(TextSymbols, VerticalLabelKeepsAWideTextInTheClipboard) {
    struct Case {
        const char* text;
        std::int32_t vertical;
        const char* textRecord;
        // How far GetMemorySize exceeds the bytes written. "AB" upright needs (2 + 1) * 2 = 6
        // bytes, which doubling the code-page length gives exactly. In the last case doubling
        // gives (1 + 1) * 2 = 4, too little for 6 bytes of wide text, so the size must not rest on
        // doubling alone.
        int unusedBytes;
    };
    const Case cases[] = {
        {"AB", 0, "03 00 00 00 41 42 00", 0},
        {"AB", 1, "03 00 00 00 41 00 42 00 00 00", 0},
        // The size counts the code-page length twice: 5 bytes of "宋体" for 6 wide ones.
        {"宋体", 1, "03 00 00 00 8B 5B 53 4F 00 00", 4},
        // One code-page byte stands for a character that takes two wide units;
        // the size still holds the whole record.
        {"\xF0\x9F\x8E\xB5", 1, "03 00 00 00 3C D8 B5 DF 00 00", 0},
    };
    for (const Case& c : cases) {
        CLabelCtrl label;
        // GetFont hands out the label's own font here, so the change takes effect without a
        // SetFont, and the face name stays as it was.
        label.GetFont().SetVertical(c.vertical);
        label.SetLabelText(QString::fromUtf8(c.text));
        const std::vector<std::uint8_t> record = TextMemoryRecord(label);
        EXPECT_EQ(label.GetMemorySize(kCurrent), static_cast<int>(record.size()) + c.unusedBytes) << c.text;
        const std::size_t tail = nvtest::Hex(c.textRecord).size();
        EXPECT_EQ(ToHex(std::vector<std::uint8_t>(record.end() - static_cast<std::ptrdiff_t>(tail), record.end())),
                  c.textRecord)
            << c.text;

        CLabelCtrl target;
        int bytesRead = 0;
        target.ReadFromMemory(record, bytesRead, kCurrent);
        EXPECT_EQ(target.GetLabelText(), QString::fromUtf8(c.text));
    }
}

TEST_F(TextSymbols, ShortClipboardRecordLeavesTheClassPartAlone) {
    CLabelCtrl source;
    source.SetLabelText(QStringLiteral("New text"));
    source.SetFont(MakePlainFont(QStringLiteral("黑体"), 30, 1.0f));
    std::vector<std::uint8_t> record = TextMemoryRecord(source);
    // The cut falls inside the text at the very end, so the font in front of it is complete. It
    // still must not be taken over: the record has to be found whole before any class field
    // changes.
    record.resize(record.size() - 3);

    CLabelCtrl target;
    int bytesRead = -1;
    EXPECT_THROW(target.ReadFromMemory(record, bytesRead, kCurrent), platform::CTextError);
    // The caller's count also keeps its old value when the read throws.
    EXPECT_EQ(bytesRead, -1);
    EXPECT_EQ(target.GetLabelText(), QStringLiteral("TEXT "));
    // 18 is the default height; 30 would mean that the font had been stored before the text was
    // found too short.
    EXPECT_EQ(target.GetFont().GetDescription().height, 18);
}

TEST_F(TextSymbols, ClonesCopyEverythingStoredButTheClassValue) {
    for (const Kind& kind : kTextKinds) {
        const std::unique_ptr<CTextSymbol> symbol = Dressed(kind);
        symbol->SetOwnMark(true);
        const std::unique_ptr<CSymbolBase> clone = symbol->Clone();
        // References to the base let typeid look up the real class of each object, so a clone cut
        // down to a parent class would be caught.
        const CSymbolBase& copied = *clone;
        const CSymbolBase& original = *symbol;
        EXPECT_EQ(typeid(copied), typeid(original)) << kind.what;
        EXPECT_EQ(FileRecord(*clone), FileRecord(*symbol)) << kind.what;
        EXPECT_TRUE(clone->HasOwnMark()) << kind.what;

        symbol->SetClassValue(9);
        // Set after the first clone and checked on a new one: the value belongs to the one object
        // and starts at 0 in a clone.
        EXPECT_EQ(symbol->Clone()->GetClassValue(), 0) << kind.what;
    }
}

TEST_F(TextSymbols, CopyFromAnotherClassTakesOnlyTheBase) {
    for (const Kind& target : kTextKinds) {
        for (const Kind& source : kTextKinds) {
            // Pairs of the same class are left out, since this test is about what crosses between
            // different classes.
            if (&target == &source)
                continue;
            const std::string what = std::string(target.what) + " from " + source.what;
            const std::unique_ptr<CTextSymbol> copy = target.make();
            const std::unique_ptr<CTextSymbol> other = Dressed(source);
            copy->CopyFrom(*other);
            EXPECT_EQ(copy->GetTick(), 960) << what;
            // The name travels with the base, so a label that copies from a key marking is then
            // called "Key" although it remains a label.
            EXPECT_EQ(copy->GetName(), other->GetName()) << what;
            // The font takes the copied colour as its text colour; nothing else
            // of the class part moves.
            const std::unique_ptr<CTextSymbol> fresh = target.make();
            // The expected class part comes from a new symbol given nothing but the source's
            // colour, which isolates the one change that reaches the font by way of the base.
            fresh->SetColor(other->GetColor());
            EXPECT_EQ(TextClassPart(*copy), TextClassPart(*fresh)) << what;
        }
    }
}

} // namespace
