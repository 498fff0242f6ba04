// The LED text display: what it paints, grabbed from the widget.
#include "ui/LEDDigit.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// CountPixels compares exactly, so a blended shade at a glyph's edge does not count as this green.
const QColor kGreen(78, 239, 37);

// How many pixels of the image have the colour.
int CountPixels(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

// The left edge and the top edge of the pixels not black.
QPoint FirstLitPixel(const QImage& image) {
    // Starts beyond the right and bottom edges, so a wholly black image gives (width, height). The
    // two coordinates shrink independently, so the resulting point may itself be black.
    QPoint first(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != Qt::black) {
                first.setX(std::min(first.x(), x));
                first.setY(std::min(first.y(), y));
            }
    return first;
}

TEST(LEDDigit, ShowsItsTextInGreenOnBlackAndAnEmptyTextAsABlackField) {
    CLEDDigit display;
    display.resize(120, 24);
    display.show();
    struct Case {
        const char* text;
        bool lit;
    };
    // One display takes the texts in turn. The empty text follows a lit one, so it also proves
    // that the old digits are erased, and "8" proves that the display lights up again.
    const Case cases[] = {{"00:12", true}, {"", false}, {"8", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        display.SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(display.GetText(), QString::fromUtf8(c.text));
        const QImage image = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::black));
        if (!c.lit) {
            EXPECT_EQ(CountPixels(image, Qt::black), image.width() * image.height());
            continue;
        }
        EXPECT_GT(CountPixels(image, kGreen), 0);
        const QPoint first = FirstLitPixel(image);
        EXPECT_GE(first.x(), 10) << "the text starts 10 pixels in";
        EXPECT_GE(first.y(), 3);
        // The upper bound leaves room for the blank margin a glyph may carry on its left.
        EXPECT_LT(first.x(), 20);
    }
}

} // namespace
