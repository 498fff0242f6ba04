/*
 * Tests how the shape and glyph symbol classes store themselves in file and clipboard records,
 * copy themselves and set up new objects. AllClasses supplies a filled sample per class with its
 * reader and a default-made object, and the general tests loop over that list. They compare
 * records as hex text, so a field that a reader drops shows up when the object is written again.
 * ClassPart cuts the base's bytes off the front of a record, which lets the layout tests spell out
 * a class's own fields and feed hand-made bytes back through ReadWhole.
 */
#include "symbols/BarLineCtrls.h"
#include "symbols/GraphCtrls.h"
#include "symbols/LineCtrl.h"
#include "symbols/MultBarCtrl.h"
#include "symbols/PictureCtrl.h"
#include "symbols/SelfSymbolCtrls.h"
#include "symbols/SymbolCtrls.h"

#include "platform/TextError.h"
#include "tests/support/Bytes.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using nvtest::ByteVector;
using nvtest::Concat;
using nvtest::Hex;
using nvtest::kClipboard;
using nvtest::MemoryRecord;

using SymbolPtr = std::unique_ptr<CSymbolBase>;

// The symbol tool's choices that new symbols take here.
constexpr NewSymbolStyle kShapeToolStyle{71, 0x00123456};

// A symbol made with the tool's choices where its class takes them.
template <class T>
std::unique_ptr<T> MakeWithToolStyle() {
    // The branch not taken is dropped at compile time for that T, so classes without a constructor
    // that takes a style still compile; they are default-made here.
    if constexpr (std::is_constructible_v<T, std::int32_t, std::int32_t, const NewSymbolStyle&>)
        return std::make_unique<T>(kOnTick, kNumberedRows, kShapeToolStyle);
    else
        return std::make_unique<T>();
}

ByteVector RecordBytes(const CSymbolBase& symbol, int version) {
    std::ostringstream os;
    symbol.WriteToFile(os, nvtest::InVersion(version));
    return nvtest::BytesOf(os);
}

// The base part of the symbol's file record, as the base writes it.
ByteVector BasePart(const CSymbolBase& symbol, int version) {
    std::ostringstream os;
    // The qualified name turns off virtual dispatch, so the base's writer runs even for an object
    // of a derived class. An unqualified call would return the whole record and leave ClassPart
    // empty.
    symbol.CSymbolBase::WriteToFile(os, nvtest::InVersion(version));
    return nvtest::BytesOf(os);
}

// The class part: what follows the base part.
ByteVector ClassPart(const CSymbolBase& symbol, int version = midi::kWriteVersion) {
    // The cut is made by length, so a class must write its base part first. Both writes need the
    // same version, because the base's layout changes with it.
    const ByteVector record = RecordBytes(symbol, version);
    return ByteVector(record.begin() + static_cast<std::ptrdiff_t>(BasePart(symbol, version).size()), record.end());
}

