/*
 * Measures fonts and shapes texts once, and answers repeats from memory. Each look-up goes through
 * Entry, which finds or makes the font's entry, and then through that entry's metrics or its map
 * of texts or characters. A miss in a map calls Shaped or the free HasOwnGlyph and stores the
 * answer. Entries are not erased from m_fonts, so the plain pointers in m_recent stay good.
 */
#include "platform/gdi/ShapedTexts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>

namespace gdi {

struct CShapedTexts::FontEntry {
    explicit FontEntry(const QFont& shaped) : font(shaped) {
        const QFontMetrics fontMetrics(shaped);
        metrics = {fontMetrics.ascent(), fontMetrics.height(), fontMetrics.averageCharWidth()};
    }

    QFont font;
    Metrics metrics;
    std::unordered_map<QString, Shape> texts;
    // HasOwnGlyph's answers by character.
    std::unordered_map<char16_t, bool> ownGlyphs;
};

namespace {

CShapedTexts::Shape Shaped(const QFont& font, const QString& text) {
    CShapedTexts::Shape shape;
    shape.advance = QFontMetrics(font).horizontalAdvance(text);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Without a line the shape keeps its advance and has no runs.
    if (!line.isValid()) {
        layout.endLayout();
        return shape;
    }
    // As many columns as the text has UTF-16 units, so that the whole text goes on this one line.
    line.setNumColumns(static_cast<int>(text.size()));
    layout.endLayout();
    shape.runs = layout.glyphRuns();
    // The layout places the line's top at 0; drawing wants the baseline there.
    const QPointF toBaseline(0.0, -line.ascent());
    for (QGlyphRun& run : shape.runs) {
        // positions() gives a copy, so the moved points have to be set back on the run. With an
        // ascent of 12, a glyph at y = 12 moves to y = 0.
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position += toBaseline;
        run.setPositions(positions);
    }
    return shape;
}

} // namespace

std::size_t CShapedTexts::FontHash::operator()(const QFont& font) const { return qHash(font); }

// Defaulted here and not in the header, because destroying the entries needs FontEntry's full
// definition.
CShapedTexts::CShapedTexts() = default;

CShapedTexts::~CShapedTexts() = default;

CShapedTexts::FontEntry& CShapedTexts::Entry(const QFont& font) {
    // isCopyOf compares shared data, without hashing the font. Slots not yet used have a null
    // entry, and a hit leaves the order as it is.
    for (const auto& [recent, entry] : m_recent) {
        if (entry != nullptr && font.isCopyOf(recent))
            return *entry;
    }
    auto found = m_fonts.find(font);
    if (found == m_fonts.end())
        found = m_fonts.emplace(font, std::make_unique<FontEntry>(font)).first;
    // Makes room at the front: A B C D becomes E A B C once E is stored, and D is found through
    // the map from then on.
    std::move_backward(m_recent.begin(), m_recent.end() - 1, m_recent.end());
    m_recent.front() = {font, found->second.get()};
    return *found->second;
}

const CShapedTexts::Metrics& CShapedTexts::MetricsOf(const QFont& font) { return Entry(font).metrics; }

bool CShapedTexts::HasOwnGlyph(const QFont& font, QChar character) {
    FontEntry& entry = Entry(font);
    const auto found = entry.ownGlyphs.find(character.unicode());
    if (found != entry.ownGlyphs.end())
        return found->second;
    return entry.ownGlyphs.emplace(character.unicode(), gdi::HasOwnGlyph(entry.font, character)).first->second;
}

const CShapedTexts::Shape& CShapedTexts::ShapeOf(const QFont& font, const QString& text) {
    FontEntry& entry = Entry(font);
    const auto found = entry.texts.find(text);
    if (found != entry.texts.end())
        return found->second;
    // With 4096 texts stored, the next new one empties the map and is then stored alone.
    // References that ShapeOf gave for this font end here, so a caller must be done with a shape
    // before it asks for another.
    if (entry.texts.size() >= kMaxTextsPerFont)
        entry.texts.clear();
    return entry.texts.emplace(text, Shaped(entry.font, text)).first->second;
}

bool HasOwnGlyph(const QFont& font, QChar character) {
    return QFontInfo(font).family() == font.family() && QFontMetrics(font).inFont(character);
}

} // namespace gdi
