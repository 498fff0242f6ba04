#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>

#include <cstdint>
#include <vector>

class QPainter;

namespace gdi {

class CPainterState;

// Texts held back and drawn together: a page of notation draws hundreds of
// short texts between two other shapes, and a device that writes every text
// out with its own state (a PDF page) is then given one run per font and
// colour instead of one per text. Glyphs keep their places; only the order
// among the held texts changes, so the holder draws them before anything else
// is drawn or the clip or transform changes. Runs with lines of their own
// (underline, overline, strike-out) are not held: their lines belong to one
// text. One owner draws through it.
class CGlyphBatch {
public:
    // Whether the run can be held.
    static bool Holds(const QGlyphRun& run);
    // Keeps the runs' glyphs at their places moved by `origin`, in `colour`.
    void Add(const QList<QGlyphRun>& runs, const QPointF& origin, const QColor& colour);
    bool IsEmpty() const { return m_used == 0; }
    // Draws what it holds on the painter, the pen set through the state, and
    // holds nothing after; the memory stays for the next texts.
    void Draw(QPainter& painter, CPainterState& state);

private:
    struct Group {
        QRawFont font;
        QGlyphRun::GlyphRunFlags flags;
        QColor colour;
        std::vector<std::uint32_t> glyphs;
        std::vector<QPointF> positions;
    };

    Group& GroupFor(const QGlyphRun& run, const QColor& colour);

    // The first m_used groups hold glyphs; the ones after wait to be reused.
    std::vector<Group> m_groups;
    std::size_t m_used = 0;
};

} // namespace gdi