// Needs size <= bytes.size(), since the end iterator is computed without a check.
ByteVector Prefix(const ByteVector& bytes, std::size_t size) {
    return ByteVector(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

// A class reader over a whole record, which must use it up.
template <class T>
std::unique_ptr<T> ReadWhole(const ByteVector& bytes, int version = midi::kWriteVersion) {
    std::istringstream is = nvtest::InputOf(bytes);
    std::unique_ptr<T> symbol = T::ReadFromFile(is, nvtest::InVersion(version));
    // EXPECT is used because ASSERT works only in functions returning void. tellg() gives -1 on a
    // failed stream, so a reader that ran past the end misses both checks.
    EXPECT_FALSE(is.fail());
    EXPECT_EQ(is.tellg(), static_cast<std::streamoff>(bytes.size()));
    return symbol;
}

// Base fields every sample shares, so that the records carry more than defaults.
void PlaceOnTicks(CSymbolBase& symbol) {
    // CopyingFromAnotherClassTakesOnlyTheBase looks for tick 480 in its copies, so change the two
    // together.
    symbol.SetTrackIndex(2);
    symbol.SetTick(480);
    symbol.SetXOffset(1.5);
    symbol.SetYOffset(-4.0);
    symbol.SetExtent(50.0, 20.0);
    symbol.SetEndTick(960);
}

// One symbol class: a sample with every field away from its default, its class
// reader, and a template made with the default arguments.
struct SymbolCase {
    std::string name;
    // Builds a new object at each call, so a test may change one sample without touching the next.
    std::function<SymbolPtr()> sample;
    std::function<SymbolPtr(std::istream&, const midi::FileContext&)> read;
    std::function<SymbolPtr()> blank;
};

// T has to be named by the caller, because it cannot be deduced from a lambda passed as
// std::function. fill is captured by copy, as the returned case outlives this call.
template <class T>
SymbolCase CaseOf(std::string name, std::function<void(T&)> fill) {
    return {std::move(name),
            [fill] {
                // The blank objects take another catalogue code, so that a copy
                // shows whether the sample's code was copied.
                auto symbol = MakeWithToolStyle<T>();
                PlaceOnTicks(*symbol);
                fill(*symbol);
                return SymbolPtr(std::move(symbol));
            },
            [](std::istream& is, const midi::FileContext& context) -> SymbolPtr {
                return T::ReadFromFile(is, context);
            },
            []() -> SymbolPtr { return std::make_unique<T>(); }};
}

// A class added here is taken up by the general record, clone, cross-copy and truncation tests.
std::vector<SymbolCase> AllClasses() {
    return {
        CaseOf<CBarLineCtrls>("ending mark",
                              [](CBarLineCtrls& mark) {
                                  CScoreFont font(1.0f);
                                  font.Describe(CScoreFont::PlainDescription(QStringLiteral("黑体"), 20));
                                  font.SetTextColor(0x0000FF00);
                                  // SetColor also recolours the mark's text, so it comes before
                                  // SetFont. In this order the line keeps 0x000000FF and the text
                                  // 0x0000FF00; the other way round both would hold 0x000000FF,
                                  // and mixing the two up would go unnoticed.
                                  mark.SetColor(0x000000FF);
                                  mark.SetFont(font);
                                  mark.SetText(QStringLiteral("1.2."));
                                  mark.SetBorderStyle(CBarLineCtrls::kNoLeftHook);
                                  mark.SetEndXOffset(2.5);
                              }),
        CaseOf<CLineCtrl>("line",
                          [](CLineCtrl& line) {
                              line.SetLineWidth(3);
                              line.SetEndXOffset(-2.25);
                          }),
        CaseOf<CGraphCtrls>("graph",
                            [](CGraphCtrls& shape) {
                                shape.SetLineWidth(2.5f);
                                shape.SetRightEndOffset(-7);
                                shape.SetEndXOffset(6.0);
                            }),
        CaseOf<CSymbolCtrls>("glyph", [](CSymbolCtrls& glyph) { glyph.SetFontSize(24); }),
        CaseOf<CSelfSymbolCtrls>("user glyph",
                                 [](CSelfSymbolCtrls& glyph) {
                                     // The spec lists bold, italic, point size, glyph code and
                                     // face; the last argument is the symbol's colour, which the
                                     // base part stores.
                                     glyph.SetGlyphSpec({1, 1, 20, 0x266D, QStringLiteral("楷体")}, 0x00FF0000);
                                 }),
        CaseOf<CMultBarCtrl>("staff bracket",
                             [](CMultBarCtrl& bracket) {
                                 bracket.SetBracketKind(kLeftCurlyBrace);
                                 bracket.SetWithBarLine(0);
                                 bracket.SetWithLeadLine(1);
                                 bracket.SetLeadLineLength(12);
                                 bracket.SetBarLineSpacing(9);
                                 bracket.SetEndXOffset(-1.0);
                             }),
        CaseOf<CPictureCtrl>("picture",
                             [](CPictureCtrl& picture) {
                                 picture.SetImagePath(QStringLiteral("D:/乐谱/封面.jpg"));
                                 picture.SetEndXOffset(3.75);
                             }),
    };
}

class ShapeSymbols : public ::testing::Test {
protected:
};

// What the file record holds comes back through each class reader, in every
// layout the format versions give (the graph's right-end offset from 860, the
// base's flags from 905, the font's colour from 902). Before 831 the base part
// has another placement field.
TEST_F(ShapeSymbols, FileRecordsReadBackAsWritten) {
    for (const SymbolCase& c : AllClasses()) {
        // 860 and 859 lie on the two sides of the graph's change. Of the four, 1200 alone lies
        // past 902 and 905, so it is the one that covers the font's colour and the base's flags.
        for (int version : {1200, 860, 859, 831}) {
            SCOPED_TRACE(c.name + " at " + std::to_string(version));
            const ByteVector bytes = RecordBytes(*c.sample(), version);
            std::istringstream is = nvtest::InputOf(bytes);
            const SymbolPtr read = c.read(is, nvtest::InVersion(version));
            ASSERT_FALSE(is.fail());
            EXPECT_EQ(is.tellg(), static_cast<std::streamoff>(bytes.size()));
            // Comparing rewritten bytes covers the stored fields without naming them. It depends
            // on samples that differ from the defaults: a lost field would otherwise be written
            // back with the right value.
            EXPECT_EQ(nvtest::ToHex(RecordBytes(*read, version)), nvtest::ToHex(bytes));
        }
    }
}

TEST_F(ShapeSymbols, MemoryRecordsReadBackAndRepeatTheFileFields) {
    for (const SymbolCase& c : AllClasses()) {
        SCOPED_TRACE(c.name);
        const SymbolPtr sample = c.sample();
        const ByteVector bytes = MemoryRecord(*sample);
        int used = 0;
        // The default-made object is a temporary that ends with this statement; the symbol it
        // returns is a separate object that lives on in read.
        const SymbolPtr read = c.blank()->ReadFromMemory(bytes, used, kClipboard);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(used, static_cast<int>(bytes.size()));
        EXPECT_EQ(nvtest::ToHex(MemoryRecord(*read)), nvtest::ToHex(bytes));
        // Ties the two forms together: a symbol pasted from memory must give the same file record
        // as its source, so the memory form may not lose a field that the file form has.
        EXPECT_EQ(nvtest::ToHex(RecordBytes(*read, 1200)), nvtest::ToHex(RecordBytes(*sample, 1200)));

        // Past the base part the memory record lists the same fields as the file
        // record; only the ending mark's font has a form of its own there.
        if (dynamic_cast<const CBarLineCtrls*>(sample.get()) == nullptr) {
            const ByteVector memoryPart(bytes.begin() + sample->CSymbolBase::GetMemorySize(kClipboard), bytes.end());
            EXPECT_EQ(nvtest::ToHex(memoryPart), nvtest::ToHex(ClassPart(*sample)));
        }
    }
}

TEST_F(ShapeSymbols, MemorySizesFollowTheirTexts) {
    CBarLineCtrls mark;
    mark.SetText(QStringLiteral("1.2.3."));
    CLineCtrl line;
    CGraphCtrls shape;
    CSelfSymbolCtrls glyph;
    glyph.SetGlyphSpec({0, 0, 16, 40, QStringLiteral("Arial")}, 0);
    CMultBarCtrl bracket;
    CPictureCtrl picture(kOnTick, QStringLiteral("a.png"));
    struct Case {
        const CSymbolBase& symbol;
        // Expected class part, as text bytes plus fixed fields. The ending mark's 44 is five spare
        // words (20), code, end tick, style and text count (16) and the end x offset (8); its 7 is
        // "1.2.3." with the NUL. The picture's 48 includes two text counts, with 2 for "3" and 6
        // for "a.png".
        int classPart;
    };
    // Texts count their NUL; the font's clipboard form is 116 bytes.
    for (const Case& c : {Case{mark, 116 + 7 + 44}, Case{line, 24}, Case{shape, 2 + 48}, Case{glyph, 40 + 6},
                          Case{bracket, 64 + 2}, Case{picture, 48 + 2 + 6}}) {
        EXPECT_EQ(c.symbol.GetMemorySize(kClipboard), c.symbol.CSymbolBase::GetMemorySize(kClipboard) + c.classPart);
        EXPECT_EQ(MemoryRecord(c.symbol).size(), static_cast<std::size_t>(c.symbol.GetMemorySize(kClipboard)));
    }
}

// A copy takes every stored field but the class value, which stays the new object's.
TEST_F(ShapeSymbols, ClonesCarryEveryStoredField) {
    for (const SymbolCase& c : AllClasses()) {
        SCOPED_TRACE(c.name);
        const SymbolPtr sample = c.sample();
        const ByteVector bytes = RecordBytes(*sample, 1200);
        // Set after the record is taken: the clone starts with class value 0, so it is compared
        // with a record written before the sample's value became 9.
        sample->SetClassValue(9);
        const SymbolPtr clone = sample->Clone();
        EXPECT_EQ(clone->GetClassValue(), 0);
        EXPECT_EQ(nvtest::ToHex(RecordBytes(*clone, 1200)), nvtest::ToHex(bytes));
    }
}

TEST_F(ShapeSymbols, CopyingFromAnotherClassTakesOnlyTheBase) {
    // The list is kept in one variable because the inner loop recognises the same class by its
    // address. With seven classes the loops cover 7 x 6 = 42 ordered pairs.
    const std::vector<SymbolCase> classes = AllClasses();
    for (const SymbolCase& target : classes) {
        for (const SymbolCase& source : classes) {
            if (&target == &source)
                continue;
            SCOPED_TRACE(target.name + " from " + source.name);
            const SymbolPtr copy = target.blank();
            // Taken before the copy as the expected result: the class part, including an end tick
            // where the class stores one there, must come out unchanged.
            const ByteVector ownPart = ClassPart(*copy);
            const std::uint32_t ownColour = copy->GetColor();
            const SymbolPtr other = source.sample();
            copy->CopyFrom(*other);
            EXPECT_EQ(copy->GetTick(), 480);
            // The kind is a base field, so the copy reports the source's kind although its C++
            // class stays the target's. After such a copy GetKind does not tell which class the
            // object has.
            EXPECT_EQ(copy->GetKind(), other->GetKind());
            // The copied colour also reaches the ending mark's text; put it back.
            copy->SetColor(ownColour);
            EXPECT_EQ(nvtest::ToHex(ClassPart(*copy)), nvtest::ToHex(ownPart));
        }
    }
}

TEST_F(ShapeSymbols, DamagedFileRecordsFailTheStream) {
    for (const SymbolCase& c : AllClasses()) {
        SCOPED_TRACE(c.name);
        const ByteVector bytes = RecordBytes(*c.sample(), 1200);
        // Cuts the record at every length below the full one, so the break falls inside numbers,
        // text counts and text bytes as well as between fields.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            std::istringstream is = nvtest::InputOf(Prefix(bytes, size));
            // A file reader hands back an object even when it fails; the stream's fail bit is what
            // tells the caller.
            EXPECT_NE(c.read(is, nvtest::InVersion(1200)), nullptr);
            EXPECT_TRUE(is.fail()) << "cut at " << size;
        }
    }
}

TEST_F(ShapeSymbols, DamagedMemoryRecordsAreRefused) {
    for (const SymbolCase& c : AllClasses()) {
        SCOPED_TRACE(c.name);
        const ByteVector bytes = MemoryRecord(*c.sample());
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            // -1 cannot be a byte count, so finding it again after the exception shows that
            // ReadFromMemory left used alone. A caller walking through a buffer thus keeps its
            // position on failure.
            int used = -1;
            // Unlike the file readers, which mark the stream, the memory reader reports a short
            // record by throwing.
            EXPECT_THROW(c.blank()->ReadFromMemory(Prefix(bytes, size), used, kClipboard), platform::CTextError)
                << "cut at " << size;
            EXPECT_EQ(used, -1);
        }
    }
}

