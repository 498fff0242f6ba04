/*
 * Draws one glyph of a music face onto a white square image and measures the dark area of an
 * image, so a drawn glyph's position and extent can be checked in pixels.
 */
#include "tests/render/GlyphImages.h"

#include "model/ScoreFont.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "tests/support/SharedPainter.h"

#include <QPainter>

namespace nvtest {

QImage DrawTableGlyph(const render::GlyphEntry& glyph, int points, int size, int margin) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    gdi::CDcState dc(&painter);
    CScoreFont font(1.0f);
    font.Describe(LogFont::PointFont(points * 10, QString::fromLatin1(glyph.face), false, false));
    dc.SelectFont(font.Font());
    dc.SetBkMode(gdi::kTransparent);
    nvtest::SharedPainter().DrawGlyph(&dc, margin, margin, glyph.code);
    return image;
}

QRect InkBounds(const QImage& image) {
    // A default QRect is null, and uniting it with a pixel's rectangle gives just that rectangle.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Grey 127 counts as ink, 128 does not.
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace nvtest
