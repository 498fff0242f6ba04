#include "layout/PageSize.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <sstream>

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
    for (const Case& c : {Case{0, 1.0f, {0, 0, 793, 1122}, 56}, Case{1, 1.0f, {0, 0, 1122, 793}, 56},
                          Case{0, 2.0f, {0, 0, 1586, 2244}, 113}}) {
        m_paper.SetOrientation(c.orientation);
        const PageGeometry geometry = m_paper.ApplyToPage(c.zoom);
        EXPECT_EQ(geometry.page, c.page) << c.orientation << " " << c.zoom;
        EXPECT_EQ(geometry.margins, (platform::Rect{c.margin, c.margin, c.margin, c.margin}));
    }
    m_paper.SetPaperIndex(23);
    EXPECT_THROW(m_paper.ApplyToPage(1.0f), std::out_of_range);
}

TEST_F(PageSize, SizeNamesWithinTwoMillimetres) {
    struct Case {
        int a, b;
        const char* name;
    };
    for (const Case& c : {Case{21050, 29650, "A4(297x210mm)"}, Case{29650, 21050, "A4(297x210mm)"},
                          Case{21500, 29700, "215x297"}, Case{12700, 22600, "动态谱:(226x127mm)手机竖屏"}}) {
        EXPECT_EQ(m_paper.GetSizeName(c.a, c.b), QString::fromUtf8(c.name)) << c.a << "x" << c.b;
    }
    m_paper.GetTable()[21].rect = {0, 0, 30000, 40000};
    EXPECT_EQ(m_paper.GetSizeName(40000, 30000), QString::fromUtf8("自定义"));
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
    EXPECT_EQ(bytes.size(), 3 * 4 + 3 * 16 + 4 + 22u);

    CPageSize read;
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

} // namespace