// A text count far beyond the record must not size an allocation. The path's
// record (a count and "a.png" with its NUL, 10 bytes) is replaced by a count of
// 0x7FFFFFFF and one byte.
TEST_F(ShapeSymbols, HugeTextCountsAreRefused) {
    const CPictureCtrl picture(kOnTick, QStringLiteral("a.png"));
    // Little-endian count 2147483647, the largest signed 32-bit value, followed by the single byte
    // 'a'.
    const ByteVector hugePath = Hex("FF FF FF 7F 61");
    const ByteVector file = RecordBytes(picture, 1200);
    // The path is the last field, so dropping its 4-byte count and the 6 bytes of "a.png" with its
    // NUL leaves the fields before it intact.
    std::istringstream is = nvtest::InputOf(Concat({Prefix(file, file.size() - 10), hugePath}));
    CPictureCtrl::ReadFromFile(is, nvtest::InVersion(1200));
    EXPECT_TRUE(is.fail());

    const ByteVector memory = MemoryRecord(picture);
    int used = 0;
    EXPECT_THROW(
        CPictureCtrl().ReadFromMemory(Concat({Prefix(memory, memory.size() - 10), hugePath}), used, kClipboard),
        platform::CTextError);
}

// Every constructor takes the page role and the placement, and sets the kind,
// the colour and the size limits of its class. (The glyph symbol's limits are
// its measured glyph's.)
TEST_F(ShapeSymbols, NewSymbolsSetTheirBase) {
    struct Case {
        // Owned here, which makes Case move-only. A plain array can be filled in place, while a
        // std::vector built from a braced list would have to copy its elements.
        SymbolPtr symbol;
        SymbolKind kind;
        // The ending mark expects 0 although it is given the tool's style: unlike lines and
        // graphs, it does not take the colour from it. Lines and graphs made without a style start
        // at 0 as well.
        std::uint32_t colour;
        int minWidth;
        int minHeight;
        int resizable;
    };
    const std::uint32_t defaultColour = kShapeToolStyle.colour;
    Case cases[] = {
        {std::make_unique<CBarLineCtrls>(kOnPage, kStaffRows, kShapeToolStyle), kSymbolBarLine, 0, 6, 15, 1},
        {std::make_unique<CLineCtrl>(kOnPage, kStaffRows, kShapeToolStyle), kSymbolLine, defaultColour, -1, -1, 1},
        {std::make_unique<CGraphCtrls>(kOnPage, kStaffRows, kShapeToolStyle), kSymbolGraph, defaultColour, 10, 6, 1},
        {std::make_unique<CLineCtrl>(kOnPage, kStaffRows), kSymbolLine, 0, -1, -1, 1},
        {std::make_unique<CGraphCtrls>(kOnPage, kStaffRows), kSymbolGraph, 0, 10, 6, 1},
        {std::make_unique<CSelfSymbolCtrls>(kOnPage, kStaffRows), kSymbolSelf, 0, 12, 30, 0},
        {std::make_unique<CMultBarCtrl>(kOnPage, kStaffRows), kSymbolMultiBar, 0, 5, 10, 1},
        {std::make_unique<CPictureCtrl>(kOnPage, QString(), kStaffRows), kSymbolPicture, 0, 30, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.symbol->GetKind(), c.kind);
        EXPECT_EQ(c.symbol->GetPageRole(), kOnPage);
        EXPECT_EQ(c.symbol->GetPlacement(), kStaffRows);
        EXPECT_EQ(c.symbol->GetColor(), c.colour);
        EXPECT_EQ(c.symbol->SizeLimits().minWidth, c.minWidth);
        EXPECT_EQ(c.symbol->SizeLimits().minHeight, c.minHeight);
        EXPECT_EQ(c.symbol->SizeLimits().maxWidth, -1);
        EXPECT_EQ(c.symbol->IsResizable(), c.resizable);
        EXPECT_EQ(c.symbol->GetEndTick(), c.symbol->GetTick());
    }
}

