/*
 * Checks how a paper choice becomes page pixels, a size name and a stored file section, and back.
 * Sizes are in hundredths of a millimetre, so 21000 x 29700 is A4. Each test starts from a default
 * paper and changes it through its setters or directly in its table, where row 21 is the custom
 * size and row 22 the printer's. The file tests write one paper to a string stream and read it
 * into another, so writer and reader are checked against each other, including for values the
 * reader must replace.
 */
#include "layout/PageSize.h"
#include "texts/UiTextData.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <sstream>
#include <string>

namespace {

class PageSize : public ::testing::Test {
protected:
    CPageSize m_paper;
};

TEST_F(PageSize, PageAndMarginsInPixels) {
    struct Case {
        int orientation;
        float zoom;
        platform::Rect page;
        int margin;
    };
    // At zoom 2 the page is exactly twice its size at zoom 1 (2 x 793 = 1586), but the margin is
    // 113, not 2 x 56 = 112. The page is cut to whole pixels before zooming, the margin after it,
    // so changing the order of rounding breaks one of them.
    for (const Case& c : {Case{0, 1.0f, {0, 0, 793, 1122}, 56}, Case{1, 1.0f, {0, 0, 1122, 793}, 56},
                          Case{0, 2.0f, {0, 0, 1586, 2244}, 113}}) {
        m_paper.SetOrientation(c.orientation);
        const PageGeometry geometry = m_paper.ApplyToPage(c.zoom);
        EXPECT_EQ(geometry.page, c.page) << c.orientation << " " << c.zoom;
        EXPECT_EQ(geometry.margins, (platform::Rect{c.margin, c.margin, c.margin, c.margin}));
    }
    // Index 23 is one past the printer row. The setter accepts it, and the throw comes when the
    // page is computed.
    m_paper.SetPaperIndex(23);
    EXPECT_THROW(m_paper.ApplyToPage(1.0f), std::out_of_range);
}

TEST_F(PageSize, SizeNamesWithinTwoMillimetres) {
    struct Case {
        int a, b;
        const char* name;
    };
    // The first two sizes are 0.5 mm off A4 on each side and match in either order of the sides.
    // 215 mm is 5 mm off, so the name is made from the whole millimetres instead.
    for (const Case& c : {Case{21050, 29650, "A4(297x210mm)"}, Case{29650, 21050, "A4(297x210mm)"},
                          Case{21500, 29700, "215x297"}, Case{12700, 22600, "动态谱:(226x127mm)手机竖屏"}}) {
        EXPECT_EQ(m_paper.GetSizeName(c.a, c.b), QString::fromUtf8(c.name)) << c.a << "x" << c.b;
    }
    // The custom row takes part in the search with its current size, here also with the sides
    // swapped.
    m_paper.GetTable()[21].rect = {0, 0, 30000, 40000};
    EXPECT_EQ(m_paper.GetSizeName(40000, 30000), QString::fromUtf8("自定义"));
}

// A built-in name in words is shown from the text table, whose simplified
// Chinese text is the name itself; a name in letters and numbers, and a
// printer's own, stay as they are.
TEST_F(PageSize, WordedBuiltInNamesAreTheTextTablesInSimplifiedChinese) {
    const std::span<const texts::RowText> simplified = texts::SimplifiedChineseTexts();
    int worded = 0;
    for (const PaperEntry& entry : m_paper.GetTable()) {
        const int row = CPageSize::NameTextRow(entry.name);
        if (row < 0)
            continue;
        ++worded;
        const auto found = std::find_if(simplified.begin(), simplified.end(),
                                        [row](const texts::RowText& text) { return text.row == row; });
        // Must stop the test on failure, since the next line dereferences the iterator.
        ASSERT_NE(found, simplified.end()) << row;
        EXPECT_EQ(QString::fromStdU16String(std::u16string(found->text)), entry.name) << row;
    }
    // Without this count the loop would pass even if no name had a text row.
    EXPECT_EQ(worded, 6) << "the four dynamic-score papers, the custom and the printer row";
    EXPECT_EQ(CPageSize::NameTextRow(QStringLiteral("A4(297x210mm)")), -1);
    EXPECT_EQ(CPageSize::NameTextRow(QStringLiteral("PDF:A4(297x210mm)")), -1);
}

TEST_F(PageSize, PaperSectionRoundTripsOverTheBuiltInRows) {
    m_paper.SetPaperIndex(22);
    m_paper.SetOrientation(1);
    m_paper.SetUsePrinterPage(1);
    m_paper.SetMargins({1000, 1200, 1400, 1600});
    m_paper.GetTable()[21].rect = {0, 0, 20000, 25000};
    m_paper.GetTable()[22] = {QStringLiteral("Office Printer:Letter"), {0, 0, 21590, 27940}};
    std::ostringstream os;
    m_paper.WriteToFile(os, midi::FileContext());
    const nvtest::ByteVector bytes = nvtest::BytesOf(os);
    // Three integers, three rectangles (margins, custom, printer), then a 4-byte integer and 22
    // bytes for the 21-character printer name: 86 bytes, which leaves no room for the built-in
    // rows.
    EXPECT_EQ(bytes.size(), 3 * 4 + 3 * 16 + 4 + 22u);

    CPageSize read;
    // Spoils a built-in row first, so that a refill can be told from a row the reader never
    // touched.
    read.GetTable()[3].name = "changed";
    std::istringstream is = nvtest::InputOf(bytes);
    read.ReadFromFile(is, midi::FileContext());
    EXPECT_EQ(read.GetTable()[3].name, "A3(420x297mm)") << "the built-in rows are refilled";
    EXPECT_EQ(read.GetPaperIndex(), 22);
    EXPECT_EQ(read.GetOrientation(), 1);
    EXPECT_EQ(read.GetUsePrinterPage(), 1);
    EXPECT_EQ(read.GetMargins(), (platform::Rect{1000, 1200, 1400, 1600}));
    EXPECT_EQ(read.GetTable()[21].rect, (platform::Rect{0, 0, 20000, 25000}));
    EXPECT_EQ(read.GetTable()[22].name, "Office Printer:Letter");
    EXPECT_EQ(read.ApplyToPage(1.0f).page, (platform::Rect{0, 0, 1055, 815})) << "the printer's letter page, landscape";
}

// The paper section of a file, with the index and the custom and printer rows
// given.
std::string PaperSection(int index, const platform::Rect& custom, const platform::Rect& printer) {
    CPageSize paper;
    paper.SetPaperIndex(index);
    paper.GetTable()[21].rect = custom;
    paper.GetTable()[22].rect = printer;
    std::ostringstream os;
    paper.WriteToFile(os, midi::FileContext());
    return os.str();
}

TEST_F(PageSize, StaleIndicesAndSizesOfNoAreaReadAsTheBuiltIns) {
    const platform::Rect builtIn{0, 0, 21000, 29700};
    struct Case {
        const char* what;
        int index;
        platform::Rect custom;
        platform::Rect printer;
        int readIndex;
        platform::Rect readCustom;
        platform::Rect readPrinter;
    };
    // Both sides must be checked singly: the inside-out size has two negative sides whose product
    // is positive. The width past the integers is 1610612800 + 1717986752 = 3328599552, above
    // 2147483647, so subtracting in int would overflow.
    const Case cases[] = {
        {"past the table", 23, builtIn, builtIn, 4, builtIn, builtIn},
        {"negative", -1, builtIn, builtIn, 4, builtIn, builtIn},
        {"far past", 1 << 30, builtIn, builtIn, 4, builtIn, builtIn},
        {"the printer row", 22, builtIn, builtIn, 22, builtIn, builtIn},
        {"custom of no width", 21, {0, 0, 0, 25000}, {0, 0, 21590, 27940}, 21, builtIn, {0, 0, 21590, 27940}},
        {"printer turned inside out", 22, {0, 0, 20000, 25000}, {0, 0, -21590, -27940}, 22, {0, 0, 20000, 25000},
         builtIn},
        {"custom of no height", 21, {100, 500, 20000, 500}, builtIn, 21, builtIn, builtIn},
        {"a width past the integers", 21, {-1717986752, 0, 1610612800, 25000}, builtIn, 21, builtIn, builtIn},
        {"larger than any paper", 21, {0, 0, 2000000, 25000}, builtIn, 21, builtIn, builtIn},
        {"an offset row keeps its area", 21, {100, 100, 20000, 25000}, builtIn, 21, {100, 100, 20000, 25000},
         builtIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream is(PaperSection(c.index, c.custom, c.printer));
        m_paper.ReadFromFile(is, midi::FileContext());
        EXPECT_EQ(m_paper.GetPaperIndex(), c.readIndex);
        EXPECT_EQ(m_paper.GetTable()[21].rect, c.readCustom);
        EXPECT_EQ(m_paper.GetTable()[22].rect, c.readPrinter);
        // Whatever was stored, the index read must be usable here without a throw and give a page
        // with some area.
        const PageGeometry geometry = m_paper.ApplyToPage(1.0f);
        EXPECT_GT(geometry.page.right - geometry.page.left, 0);
        EXPECT_GT(geometry.page.bottom - geometry.page.top, 0);
    }
}

} // namespace
