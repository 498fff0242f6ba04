#pragma once

#include "render/GlyphTable.h"

#include <QImage>
#include <QRect>

namespace nvtest {

// The glyph of a table entry drawn through the glyph painter in its face at the
// size in points, black on white, with its cell's top-left corner at (margin,
// margin) of an image of the given size.
QImage DrawTableGlyph(const render::GlyphEntry& glyph, int points, int size, int margin);

// The bounding box of the image's dark pixels; empty when there are none.
QRect InkBounds(const QImage& image);

} // namespace nvtest
