#include "platform/gdi/InkBatch.h"

#include "platform/gdi/PainterState.h"

#include <QPainter>

#include <algorithm>

namespace gdi {

bool CInkBatch::Holds(const QList<QGlyphRun>& runs) {
    return std::all_of(runs.begin(), runs.end(), [](const QGlyphRun& run) {
        const QGlyphRun::GlyphRunFlags flags = run.flags();
        return !flags.testFlag(QGlyphRun::Underline) && !flags.testFlag(QGlyphRun::Overline) &&
               !flags.testFlag(QGlyphRun::StrikeOut);
    });
}

bool CInkBatch::Holds(const QPen& pen) {
    // A dash pattern would start again at every line drawn together.
    return pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern && Holds(pen.color());
}

namespace {

// The entry after the first `used` (made when there is none), then counted
// as used.
template <typename Entry>
Entry& NextEntry(std::vector<Entry>& entries, std::size_t& used) {
    if (used == entries.size())
        entries.emplace_back();
    return entries[used++];
}

// The entry among the first `used` that `matches` picks, else the next one,
// told to `start` afresh.
template <typename Entry, typename Matches, typename Start>
Entry& HeldEntry(std::vector<Entry>& entries, std::size_t& used, const Matches& matches, const Start& start) {
    const auto end = entries.begin() + static_cast<std::ptrdiff_t>(used);
    const auto found = std::find_if(entries.begin(), end, matches);
    if (found != end)
        return *found;
    Entry& entry = NextEntry(entries, used);
    start(entry);
    return entry;
}

} // namespace

CInkBatch::Run& CInkBatch::RunFor(const QGlyphRun& run) {
    const QRawFont font = run.rawFont();
    return HeldEntry(
        m_runs, m_fonts, [&](const Run& held) { return held.flags == run.flags() && held.font == font; },
        [&](Run& held) {
            held.font = font;
            held.flags = run.flags();
        });
}

CInkBatch::Lines& CInkBatch::LinesFor(const QPen& pen) {
    return HeldEntry(
        m_lines, m_pens, [&](const Lines& held) { return held.pen == pen; }, [&](Lines& held) { held.pen = pen; });
}

namespace {

// Whether two boxes share inner points; both have their corners in order, as
// controlPointRect gives them. Touching edges hold no point of either fill.
bool Overlap(const QRectF& a, const QRectF& b) {
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// Whether the path is one upright rectangle: its four corners, the first
// maybe again at the end, joined by lines. A PDF viewer fits the edges of
// such a fill to the screen's pixels, and of no path of several.
bool IsUprightRectangle(const QPainterPath& path) {
    constexpr int kCorners = 4;
    const int count = path.elementCount();
    if (count < kCorners || count > kCorners + 1)
        return false;
    if (count > kCorners &&
        (!path.elementAt(kCorners).isLineTo() || QPointF(path.elementAt(kCorners)) != QPointF(path.elementAt(0))))
        return false;
    for (int i = 0; i < kCorners; ++i) {
        const QPainterPath::Element& from = path.elementAt(i);
        const QPainterPath::Element& to = path.elementAt((i + 1) % kCorners);
        if ((i > 0 && !from.isLineTo()) || (from.x != to.x && from.y != to.y))
            return false;
    }
    return true;
}

} // namespace

CInkBatch::Fills& CInkBatch::FillsFor(const QPainterPath& path, const QRectF& bounds) {
    const Qt::FillRule rule = path.fillRule();
    const bool alone = IsUprightRectangle(path);
    return HeldEntry(
        m_fills, m_fillGroups,
        [&](const Fills& held) {
            return !alone && !held.alone && held.path.fillRule() == rule &&
                   std::none_of(held.bounds.begin(), held.bounds.end(),
                                [&](const QRectF& other) { return Overlap(other, bounds); });
        },
        [&](Fills& held) {
            held.path.setFillRule(rule);
            held.alone = alone;
        });
}

CInkBatch::Strokes& CInkBatch::StrokesFor(const QPen& pen) {
    return HeldEntry(
        m_strokes, m_strokePens, [&](const Strokes& held) { return held.pen == pen; },
        [&](Strokes& held) { held.pen = pen; });
}

void CInkBatch::Add(const QList<QGlyphRun>& runs, const QPointF& origin, const QColor& colour) {
    m_colour = colour;
    for (const QGlyphRun& run : runs) {
        Run& held = RunFor(run);
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        held.glyphs.insert(held.glyphs.end(), glyphs.begin(), glyphs.end());
        for (const QPointF& position : positions)
            held.positions.push_back(position + origin);
    }
}

void CInkBatch::Add(const QLineF& line, const QPen& pen) {
    m_colour = pen.color();
    LinesFor(pen).lines.push_back(line);
}

void CInkBatch::AddFill(const QPainterPath& path, const QColor& colour) {
    m_colour = colour;
    // The control points' box holds the outline and costs no curve solving.
    const QRectF bounds = path.controlPointRect();
    Fills& held = FillsFor(path, bounds);
    held.path.addPath(path);
    held.bounds.push_back(bounds);
}

void CInkBatch::AddStroke(const QPainterPath& path, const QPen& pen) {
    m_colour = pen.color();
    StrokesFor(pen).path.addPath(path);
}

void CInkBatch::Draw(QPainter& painter, CPainterState& state) {
    for (std::size_t i = 0; i < m_fillGroups; ++i) {
        Fills& held = m_fills[i];
        state.NoPen();
        state.Brush(m_colour);
        state.Antialiasing(true);
        painter.drawPath(held.path);
        held.path.clear();
        held.bounds.clear();
    }
    m_fillGroups = 0;
    for (std::size_t i = 0; i < m_strokePens; ++i) {
        Strokes& held = m_strokes[i];
        state.Pen(held.pen);
        state.NoBrush();
        state.Antialiasing(true);
        painter.drawPath(held.path);
        held.path.clear();
    }
    m_strokePens = 0;
    for (std::size_t i = 0; i < m_pens; ++i) {
        Lines& held = m_lines[i];
        state.Pen(held.pen);
        state.AntialiasingAsFound();
        painter.drawLines(held.lines.data(), static_cast<int>(held.lines.size()));
        held.lines.clear();
    }
    m_pens = 0;
    // A PDF page places texts by the pen's width too, so they take a pen of
    // their own.
    if (m_fonts > 0)
        state.Pen(QPen(m_colour));
    for (std::size_t i = 0; i < m_fonts; ++i) {
        Run& held = m_runs[i];
        QGlyphRun run;
        run.setRawFont(held.font);
        run.setFlags(held.flags);
        // The run only points at the held arrays, which outlive the call.
        run.setRawData(held.glyphs.data(), held.positions.data(), static_cast<int>(held.glyphs.size()));
        painter.drawGlyphRun(QPointF(0.0, 0.0), run);
        held.glyphs.clear();
        held.positions.clear();
    }
    m_fonts = 0;
}

} // namespace gdi
