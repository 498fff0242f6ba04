#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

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

    bool IsEmpty() const { return m_fonts == 0 && m_pens == 0 && m_fillGroups == 0 && m_strokePens == 0; }
    // Whether something in this colour may join what is held.
    bool Takes(const QColor& colour) const { return IsEmpty() || colour == m_colour; }
    // The runs' glyphs at their places moved by `origin`; a line in the pen.
    // Both in the colour Takes accepted.
    void Add(const QList<QGlyphRun>& runs, const QPointF& origin, const QColor& colour);
    void Add(const QLineF& line, const QPen& pen);
    // A path filled in the colour, or stroked with the pen, anti-aliased.
    // Fills whose outlines lie apart, and strokes in one pen, are given to
    // the device as one path.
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
    // Strokes in one pen: a stroke draws each subpath on its own, so their
    // sum draws what each would.
    struct Strokes {
        QPen pen;
        QPainterPath path;
    };
    // Fills in one fill rule whose outlines' bounds meet none of the others':
    // a point inside one lies outside the rest, whose crossings and windings
    // there add nothing, so filling their sum once fills what each fill would.
    // An upright rectangle is filled alone, as viewers draw it apart.
    struct Fills {
        QPainterPath path;
        std::vector<QRectF> bounds;
        bool alone = false;
    };

    Run& RunFor(const QGlyphRun& run);
    Lines& LinesFor(const QPen& pen);
    Fills& FillsFor(const QPainterPath& path, const QRectF& bounds);
    Strokes& StrokesFor(const QPen& pen);

    QColor m_colour;
    // The first m_fonts runs, m_pens line sets, m_fillGroups fills and
    // m_strokePens strokes hold shapes; the ones after wait to be used again.
    std::vector<Run> m_runs;
    std::size_t m_fonts = 0;
    std::vector<Lines> m_lines;
    std::size_t m_pens = 0;
    std::vector<Fills> m_fills;
    std::size_t m_fillGroups = 0;
    std::vector<Strokes> m_strokes;
    std::size_t m_strokePens = 0;
};

} // namespace gdi
