// The engraving page of the glyph-sheet window against the images stored in
// tests/data/glyph-sheet, band by band. After a deliberate change of the
// drawing, look at the new page and store its bands again:
//   QT_QPA_PLATFORM=offscreen build/asan/tests/nv_glyph_sheet --sections tests/data/glyph-sheet
#include "render/NotationPainter.h"
#include "tests/render/GlyphSheetPages.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TreePaths.h"
#include "tests/support/SharedPainter.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The share of a band's dark pixels that may differ.
constexpr double kInkTolerance = 0.02;

QImage Stored(const QString& name) {
    return QImage(QDir(QString::fromStdString(nvtest::SourcePath(NV_GLYPH_SHEET_DATA))).filePath(QStringLiteral("engraving-%1.png").arg(name)))
        .convertToFormat(QImage::Format_RGB32);
}

class GlyphSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_page = new QImage(nvtest::DrawEngravingPage()); }
    static void TearDownTestSuite() {
        delete s_page;
        s_page = nullptr;
    }
    static QImage Band(const nvtest::SheetSection& section) { return s_page->copy(section.area); }

    static QImage* s_page;
};

QImage* GlyphSheet::s_page = nullptr;

TEST_F(GlyphSheet, EveryBandOfTheEngravingPageLooksAsStored) {
    for (const nvtest::SheetSection& section : nvtest::EngravingSections()) {
        SCOPED_TRACE(section.name.toStdString());
        const QImage stored = Stored(section.name);
        ASSERT_FALSE(stored.isNull());
        const QImage drawn = Band(section);
        ASSERT_EQ(drawn.size(), stored.size());
        const nvtest::ImageDifference difference = nvtest::CompareImages(drawn, stored);
        EXPECT_GT(difference.ink, 1000);
        EXPECT_LE(difference.differing, difference.ink * kInkTolerance)
            << difference.differing << " of " << difference.ink << " dark pixels differ";
    }
}

// The tolerance still tells the bands apart: a page whose bands came out in
// another order would fail.
TEST_F(GlyphSheet, TheComparisonTellsOneBandFromAnother) {
    const std::vector<nvtest::SheetSection> sections = nvtest::EngravingSections();
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
        SCOPED_TRACE(sections[i].name.toStdString());
        const QImage stored = Stored(sections[i + 1].name);
        const QImage drawn = Band(sections[i]).copy(0, 0, stored.width(), stored.height());
        const nvtest::ImageDifference difference = nvtest::CompareImages(drawn, stored);
        EXPECT_GT(difference.differing, difference.ink * kInkTolerance);
    }
}

// The page draws its song through a context of its own; the painter keeps
// nothing of that drawing: no bracket open and no device context.
TEST_F(GlyphSheet, ThePainterIsLeftWithoutTheSheetsDrawing) {
    EXPECT_EQ(nvtest::SharedPainter().CurrentDc(), nullptr);
    EXPECT_EQ(nvtest::SharedPainter().BracketDepth(), 0);
}

} // namespace
