/*
 * Gathers glyph runs into groups sharing font, flags and colour, then draws each group as one run.
 * Add finds or opens a group through GroupFor and appends to its parallel glyph and position
 * arrays; Draw empties the groups for reuse. Add does not check Holds itself.
 */
#include "platform/gdi/GlyphBatch.h"

#include "platform/gdi/PainterState.h"

#include <QPainter>

namespace gdi {

bool CGlyphBatch::Holds(const QGlyphRun& run) {
    const QGlyphRun::GlyphRunFlags flags = run.flags();
    return !flags.testFlag(QGlyphRun::Underline) && !flags.testFlag(QGlyphRun::Overline) &&
           !flags.testFlag(QGlyphRun::StrikeOut);
}

CGlyphBatch::Group& CGlyphBatch::GroupFor(const QGlyphRun& run, const QColor& colour) {
    const QRawFont font = run.rawFont();
    for (std::size_t i = 0; i < m_used; ++i) {
        Group& group = m_groups[i];
        if (group.colour == colour && group.flags == run.flags() && group.font == font)
            return group;
    }
    // Grows only when no spent group is left: with 3 groups and m_used at 2, the third is taken
    // again, its arrays already emptied by Draw. Growing may move the groups, so a returned
    // reference lasts only until the next call.
    if (m_used == m_groups.size())
        m_groups.emplace_back();
    Group& group = m_groups[m_used++];
    group.font = font;
    group.flags = run.flags();
    group.colour = colour;
    return group;
}

void CGlyphBatch::Add(const QList<QGlyphRun>& runs, const QPointF& origin, const QColor& colour) {
    for (const QGlyphRun& run : runs) {
        Group& group = GroupFor(run, colour);
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        group.glyphs.insert(group.glyphs.end(), glyphs.begin(), glyphs.end());
        // Origins differ between texts sharing a group, so they are added here and Draw uses (0,
        // 0).
        for (const QPointF& position : positions)
            group.positions.push_back(position + origin);
    }
}

void CGlyphBatch::Draw(QPainter& painter, CPainterState& state) {
    for (std::size_t i = 0; i < m_used; ++i) {
        Group& group = m_groups[i];
        QGlyphRun run;
        run.setRawFont(group.font);
        run.setFlags(group.flags);
        // The run only points at the group's arrays, which outlive the call.
        run.setRawData(group.glyphs.data(), group.positions.data(), static_cast<int>(group.glyphs.size()));
        state.Pen(QPen(group.colour));
        painter.drawGlyphRun(QPointF(0.0, 0.0), run);
        group.glyphs.clear();
        group.positions.clear();
    }
    m_used = 0;
}

} // namespace gdi
