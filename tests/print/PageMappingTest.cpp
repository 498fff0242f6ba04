// The mapping of a page in 1/96-inch units onto printing devices of several
// resolutions: the scale, the printable area and the margins, and a line drawn
// through the mapping.
#include "layout/PageSize.h"
#include "print/PageMapping.h"
#include "print/PrintCtrl.h"
#include "tests/print/PrintUnits.h"
#include "shell/Global.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using nvtest::kMetresPerInch;

// Each case feeds one device's figures through SetupPageMapping and checks the page in 1/96-inch
// units. At 600 dpi the scale is 600 / 96 = 6.25, so 4960 pixels become 793.6 units and 7016
// become 1122.56, both cut down to 793 and 1122. The last case has a different resolution each
// way, so a mapping that used one scale for both axes would fail.
TEST(PageMapping, ScalesByTheResolutionAsAFractionAndMapsMarginsAndPrintableArea) {
    struct Case {
        const char* name;
        print::DeviceMetrics device;
        float scale;
        int pageWidth;
        int pageHeight;
        int margin; // of 2000 hundredths of a millimetre
    };
    // A4's printable area of 210 x 297 mm at each resolution.
    const Case cases[] = {
        {"600 dpi", {600, 600, 4960, 7016, 210, 4960, 7016}, 6.25f, 793, 1122, 75},
        {"300 dpi", {300, 300, 2480, 3508, 210, 2480, 3508}, 3.125f, 793, 1122, 75},
        {"96 dpi", {96, 96, 794, 1123, 210, 794, 1123}, 1.0f, 794, 1123, 75},
        {"1200 by 600 dpi", {1200, 600, 9920, 7016, 210, 9920, 7016}, 12.5f, 793, 1122, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const print::PageMapping mapping = print::SetupPageMapping(c.device, {2000, 2000, 1000, 0});
        EXPECT_FLOAT_EQ(mapping.scaleX, c.scale);
        EXPECT_FLOAT_EQ(mapping.scaleY, static_cast<float>(c.device.logPixelsY) / 96.0f);
        EXPECT_EQ(mapping.pageRect, (platform::Rect{0, 0, c.pageWidth, c.pageHeight}));
        EXPECT_EQ(mapping.pageMargins.left, c.margin);
        EXPECT_EQ(mapping.pageMargins.top, c.margin);
        // The right margin is asked for as 1000, which is 37.8 units, cut to 37; the integer half
        // of 75 is 37 as well. Unequal margins also show up a swap of sides.
        EXPECT_EQ(mapping.pageMargins.right, c.margin / 2);
        EXPECT_EQ(mapping.pageMargins.bottom, 0);
    }
}

// The fifth figure of the device is 0 here where the cases above have 210. The margins then come
// out as an all-zero rectangle, although 20 mm was asked for on every side.
TEST(PageMapping, ADeviceWithoutASizeGetsNoMargins) {
    const print::PageMapping mapping =
        print::SetupPageMapping({600, 600, 4960, 7016, 0, 4960, 7016}, {2000, 2000, 2000, 2000});
    EXPECT_EQ(mapping.pageMargins, (platform::Rect{}));
}

TEST(PageMapping, AHundredUnitLineIsSixHundredTwentyFivePixelsAtSixHundredDpi) {
    QImage image(800, 40, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(600 / kMetresPerInch + 0.5));
    image.setDotsPerMeterY(static_cast<int>(600 / kMetresPerInch + 0.5));
    image.fill(Qt::white);
    const CPageSize paper;
    print::CPrintCtrl printing(paper, Global::Instance().Work(), Global::Instance().Pages());
    {
        // The painter has its own block so that it has finished with the image before the pixels
        // are read.
        QPainter painter(&image);
        printing.SetupPageMapping(painter, print::DeviceMetrics::Of(image));
        painter.fillRect(QRectF(0, 2, 100, 1), Qt::black);
    }
    int dark = 0;
    // The bar from y 2 to 3 lands on pixel rows 12.5 to 18.75, so row 15 lies well inside it. The
    // image is 800 wide, which leaves room for a line that came out too long to be noticed.
    for (int x = 0; x < image.width(); ++x)
        dark += qGray(image.pixel(x, 15)) < 128 ? 1 : 0;
    EXPECT_EQ(dark, 625);
}

TEST(PrinterPageSetup, ThePdfPrintersDialogHandsBackThePageWithItsNameAndCancelKeepsThePrinter) {
    const CPageSize paper;
    print::CPrintCtrl printing(paper, Global::Instance().Work(), Global::Instance().Pages());
    printing.Printer().setOutputFormat(QPrinter::PdfFormat);
    const QPageLayout before = printing.Printer().pageLayout();
    print::PrinterPage page;
    page.width = 21000;
    page.height = 29700;
    page.margins = {1500, 1000, 1500, 2000};
    page.description = QStringLiteral("unchanged");

    // The dialog blocks inside ShowPageSetupDialog, so its answer has to be queued first; the
    // timer fires in the dialog's own event loop.
    QTimer::singleShot(0, [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
    EXPECT_EQ(printing.ShowPageSetupDialog(page, nullptr), 0);
    EXPECT_EQ(page.description, QStringLiteral("unchanged"));
    EXPECT_TRUE(printing.Printer().pageLayout().isEquivalentTo(before)) << "Cancel leaves the printer's page";

    page.landscape = 1;
    QTimer::singleShot(0, [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->accept(); });
    ASSERT_EQ(printing.ShowPageSetupDialog(page, nullptr), 1);
    EXPECT_EQ(page.landscape, 1);
    // Landscape swaps the sides, 21000 by 29700 becoming 29700 by 21000, while the margins stay
    // with their sides.
    EXPECT_EQ(page.width, 29700);
    EXPECT_EQ(page.height, 21000);
    EXPECT_EQ(page.margins, (platform::Rect{1500, 1000, 1500, 2000}));
    EXPECT_EQ(page.description, QStringLiteral("PDF:") + paper.GetSizeName(29700, 21000));
}

} // namespace