TEST_F(ShapeSymbols, NewEndingMark) {
    EXPECT_EQ(CBarLineCtrls().GetCatalogueCode(), 0) << "the tool starts with no catalogue entry";
    const CBarLineCtrls mark(kOnTick, kNumberedRows, kShapeToolStyle);
    EXPECT_EQ(mark.GetCatalogueCode(), 71);
    EXPECT_EQ(mark.GetText(), QStringLiteral("1."));
    EXPECT_EQ(mark.GetBorderStyle(), CBarLineCtrls::kBothHooks);
    EXPECT_EQ(mark.GetFont().GetTextColor(), 0u);
    EXPECT_EQ(mark.GetFont().GetDescription(), CScoreFont::PlainDescription(QStringLiteral("宋体"), 12));
    EXPECT_EQ(mark.GetFont().GetScale(), 1.0f);
}

TEST_F(ShapeSymbols, EndingMarkColoursItsLineAndTextTogether) {
    CBarLineCtrls mark;
    // CopyFrom brings over the base colour to the same effect, which is why the cross-copy test
    // sets the target's own colour again.
    mark.SetColor(0x000000FF);
    EXPECT_EQ(mark.GetColor(), 0x000000FFu);
    EXPECT_EQ(mark.GetFont().GetTextColor(), 0x000000FFu);
}

