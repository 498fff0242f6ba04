#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRawFont>

#include <cstdint>
#include <vector>

class QPainter;

namespace gdi {

class CPainterState;

// Texts, lines and paths held back and drawn together. Shapes in one opaque
// colour look the same in whatever order they are drawn, so a page's texts and
// lines in one colour can be given to the device as one glyph run per font and
// one set of lines per pen, with its paths apart, where a device that writes
// every call out with its own state (a PDF page) was given hundreds of short
// texts between lines and beams. It holds one colour at a time; the holder
// draws what it holds before anything else is drawn or the colour, clip or
// transform changes. Runs with lines of their own (underline, overline,
// strike-out), patterned pens and translucent colours are not held. One owner
// draws through it.
class CInkBatch {
public:
    static bool Holds(const QList<QGlyphRun>& runs);
    static bool Holds(const QPen& pen);
    static bool Holds(const QColor& colour) { return colour.alpha() == 255; }

    bool IsEmpty() const { return m_fonts == 0 && m_pens == 0 && m_pathCount == 0; }
    // Whether something in this colour may join what is held.
    bool Takes(const QColor& colour) const { return IsEmpty() || colour == m_colour; }
    // The runs' glyphs at their places moved by `origin`; a line in the pen.
    // Both in the colour Takes accepted.
    void Add(const QList<QGlyphRun>& runs, const QPointF& origin, const QColor& colour);
    void Add(const QLineF& line, const QPen& pen);
    // A path filled in the colour, or stroked with the pen, anti-aliased.
    void AddFill(const QPainterPath& path, const QColor& colour);
    void AddStroke(const QPainterPath& path, const QPen& pen);
    // Draws what it holds on the painter, pens set through the state, and
    // holds nothing after; the memory stays for the next shapes.
    void Draw(QPainter& painter, CPainterState& state);

private:
    struct Run {
        QRawFont font;
        QGlyphRun::GlyphRunFlags flags;
        std::vector<std::uint32_t> glyphs;
        std::vector<QPointF> positions;
    };
    struct Lines {
        QPen pen;
        std::vector<QLineF> lines;
    };
    // No pen for a fill.
    struct Path {
        QPainterPath path;
        QPen pen;
    };

    Run& RunFor(const QGlyphRun& run);
    Lines& LinesFor(const QPen& pen);

    QColor m_colour;
    // The first m_fonts runs, m_pens line sets and m_pathCount paths hold
    // shapes; the ones after wait to be used again.
    std::vector<Run> m_runs;
    std::size_t m_fonts = 0;
    std::vector<Lines> m_lines;
    std::size_t m_pens = 0;
    std::vector<Path> m_paths;
    std::size_t m_pathCount = 0;
};

} // namespace gdi
