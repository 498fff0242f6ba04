#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>

#include <array>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>

namespace gdi {

// Texts shaped once per font: a page of notation draws the same digits, names
// and glyph codes hundreds of times in a handful of fonts, and shaping each
// again is most of what drawing them costs. For each font (face, size and
// style) it keeps the font's metrics and, for each text drawn in it, the glyph
// runs and advance width that the text's shaping gives; a font's texts start
// afresh past kMaxTextsPerFont, so that an unbounded stream of texts cannot
// grow it without end. Not thread-safe: one owner draws through it.
class CShapedTexts {
public:
    static constexpr std::size_t kMaxTextsPerFont = 4096;

    struct Metrics {
        int ascent = 0;
        int height = 0;
        int averageCharWidth = 0;
    };
    struct Shape {
        // Placed with the baseline's left end at (0, 0).
        QList<QGlyphRun> runs;
        int advance = 0;
    };

    CShapedTexts();
    ~CShapedTexts();
    CShapedTexts(const CShapedTexts&) = delete;
    CShapedTexts& operator=(const CShapedTexts&) = delete;

    const Metrics& MetricsOf(const QFont& font);
    // Whether the font resolves to its own family and that family has a glyph
    // for the character (HasOwnGlyph below), asked of the font once per character.
    bool HasOwnGlyph(const QFont& font, QChar character);
    // The text as QPainter::drawText would lay it out on one line.
    const Shape& ShapeOf(const QFont& font, const QString& text);

private:
    struct FontEntry;
    struct FontHash {
        std::size_t operator()(const QFont& font) const;
    };

    FontEntry& Entry(const QFont& font);

    static constexpr std::size_t kRecentFonts = 4;

    std::unordered_map<QFont, std::unique_ptr<FontEntry>, FontHash> m_fonts;
    // The fonts of the last look-ups, the latest first, with their entries:
    // a page switches among a few fonts, each a copy of one font object, so
    // that most look-ups find theirs here by the copy alone.
    std::array<std::pair<QFont, FontEntry*>, kRecentFonts> m_recent{};
};

// Whether the font resolves to its own family, not a stand-in, and that family
// has a glyph for the character: a music face that was not loaded resolves to
// another family, whose letters would stand in for the music.
bool HasOwnGlyph(const QFont& font, QChar character);

} // namespace gdi