// Class part: spare words, code, end tick, end x offset, style, font, text.
TEST_F(ShapeSymbols, EndingMarkFieldOrder) {
    CBarLineCtrls mark(kOnTick, kNumberedRows, kShapeToolStyle);
    mark.SetEndTick(0x1E0);
    mark.SetEndXOffset(2.0);
    mark.SetBorderStyle(CBarLineCtrls::kNoRightHook);
    std::ostringstream font;
    // The font writes its own bytes here, so the test fixes where the font stands in the record
    // without repeating its layout, which depends on the version.
    mark.GetFont().Write(font, nvtest::InVersion(midi::kWriteVersion));
    // In order: 0x47 = 71, 0x1E0 = 480, the double 2.0 and 1 for kNoRightHook. After the font
    // comes the count 3, which covers "1." and its NUL.
    const ByteVector fields = Concat({Hex("47 00 00 00 E0 01 00 00 00 00 00 00 00 00 00 40 01 00 00 00"),
                                      nvtest::BytesOf(font), Hex("03 00 00 00 31 2E 00")});
    EXPECT_EQ(nvtest::ToHex(ClassPart(mark)), nvtest::ToHex(Concat({ByteVector(20, 0), fields})));

    // Numbered spare words show that each keeps its own place when read, written and cloned,
    // rather than being zeroed.
    const ByteVector withSpares = Concat({Hex("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00"), fields});
    // The base is written for 1200 but read with ReadWhole's default, midi::kWriteVersion, so this
    // needs a base layout that is the same for both.
    const auto read = ReadWhole<CBarLineCtrls>(Concat({BasePart(mark, 1200), withSpares}));
    EXPECT_EQ(read->GetCatalogueCode(), 71);
    EXPECT_EQ(read->GetEndTick(), 0x1E0);
    EXPECT_EQ(read->GetEndXOffset(), 2.0);
    EXPECT_EQ(read->GetBorderStyle(), CBarLineCtrls::kNoRightHook);
    EXPECT_EQ(read->GetText(), QStringLiteral("1."));
    EXPECT_EQ(nvtest::ToHex(ClassPart(*read)), nvtest::ToHex(withSpares));
    EXPECT_EQ(nvtest::ToHex(ClassPart(*read->Clone())), nvtest::ToHex(withSpares));
}

TEST_F(ShapeSymbols, NewLinesByCatalogueCode) {
    struct Case {
        int code;
        int glyphSize;
    };
    // The constructor picks the glyph size from the catalogue code: 22 for 114 and 120, 0 for 57
    // and 101.
    for (const Case& c : {Case{57, 0}, Case{101, 0}, Case{114, 22}, Case{120, 22}}) {
        const CLineCtrl line(kOnTick, kNumberedRows, {c.code, 0});
        EXPECT_EQ(line.GetCatalogueCode(), c.code);
        EXPECT_EQ(line.GetGlyphSize(), c.glyphSize) << c.code;
        EXPECT_EQ(line.GetLineWidth(), 1);
    }
}

// The line's record order (code, width, glyph size, end tick, end x offset)
// differs from its members' order.
TEST_F(ShapeSymbols, LineFieldOrder) {
    CLineCtrl line(kOnTick, kNumberedRows, {114, 0});
    line.SetLineWidth(3);
    line.SetEndTick(960);
    line.SetEndXOffset(2.5);
    // 0x72 = 114, width 3, 0x16 = 22, 0x3C0 = 960 and the double 2.5, which makes 4 x 4 + 8 = 24
    // bytes. The 22 was not set above; the constructor derived it from code 114.
    const ByteVector expected = Hex("72 00 00 00 03 00 00 00 16 00 00 00 C0 03 00 00 00 00 00 00 00 00 04 40");
    EXPECT_EQ(nvtest::ToHex(ClassPart(line)), nvtest::ToHex(expected));

    const auto read = ReadWhole<CLineCtrl>(Concat({BasePart(line, 1200), expected}));
    EXPECT_EQ(read->GetCatalogueCode(), 114);
    EXPECT_EQ(read->GetLineWidth(), 3);
    EXPECT_EQ(read->GetGlyphSize(), 22);
    EXPECT_EQ(read->GetEndTick(), 960);
    EXPECT_EQ(read->GetEndXOffset(), 2.5);
}

