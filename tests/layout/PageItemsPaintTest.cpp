// The title block and the page number drawn on an A4 page, against the images
// stored in tests/data/pages. After a deliberate change of the drawing, look at
// the new pictures and store them:
//   NV_STORE_PAGE_IMAGES=tests/data/pages QT_QPA_PLATFORM=offscreen
//   build/asan/tests/nv_layout_page_tests --gtest_filter='PageItemsPaint.*'
// (one command line).
#include "layout/PageNumber.h"
#include "layout/SongPages.h"
#include "layout/Title.h"
#include "model/SongBuilder.h"
#include "tests/render/PainterHost.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TreePaths.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Two per cent of the dark pixels may differ: less than one glyph.
constexpr int kInkShare = 50;

class PageItemsPaint : public nvtest::PainterTest {
protected:
    void SetUp() override {
        PainterTest::SetUp();
        CSongBuilder(m_song).NewSong();
        Title().SetDefaults(m_song);
        CSongBuilder(m_song).Title().SetText(CTitleTexts::kTitle, QStringLiteral("小河淌水"));
        CSongBuilder(m_song).Title().SetText(CTitleTexts::kSecondTitle, QStringLiteral("云南民歌"));
    }
    CTitle& Title() { return SongPages(m_song).GetTitle(); }

    // The page at the paper's size, white, with the title block and the number
    // of the page at the index.
    QImage DrawPage(const PageGeometry& page, const CPageNumber& numbers, int pageIndex) {
        Title().ResetLayout(m_scene, page);
        CLabelCtrl label(kOnPage, kNoRow);
        numbers.UpdatePageLabel(m_scene, label, pageIndex, page);
        QImage image(page.page.right - page.page.left, page.page.bottom - page.page.top, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        gdi::CDcState dc(&painter);
        Title().Draw(m_scene, dc);
        label.Draw(m_scene, dc, nullptr);
        return image;
    }

    // Compares with the stored image, or stores the drawn one when asked to.
    static void ExpectAsStored(const QImage& drawn, const QString& name) {
        nvtest::ExpectImageAsStored(drawn, QString::fromStdString(nvtest::SourcePath(NV_PAGE_IMAGES)), name, "NV_STORE_PAGE_IMAGES", kInkShare);
    }

    CPageNumber m_numbers;
};

TEST_F(PageItemsPaint, TheTitleBlockAndACentredNumberOnAnA4Page) {
    const CPageSize paper;
    const QImage drawn = DrawPage(paper.ApplyToPage(1.0f), m_numbers, 0);
    ExpectAsStored(drawn, QStringLiteral("a4-title-page.png"));
}

TEST_F(PageItemsPaint, ALandscapePageWithoutTheMarksAndARightAlignedNumber) {
    CPageSize paper;
    paper.SetOrientation(1);
    Title().SetShowMeter(0);
    Title().SetShowTempo(0);
    m_numbers.SetPageNumberAlign(CPageNumber::kRight);
    m_numbers.SetPageNumberFormat(CPageNumber::kChinese);
    m_numbers.SetFirstPageNumber(5);
    const QImage drawn = DrawPage(paper.ApplyToPage(1.0f), m_numbers, 2);
    ExpectAsStored(drawn, QStringLiteral("a4-landscape-page.png"));
}

// The tolerance still tells one page from another: the portrait page with
// another title differs from the stored one.
TEST_F(PageItemsPaint, TheComparisonSeesAnotherTitle) {
    if (std::getenv("NV_STORE_PAGE_IMAGES") != nullptr)
        GTEST_SKIP();
    const CPageSize paper;
    CSongBuilder(m_song).Title().SetText(CTitleTexts::kTitle, QStringLiteral("大河向东流"));
    const QImage drawn = DrawPage(paper.ApplyToPage(1.0f), m_numbers, 0);
    const QImage stored =
        QImage(QDir(QString::fromStdString(nvtest::SourcePath(NV_PAGE_IMAGES))).filePath(QStringLiteral("a4-title-page.png")))
            .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), stored.size());
    const nvtest::ImageDifference difference = nvtest::CompareImages(drawn, stored);
    EXPECT_GT(difference.differing, difference.ink / kInkShare);
}

} // namespace
