/*
 * Renders a symbol button into an image and checks where its glyph lands and in which colours.
 * Paint builds a new button from a ButtonSetup for each call, and InkOf reduces the image to the
 * bounding rectangle of one exact colour. Every colour role has its own value, so a rectangle
 * found for a colour tells which role painted it.
 */
#include "ui/SymbolButtonST.h"

#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QColor kGlyph(0, 0, 0);
const QColor kBackground(255, 255, 255);
const QColor kPressedGlyph(200, 0, 0);
const QColor kPressedBackground(230, 230, 230);
const QColor kHighlight(0, 200, 0);
const QColor kShadow(0, 0, 200);

// The bounds of the pixels of one colour; empty when there are none.
QRect InkOf(const QImage& image, const QColor& colour) {
    // A default QRect is empty, and uniting it with a pixel's rectangle gives just that pixel, so
    // the first match sets the bounds.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The defaults describe an enabled, unpressed push button. Tests name just the members they
// change, and must name them in the order declared here.
struct ButtonSetup {
    QString text = QStringLiteral("X");
    bool enabled = true;
    bool down = false;
    bool checkable = false;
};

QImage Paint(const ButtonSetup& setup) {
    CSymbolButtonST button;
    button.resize(48, 48);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    // Smoothed edges would have blended shades that InkOf's exact comparison misses.
    font.setStyleStrategy(QFont::NoAntialias);
    button.setFont(font);
    QPalette palette = button.palette();
    palette.setColor(QPalette::Light, kHighlight);
    palette.setColor(QPalette::Dark, kShadow);
    button.setPalette(palette);
    button.SetColour(CSymbolButtonST::kForegroundOut, kGlyph);
    button.SetColour(CSymbolButtonST::kBackgroundOut, kBackground);
    button.SetColour(CSymbolButtonST::kForegroundIn, kPressedGlyph);
    button.SetColour(CSymbolButtonST::kBackgroundIn, kPressedBackground);
    button.setCheckable(setup.checkable);
    button.setDown(setup.down);
    button.setEnabled(setup.enabled);
    button.SetSymbolText(setup.text);
    QImage image(button.size(), QImage::Format_RGB32);
    // Magenta is none of the button's colours, so any area the button fails to paint stands out.
    image.fill(Qt::magenta);
    button.render(&image);
    return image;
}

TEST(SymbolButtonSTTest, TheGlyphIsCentred) {
    const QImage image = Paint({});
    const QRect ink = InkOf(image, kGlyph);
    ASSERT_FALSE(ink.isEmpty());
    // The tolerances allow for the glyph's ink not lying exactly in the middle of the space its
    // font gives it.
    EXPECT_NEAR(ink.center().x(), 24, 2);
    EXPECT_NEAR(ink.center().y(), 24, 3);
    EXPECT_EQ(image.pixelColor(1, 1), kBackground);
}

TEST(SymbolButtonSTTest, AnEmptyTextWritesNothing) {
    const QImage image = Paint({.text = QString()});
    EXPECT_TRUE(InkOf(image, kGlyph).isEmpty());
    // The bounds reach all four edges, so the background fills the button out to its border.
    EXPECT_EQ(InkOf(image, kBackground), QRect(0, 0, 48, 48));
}

TEST(SymbolButtonSTTest, PressedMovesTheGlyphExceptInCheckBoxMode) {
    // The unpressed glyph is the reference: a push button's must move by one pixel right and down,
    // a check box's must stay, and both must keep their size.
    const QRect normal = InkOf(Paint({}), kGlyph);
    struct Case {
        const char* what;
        bool checkable;
        QPoint shift;
    };
    for (const Case& c : {Case{"push button", false, {1, 1}}, Case{"check box", true, {0, 0}}}) {
        SCOPED_TRACE(c.what);
        const QImage image = Paint({.down = true, .checkable = c.checkable});
        EXPECT_EQ(InkOf(image, kPressedGlyph), normal.translated(c.shift)) << "in the pressed colours";
        EXPECT_EQ(image.pixelColor(24, 2), kPressedBackground);
    }
}

TEST(SymbolButtonSTTest, DisabledWritesTheGlyphEmbossed) {
    const QImage image = Paint({.enabled = false});
    const QRect normal = InkOf(Paint({}), kGlyph);
    EXPECT_TRUE(InkOf(image, kGlyph).isEmpty());
    EXPECT_EQ(InkOf(image, kShadow), normal);
    // The highlight shows where the shadow does not cover it: right of and
    // below the glyph.
    const QRect highlight = InkOf(image, kHighlight);
    ASSERT_FALSE(highlight.isEmpty());
    // The highlight is the same glyph moved by (1, 1), so its lower right corner lies one pixel
    // beyond the shadow's in each direction.
    EXPECT_EQ(highlight.bottomRight(), normal.bottomRight() + QPoint(1, 1));
}

} // namespace