TEST_F(ShapeSymbols, NewGraphsByCatalogueCode) {
    struct Case {
        int code;
        float lineWidth;
    };
    // 1.6 has no exact float form, so the width is compared with a tolerance of a few rounding
    // steps.
    for (const Case& c : {Case{53, 0.0f}, Case{89, 1.6f}}) {
        const CGraphCtrls shape(kOnTick, kNumberedRows, {c.code, 0});
        EXPECT_EQ(shape.GetCatalogueCode(), c.code);
        EXPECT_FLOAT_EQ(shape.GetLineWidth(), c.lineWidth);
        EXPECT_EQ(shape.GetText(), QStringLiteral("3"));
        EXPECT_EQ(shape.GetRightEndOffset(), 0);
    }
}

// Spare words, code, width (float), end tick, end x offset, the right-end
// offset from version 860, text.
TEST_F(ShapeSymbols, GraphRightEndOffsetFromVersion860) {
    CGraphCtrls shape(kOnTick, kNumberedRows, {53, 0});
    shape.SetLineWidth(1.5f);
    shape.SetRightEndOffset(-3);
    // The 40 bytes both versions share: five spare words, 0x35 = 53, the float 1.5 (0x3FC00000,
    // low byte first), end tick 0 and end x offset 0.0.
    const std::string head = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                             "35 00 00 00 00 00 C0 3F 00 00 00 00 00 00 00 00 00 00 00 00";
    // At 860 the offset -3 (FD FF FF FF) stands between the end x offset and the text, 50 bytes in
    // all; at 859 the text follows at once and the part has 46.
    EXPECT_EQ(nvtest::ToHex(ClassPart(shape, 860)), nvtest::ToHex(Hex(head + "FD FF FF FF 02 00 00 00 33 00")));
    EXPECT_EQ(nvtest::ToHex(ClassPart(shape, 859)), nvtest::ToHex(Hex(head + "02 00 00 00 33 00")));

    // An older record has no offset: whatever the object held becomes 0.
    const ByteVector older = RecordBytes(shape, 859);
    std::istringstream is = nvtest::InputOf(older);
    CGraphCtrls target;
    // A new graph already holds 0, so the preset 5 is what shows that the reader clears the field.
    // ReadRecord serves here because it fills an existing object.
    target.SetRightEndOffset(5);
    target.ReadRecord(is, nvtest::InVersion(859));
    EXPECT_FALSE(is.fail());
    EXPECT_EQ(target.GetRightEndOffset(), 0);
    EXPECT_FLOAT_EQ(target.GetLineWidth(), 1.5f);

    // Spare words and text are kept as read, and copied.
    const ByteVector classPart = Hex("0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00 0E 00 00 00"
                                     "35 00 00 00 00 00 C0 3F 00 00 00 00 00 00 00 00 00 00 00 00"
                                     "FD FF FF FF 03 00 00 00 31 35 00");
    const auto read = ReadWhole<CGraphCtrls>(Concat({BasePart(shape, 1200), classPart}));
    EXPECT_EQ(read->GetText(), QStringLiteral("15"));
    EXPECT_EQ(read->GetRightEndOffset(), -3);
    EXPECT_EQ(nvtest::ToHex(ClassPart(*read->Clone())), nvtest::ToHex(classPart));
}

TEST_F(ShapeSymbols, NewGlyphSymbols) {
    const CSymbolCtrls glyph(kOnPage, kStaffRows);
    EXPECT_EQ(glyph.GetKind(), kSymbolSymbol);
    EXPECT_EQ(glyph.GetPageRole(), kOnPage);
    EXPECT_EQ(glyph.GetPlacement(), kStaffRows);
    EXPECT_EQ(glyph.IsResizable(), 0);
    EXPECT_EQ(glyph.GetGlyphSpec(), (GlyphFontSpec{0, 0, 16, 0, QStringLiteral("Notavera Symbol")}));

    // Differs from CSymbolCtrls in its starting glyph code, 34 instead of 0. Its starting box of
    // 12 x 30 is its minimum size as well.
    const CSelfSymbolCtrls user;
    EXPECT_EQ(user.GetGlyphSpec(), (GlyphFontSpec{0, 0, 16, 34, QStringLiteral("Notavera Symbol")}));
    EXPECT_EQ(user.GetWidth(), 12.0);
    EXPECT_EQ(user.GetHeight(), 30.0);
    EXPECT_EQ(user.SizeLimits().minWidth, 12);
    EXPECT_EQ(user.SizeLimits().minHeight, 30);
}

// Both glyph classes store spare words 2 to 6, bold, italic, point size, glyph
// code and the face; the face is in the code page.
TEST_F(ShapeSymbols, GlyphRecordLayoutIsSharedAndKeepsTheSpareWords) {
    // 0x18 = 24 points and 0x12C = 300. The face's count is 5: two characters of two bytes each
    // plus the NUL, so texts are counted in encoded bytes, not characters.
    const ByteVector classPart = Hex("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00"
                                     "01 00 00 00 00 00 00 00 18 00 00 00 2C 01 00 00"
                                     "05 00 00 00 BF AC CC E5 00");
    const GlyphFontSpec spec{1, 0, 24, 300, QStringLiteral("楷体")};

    const auto glyph = ReadWhole<CSymbolCtrls>(Concat({BasePart(CSymbolCtrls(), 1200), classPart}));
    EXPECT_EQ(glyph->GetGlyphSpec(), spec);
    EXPECT_EQ(nvtest::ToHex(ClassPart(*glyph)), nvtest::ToHex(classPart));
    EXPECT_EQ(nvtest::ToHex(ClassPart(*glyph->Clone())), nvtest::ToHex(classPart));

    const auto user = ReadWhole<CSelfSymbolCtrls>(Concat({BasePart(CSelfSymbolCtrls(), 1200), classPart}));
    EXPECT_EQ(user->GetGlyphSpec(), spec);
    EXPECT_EQ(nvtest::ToHex(ClassPart(*user)), nvtest::ToHex(classPart));
    int used = 0;
    const SymbolPtr pasted = CSelfSymbolCtrls().ReadFromMemory(MemoryRecord(*user), used, kClipboard);
    EXPECT_EQ(nvtest::ToHex(ClassPart(*pasted)), nvtest::ToHex(classPart));

    // The twins do not take each other's glyph.
    CSymbolCtrls other;
    // Sharing a record layout does not make them one class: CopyFrom takes the base and leaves the
    // default glyph in place.
    other.CopyFrom(*user);
    EXPECT_EQ(other.GetGlyphSpec(), CSymbolCtrls().GetGlyphSpec());
}

TEST_F(ShapeSymbols, GlyphFontSizes) {
    CSymbolCtrls glyph;
    glyph.SetFontSize(24);
    EXPECT_EQ(glyph.GetGlyphSpec().pointSize, 24);

    // The user-defined box goes back to 12 x 30 until the symbol is placed again.
    CSelfSymbolCtrls user;
    // Extent and minimum size are enlarged by hand, so that the return to 12 x 30 can be seen.
    user.SetExtent(40.0, 44.0);
    user.SizeLimits().SetMinSize(40, 44);
    user.SetFontSize(28);
    EXPECT_EQ(user.GetGlyphSpec().pointSize, 28);
    EXPECT_EQ(user.GetWidth(), 12.0);
    EXPECT_EQ(user.GetHeight(), 30.0);
    EXPECT_EQ(user.SizeLimits().minWidth, 12);
    EXPECT_EQ(user.SizeLimits().minHeight, 30);

    // Enlarged again, because SetFontSize has already put the box back and the effect of
    // SetGlyphSpec would not show otherwise.
    user.SetExtent(40.0, 44.0);
    const GlyphFontSpec spec{0, 1, 18, 0x41, QStringLiteral("Arial")};
    user.SetGlyphSpec(spec, 0x00FF00FF);
    EXPECT_EQ(user.GetGlyphSpec(), spec);
    EXPECT_EQ(user.GetColor(), 0x00FF00FFu);
    EXPECT_EQ(user.GetWidth(), 12.0);
}

TEST_F(ShapeSymbols, UserGlyphsCompareByTheirGlyphAlone) {
    const GlyphFontSpec spec{1, 0, 20, 65, QStringLiteral("Arial")};
    CSelfSymbolCtrls glyph;
    glyph.SetGlyphSpec(spec, 0);

    CSelfSymbolCtrls elsewhere;
    // Colour, tick and x offset differ, yet IsEqual gives 1, so a match says nothing about where
    // or in what colour a glyph stands.
    elsewhere.SetGlyphSpec(spec, 0x00FF0000);
    elsewhere.SetTick(960);
    elsewhere.SetXOffset(30.0);
    EXPECT_EQ(glyph.IsEqual(elsewhere), 1);

    // Builds a symbol that differs from spec in the one field that change alters, so each 0 below
    // can be put down to that field.
    auto differing = [&spec](auto change) {
        GlyphFontSpec other = spec;
        change(other);
        CSelfSymbolCtrls symbol;
        symbol.SetGlyphSpec(other, 0);
        return symbol;
    };
    // Face names are compared with regard to case.
    EXPECT_EQ(glyph.IsEqual(differing([](GlyphFontSpec& s) { s.faceName = QStringLiteral("arial"); })), 0);
    EXPECT_EQ(glyph.IsEqual(differing([](GlyphFontSpec& s) { s.bold = 0; })), 0);
    EXPECT_EQ(glyph.IsEqual(differing([](GlyphFontSpec& s) { s.italic = 1; })), 0);
    EXPECT_EQ(glyph.IsEqual(differing([](GlyphFontSpec& s) { s.pointSize = 21; })), 0);
    EXPECT_EQ(glyph.IsEqual(differing([](GlyphFontSpec& s) { s.glyphCode = 66; })), 0);
    EXPECT_EQ(glyph.IsEqual(CSymbolCtrls()), 0);
}

TEST_F(ShapeSymbols, NewStaffBracket) {
    // The bracket sample in AllClasses is chosen against these defaults; if one of them changes,
    // check that the sample's value still differs.
    const CMultBarCtrl bracket;
    EXPECT_EQ(bracket.GetBracketKind(), kLeftSquareBracket);
    EXPECT_EQ(bracket.GetWithBarLine(), 1);
    EXPECT_EQ(bracket.GetWithLeadLine(), 0);
    EXPECT_EQ(bracket.GetLeadLineLength(), 0);
    EXPECT_EQ(bracket.GetBarLineSpacing(), 7);
    EXPECT_EQ(bracket.GetText(), QStringLiteral("3"));
    EXPECT_EQ(bracket.GetWidthWord(), 0);
}

// Bracket fields at 0..16, spare words at 20, glyph code 40, width word 44,
// end tick 48, end x offset 52, text 60.
TEST_F(ShapeSymbols, StaffBracketLayout) {
    // Unlike the classes that open with their spare words, the bracket puts its five fields first.
    // 0xA7 = 167, 0x3C0 = 960, and the last eight bytes of the third row are the double 1.5. With
    // the text count 2 and "5" plus NUL the part has 66 bytes.
    const ByteVector classPart = Hex("03 00 00 00 01 00 00 00 01 00 00 00 0C 00 00 00 09 00 00 00"
                                     "0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00 0E 00 00 00"
                                     "A7 00 00 00 02 00 00 00 C0 03 00 00 00 00 00 00 00 00 F8 3F"
                                     "02 00 00 00 35 00");
    const auto bracket = ReadWhole<CMultBarCtrl>(Concat({BasePart(CMultBarCtrl(), 1200), classPart}));
    EXPECT_EQ(bracket->GetBracketKind(), kRightCurlyBrace);
    EXPECT_EQ(bracket->GetWithBarLine(), 1);
    EXPECT_EQ(bracket->GetWithLeadLine(), 1);
    EXPECT_EQ(bracket->GetLeadLineLength(), 12);
    EXPECT_EQ(bracket->GetBarLineSpacing(), 9);
    EXPECT_EQ(bracket->GetGlyphCode(), 167);
    EXPECT_EQ(bracket->GetWidthWord(), 2);
    EXPECT_EQ(bracket->GetEndTick(), 960);
    EXPECT_EQ(bracket->GetEndXOffset(), 1.5);
    EXPECT_EQ(bracket->GetText(), QStringLiteral("5"));
    EXPECT_EQ(nvtest::ToHex(ClassPart(*bracket)), nvtest::ToHex(classPart));
    EXPECT_EQ(nvtest::ToHex(ClassPart(*bracket->Clone())), nvtest::ToHex(classPart));
}

TEST_F(ShapeSymbols, NewPicture) {
    // The path goes between the page role and the placement and does not touch the text, which
    // keeps its default "3".
    const CPictureCtrl picture(kOnTick, QStringLiteral("/home/a/cover.png"));
    EXPECT_EQ(picture.GetImagePath(), QStringLiteral("/home/a/cover.png"));
    EXPECT_EQ(picture.GetText(), QStringLiteral("3"));
    EXPECT_EQ(CPictureCtrl().GetImagePath(), QString());
}

// Spare words at 0, glyph code 20, width word 24, end tick 28, end x offset 32,
// text at 40 and the image path after it; no image bytes.
TEST_F(ShapeSymbols, PictureLayoutKeepsOnlyThePath) {
    // The last count, 8, covers the seven characters of "c:/a.jp" and the NUL. The record ends
    // there, so ReadWhole's checks would fail if the reader looked for image data after it.
    const ByteVector classPart = Concat({Hex("0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00 0E 00 00 00"
                                             "A7 00 00 00 02 00 00 00 C0 03 00 00 00 00 00 00 00 00 F8 3F"
                                             "02 00 00 00 35 00"),
                                         Hex("08 00 00 00 63 3A 2F 61 2E 6A 70 00")});
    const auto picture = ReadWhole<CPictureCtrl>(Concat({BasePart(CPictureCtrl(), 1200), classPart}));
    EXPECT_EQ(picture->GetGlyphCode(), 167);
    EXPECT_EQ(picture->GetWidthWord(), 2);
    EXPECT_EQ(picture->GetEndTick(), 960);
    EXPECT_EQ(picture->GetEndXOffset(), 1.5);
    EXPECT_EQ(picture->GetText(), QStringLiteral("5"));
    EXPECT_EQ(picture->GetImagePath(), QStringLiteral("c:/a.jp"));
    EXPECT_EQ(nvtest::ToHex(ClassPart(*picture)), nvtest::ToHex(classPart));
    EXPECT_EQ(nvtest::ToHex(ClassPart(*picture->Clone())), nvtest::ToHex(classPart));
}

} // namespace
