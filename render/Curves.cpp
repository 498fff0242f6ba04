// Slurs, ties, tuplet arcs, beam bars and the brackets of page systems: the
// curve shapes are computed here as plain points, then filled through the
// drawing surface, anti-aliased.
#include "render/NotationPainter.h"

#include "platform/gdi/ColorRef.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The base height of a slur over a span, before the digit height and the
// height factor scale it.
float SlurHeightBase(int span) {
    // The rows stand in ascending order and the first whose limit is not below the span wins, so a
    // span of 30 gives 6 and spans up to 12 give 4.
    struct Step {
        int upTo;
        float base;
    };
    static constexpr Step kSteps[] = {{12, 4},   {20, 5},   {36, 6},   {64, 7},   {90, 8},   {150, 9},
                                      {240, 10}, {360, 11}, {460, 12}, {500, 13}, {600, 14}};
    for (const Step& step : kSteps)
        if (span <= step.upTo)
            return step.base;
    // Past the table the base grows by 0.01 a pixel from 15, so a span of 800 gives 17.
    return 15.0f + static_cast<float>(span - 600) * 0.01f;
}

// The alpha byte counts too, so a curve can be translucent. The curve and beam functions take
// ARGB, whereas the bracket functions take a COLORREF, which has red and blue the other way round;
// the two must not be mixed.
QColor ColorFromArgb(std::uint32_t argb) { return QColor::fromRgba(argb); }

// The outer edge runs from left to right and the inner edge back from right to left, so the
// joining lines are the short ends of the band. A shape with both edges in the same direction
// would cross itself.
QPainterPath CurvePath(const CurveShape& shape) {
    QPainterPath path(shape.outer[0]);
    path.cubicTo(shape.outer[1], shape.outer[2], shape.outer[3]);
    path.lineTo(shape.inner[0]);
    path.cubicTo(shape.inner[1], shape.inner[2], shape.inner[3]);
    path.closeSubpath();
    return path;
}

// The band a tie piece is filled through: part 1 from x1 to clip x2, part 2
// between the clip x, part 3 from clip x1 (less 3) to x2; part 0 all of it.
std::optional<QRectF> TiePartClip(float x1, float x2, float clipX1, float clipX2, int part, float top, float height) {
    switch (part) {
    case 1:
        return QRectF(x1, top, clipX2 - x1, height);
    case 2:
        return QRectF(clipX1, top, clipX2 - clipX1, height);
    case 3:
        return QRectF(clipX1 - 3, top, x2 - clipX1 + 3, height);
    default:
        return std::nullopt;
    }
}

// The two x of a shape in order.
std::pair<int, int> Ordered(int x1, int x2) { return {std::min(x1, x2), std::max(x1, x2)}; }

// Slot 15's point sizes for the hooks of system bracket styles 2 and 4.
constexpr int kLargeHookTenths = 400;
constexpr int kSmallHookTenths = 360;
constexpr int kBraceGlyph = 57;

} // namespace

float CNotationPainter::SlurFlatness() const { return GetNotationLayout().slurFlatness; }

// The digit height scales the base around 18: a DigitHeight of 18 gives 0.45 + 0.55 = 1, so a span
// of 30 then yields 6 times the layout's height factor.
float CNotationPainter::GetSlurHeight(int span) const {
    const float digitFactor = static_cast<float>(m_metrics.DigitHeight) * 0.025f + 0.55f;
    return digitFactor * SlurHeightBase(span) * GetNotationLayout().slurHeightFactor;
}

// Builds the band for the whole span and leaves the cutting to the clip, so the parts of a divided
// slur follow one and the same curve. The smaller x is the left end whatever the argument order,
// and the right end stands endOffset pixels higher than the left one, or lower when it is
// negative.
std::optional<ClippedCurve> CNotationPainter::SlurShape(int x1, int baseY, int x2, int height, float thickness,
                                                        bool below, int endOffset, int clipX, int part) const {
    // Part 2, which TieShape accepts, gives no shape here, and neither does a slur without width.
    if (x1 == x2 || (part != 0 && part != 1 && part != 3))
        return std::nullopt;
    const auto [left, right] = Ordered(x1, x2);
    const int span = right - left;
    // Zero asks for the default height. The height is that of the control points, not of the
    // curve: a cubic rises three quarters of the way to them, so a level slur of height 20 has its
    // middle 15 pixels from its ends.
    const int h = height != 0 ? height : static_cast<int>(2.0f * GetSlurHeight(span));
    const float t = thickness != 0.0f ? thickness : m_metrics.ArcLineWidth;
    const int e = endOffset;
    // The left end follows an end offset that brings the two ends nearer the notes.
    if ((e >= 1 && below) || (e < 0 && !below))
        baseY += e;
    // How far the control points stand in from the ends. The division by 36 is a whole-number one:
    // a span of 100 gives 100 / 36 = 2 and 20 / 22 * 100 = 90.9, times the flatness. The share of
    // the span shrinks with length, from all of it below 36 pixels to half at 720.
    const float inset = 20.0f / static_cast<float>(span / 36 + 20) * static_cast<float>(span) * SlurFlatness();
    // A steep slur leans its middle towards the higher end.
    int lean = 0;
    // Offsets from -11 to 11 leave the control points without a lean; beyond that they both move
    // by a single pixel.
    if (e < -11)
        lean = below ? -1 : 1;
    else if (e > 11)
        lean = below ? 1 : -1;
    const float l = static_cast<float>(left);
    const float s = static_cast<float>(span);
    const float fh = static_cast<float>(h);
    const float fe = static_cast<float>(e);
    const float by = static_cast<float>(baseY);
    CurveShape shape;
    if (!below) {
        // Screen y grows downwards, so subtracting the height raises the control points. Each also
        // takes a part of the end offset, so that the arch tilts along with its ends.
        shape.outer = {QPointF(l, by), QPointF(l + inset + lean, by - fh - 0.25f * fe),
                       QPointF(l + s - inset + lean, by - fh - 0.6f * fe), QPointF(l + s, by - fe)};
        if (e < 0)
            for (QPointF& point : shape.outer)
                point.ry() += static_cast<int>(fh + fe);
    } else {
        // The arch hangs below its ends, which start 3 pixels under the base: with a base of 100,
        // a height of 20 and no offset, the ends stand at 103, the control points at 123 and the
        // middle of the curve at 118.
        shape.outer = {QPointF(l, by + 3), QPointF(l + inset + lean, by + fh + 3 - 0.25f * fe),
                       QPointF(l + s - inset + lean, by + fh + 3 - 0.75f * fe), QPointF(l + s, by + 3 - fe)};
        if (e > 0)
            for (QPointF& point : shape.outer)
                point.ry() -= static_cast<int>(fe - fh);
    }
    const auto& o = shape.outer;
    // The inner edge is taken from the finished outer one, after any shift above, so it follows
    // that shift. Its control points lie the thickness lower, which makes the band about three
    // quarters of the thickness in the middle, and its ends lie 0.1 lower, so the band tapers
    // almost to a point.
    shape.inner = {QPointF(o[3].x(), o[3].y() + 0.1), QPointF(o[2].x(), o[2].y() + t),
                   QPointF(o[1].x(), o[1].y() + t), QPointF(o[0].x(), o[0].y() + 0.1)};
    // Part 0 keeps an empty clip and is drawn whole. Part 1 shows the curve from the left end to
    // clipX and part 3 from clipX to the right end, with spare room above and below.
    ClippedCurve curve{shape, std::nullopt};
    if (part == 1)
        curve.clip = QRectF(l, by - fh - 50, clipX - l, fh + 100);
    else if (part == 3)
        curve.clip = QRectF(clipX, by - fh - 100, l + s - clipX, fh + 200);
    return curve;
}

void CNotationPainter::FillCurve(gdi::CDcState& graphics, const ClippedCurve& curve, std::uint32_t colour) {
    graphics.FillPath(CurvePath(curve.shape), ColorFromArgb(colour), curve.clip);
}

void CNotationPainter::FillSlur(gdi::CDcState& graphics, int x1, int baseY, int x2, int height, float thickness,
                                bool below, int endOffset, std::uint32_t colour) {
    // Part 0 sets no clip, so the clip x passed here is not used.
    FillSlurPart(graphics, x1, baseY, x2, height, thickness, below, endOffset, 0, 0, colour);
}

void CNotationPainter::FillSlurPart(gdi::CDcState& graphics, int x1, int baseY, int x2, int height, float thickness,
                                    bool below, int endOffset, int clipX, int part, std::uint32_t colour) {
    // An empty result, from equal x values or an unsupported part, draws nothing.
    if (const auto curve = SlurShape(x1, baseY, x2, height, thickness, below, endOffset, clipX, part))
        FillCurve(graphics, *curve, colour);
}

// Shapes a level arch over the whole span and shows a window of it, windowWidth wide, at its left
// or right end. There is no check for equal x values here; FillOpenTie makes it before calling.
ClippedCurve CNotationPainter::OpenTieShape(int x1, int baseY, int x2, int windowWidth, bool leftEnd,
                                            int height) const {
    const auto [left, right] = Ordered(x1, x2);
    const int span = right - left;
    const float h = static_cast<float>(height != 0 ? height : static_cast<int>(2.0f * GetSlurHeight(span)));
    const float t = m_metrics.ArcLineWidth;
    const float k = 20.0f / static_cast<float>(span / 36 + 20) * static_cast<float>(span) * SlurFlatness();
    const float l = static_cast<float>(left);
    const float r = static_cast<float>(right);
    const float y = static_cast<float>(baseY);
    CurveShape shape;
    shape.outer = {QPointF(l, y), QPointF(l + k, y - h), QPointF(r - k, y - h), QPointF(r, y)};
    // Both edges share their end points, so the band closes to a point. The inner control points
    // stand one pixel further in and the line width lower, which gives the band its body in the
    // middle.
    shape.inner = {QPointF(r, y), QPointF(r - k - 1, y - h + t), QPointF(l + k + 1, y - h + t), QPointF(l, y)};
    const float clipLeft = leftEnd ? l : r - static_cast<float>(windowWidth);
    // The window spans from the control points' height down to the base line. The curve peaks at
    // three quarters of that height, so its top is inside.
    return {shape, QRectF(clipLeft, y - h, windowWidth, h)};
}

void CNotationPainter::FillOpenTie(gdi::CDcState& graphics, int x1, int baseY, int x2, int windowWidth,
                                   bool leftEnd, int height, std::uint32_t colour) {
    if (x1 != x2)
        FillCurve(graphics, OpenTieShape(x1, baseY, x2, windowWidth, leftEnd, height), colour);
}

// Unlike SlurShape this works in floats and does not sort the ends: x1 is meant to be the left
// one. apexY is the height of the control points, so with a base of 120 and an apex of 100 the
// curve's top is at 105.
std::optional<ClippedCurve> CNotationPainter::TieShape(float x1, float apexY, float x2, float baseY, float clipX1,
                                                       float clipX2, int part, float thickness) const {
    if (x1 == x2 || part < 0 || part > 3)
        return std::nullopt;
    const float t = thickness != 0.0f ? thickness : m_metrics.ArcLineWidth;
    const float s = x2 - x1;
    // The division keeps its fraction here: a span of 90 gives 90 / 36 = 2.5 and 20 / 22.5 * 90 =
    // 80 pixels, times the flatness.
    const float k = 20.0f / (s / 36.0f + 20.0f) * s * SlurFlatness();
    CurveShape shape;
    shape.outer = {QPointF(x1, baseY), QPointF(x1 + k, apexY), QPointF(x2 - k, apexY), QPointF(x2, baseY)};
    shape.inner = {QPointF(x2, baseY), QPointF(x2 - k - 1, apexY + t), QPointF(x1 + k + 1, apexY + t),
                   QPointF(x1, baseY)};
    return ClippedCurve{shape, TiePartClip(x1, x2, clipX1, clipX2, part, apexY, baseY - apexY)};
}

void CNotationPainter::FillTie(gdi::CDcState& graphics, float x1, float apexY, float x2, float baseY, float clipX1,
                               float clipX2, int part, float thickness, std::uint32_t colour) {
    if (const auto curve = TieShape(x1, apexY, x2, baseY, clipX1, clipX2, part, thickness))
        FillCurve(graphics, *curve, colour);
}

// Outlines a slur with a flat top and two rounded corners, each about a quarter of an ellipse
// 1.618 times as wide as it is high. The outline goes along one edge to the right and returns
// along the other, which is the same edge moved up by three quarters of the thickness.
QPainterPath CNotationPainter::RoundedSlurPath(float x1, float y, float x2, float radius, float thickness) {
    constexpr float kGolden = 1.618f;
    const float left = std::min(x1, x2);
    const float right = std::max(x1, x2);
    const float d = right - left;
    float r = radius;
    // Corners too wide for the span are shrunk until they meet in the middle. With 100 pixels and
    // a radius of 40 the two would need 129, so the radius becomes 50 / 1.618 = 30.9 and each
    // corner takes 50.
    if (r * kGolden * 2.0f > d)
        r = d * 0.5f / kGolden;
    const float w = r * kGolden;
    const float ellipseWidth = 2.0f * w;
    // The ellipses are centred on y and reach r above it. A radius shrunk above therefore lowers
    // the top, while the ends stay near y.
    const float outerTop = y - r;
    const float innerTop = outerTop - 0.75f * thickness;
    // Angles as Qt counts them: counter-clockwise on the screen, so the
    // clockwise angles of the outline are negated.
    const QRectF leftOuter(left, outerTop, ellipseWidth, 2.0f * r);
    const QRectF rightOuter(right - ellipseWidth, outerTop, ellipseWidth, 2.0f * r);
    const QRectF rightInner(right - ellipseWidth, innerTop, ellipseWidth, 2.0f * r);
    const QRectF leftInner(left, innerTop, ellipseWidth, 2.0f * r);
    QPainterPath path;
    // The corners run between the top and 3 degrees short of the horizontal, so the ends of the
    // slur stop slightly above y. Each arc starts at the angle where the one before it on the same
    // edge ended, at the top.
    path.arcMoveTo(leftOuter, -183);
    path.arcTo(leftOuter, -183, -87);
    // When the corners were shrunk they fill the whole span and no straight piece is left between
    // them.
    if (d > ellipseWidth)
        path.lineTo(right - w, outerTop);
    path.arcTo(rightOuter, -270, -87);
    // arcTo joins the current point to the start of its arc with a line, which makes the blunt
    // right end here; closing the path makes the left one.
    path.arcTo(rightInner, -357, 87);
    if (d > ellipseWidth)
        path.lineTo(left + w, innerTop);
    path.arcTo(leftInner, -270, 87);
    path.closeSubpath();
    return path;
}

void CNotationPainter::FillRoundedSlur(gdi::CDcState& graphics, float x1, float y, float x2, float radius,
                                       float thickness, std::uint32_t colour) {
    if (x1 != x2)
        graphics.FillPath(RoundedSlurPath(x1, y, x2, radius, thickness), ColorFromArgb(colour));
}

std::optional<ClippedPath> CNotationPainter::RoundedSlurPartPath(float x1, float topY, float x2, float bottomY,
                                                                 float clipX1, float clipX2, int part,
                                                                 float thickness) {
    if (x1 == x2 || part < 0 || part > 3)
        return std::nullopt;
    // With a top of 100, a bottom of 120 and a thickness of 4 the radius is 20. The outline then
    // reaches up to 97, and the clip of a part, from 96 to 124, holds it with a little to spare.
    const float r = bottomY - topY;
    // The path stands its arcs' rectangles on y - r, which is the top here.
    return ClippedPath{RoundedSlurPath(x1, bottomY, x2, r, thickness),
                       TiePartClip(x1, x2, clipX1, clipX2, part, topY - thickness, r + 2.0f * thickness)};
}

void CNotationPainter::FillRoundedSlurPart(gdi::CDcState& graphics, float x1, float topY, float x2, float bottomY,
                                           float clipX1, float clipX2, int part, float thickness,
                                           std::uint32_t colour) {
    if (const auto slur = RoundedSlurPartPath(x1, topY, x2, bottomY, clipX1, clipX2, part, thickness))
        graphics.FillPath(slur->path, ColorFromArgb(colour), slur->clip);
}

// Places the digit over the middle and leaves a gap for it by showing one tie shape through two
// clips. The ends must differ: TieShape returns nothing for equal x values and its results are
// used here unchecked.
TupletArcLayout CNotationPainter::TupletArcShape(int x1, int y, int x2, int height, QSize textSize) const {
    const auto [left, right] = Ordered(x1, x2);
    TupletArcLayout layout;
    // The default is a single GetSlurHeight, not twice it as for slurs, because the height is
    // applied both above and below y further down.
    layout.height = height != 0 ? static_cast<float>(height) : GetSlurHeight(right - left);
    const float tw = static_cast<float>(textSize.width());
    const float th = static_cast<float>(textSize.height());
    const float fy = static_cast<float>(y);
    const float l = static_cast<float>(left);
    const float r = static_cast<float>(right);
    layout.textPos = QPointF(static_cast<float>((left + right) / 2) - 0.64f * tw, fy - layout.height - 0.36f * th);
    // The length of each visible piece: half the span less half the text and 2 pixels of air. For
    // ends at 0 and 100 and a text 8 wide it is 44, so the left piece shows 0 to 44 and the right
    // one 53 to 100, counting the 3 pixels TiePartClip adds.
    const float gap = (r - l) * 0.5f - tw * 0.5f - 2.0f;
    // The control points stand twice the height above the base, so the curve itself peaks at half
    // the height above y.
    const float apex = fy - layout.height;
    const float base = fy + layout.height;
    // The right piece's start goes in as clipX1 and the left piece's end as clipX2, because part 1
    // ends at clipX2 and part 3 begins at clipX1. Swapping them would let the pieces run through
    // the digit.
    layout.left = *TieShape(l, apex, r, base, r - gap, l + gap, 1, 0.0f);
    layout.right = *TieShape(l, apex, r, base, r - gap, l + gap, 3, 0.0f);
    return layout;
}

void CNotationPainter::DrawTupletArc(gdi::CDcState& graphics, int x1, int y, int x2, int height,
                                     std::uint32_t colour) {
    // TupletArcShape relies on this check.
    if (x1 == x2)
        return;
    BeginDraw(graphics);
    // The tuplet font has to be selected before the digit is measured, since the gap in the arc
    // comes from that size.
    const gdi::CDcState::SelectedFont previous = graphics.SelectFont(Font(kTupletFont).Font());
    const QSize measured = graphics.TextExtent(QStringLiteral("3"));
    // The minimum of 4 by 8 keeps a gap open even when the font reports no size for the digit.
    const QSize text(std::max(measured.width(), 4), std::max(measured.height(), 8));
    const TupletArcLayout layout = TupletArcShape(x1, y, x2, height, text);
    const int previousMode = graphics.SetBkMode(gdi::kTransparent);
    // The text colour of the surface is a COLORREF, so the ARGB value is converted for the digit;
    // the two curves take it as it came.
    const std::uint32_t previousColour = graphics.SetTextColor(ColorRefFromColor(ColorFromArgb(colour)));
    graphics.TextOut(static_cast<int>(layout.textPos.x()), static_cast<int>(layout.textPos.y()), QStringLiteral("3"));
    graphics.SetTextColor(previousColour);
    graphics.SetBkMode(previousMode);
    graphics.SelectFont(previous);
    EndDraw(graphics);
    FillCurve(graphics, layout.left, colour);
    FillCurve(graphics, layout.right, colour);
}

// Sets no font or colour, so the bracket and its digit appear in whatever the surface has
// selected. The line lies 5 pixels under y with hooks 3 pixels long pointing down, and it is not
// interrupted for the digit.
void CNotationPainter::DrawTripletBracket(gdi::CDcState* dc, int x1, int x2, int y) {
    if (dc == nullptr || x1 == x2)
        return;
    dc->DrawLine(x1, y + 5, x2, y + 5);
    dc->DrawLine(x1, y + 5, x1, y + 8);
    dc->DrawLine(x2, y + 5, x2, y + 8);
    dc->TextOut(static_cast<int>((x1 + x2) * 0.5 - 5), y - 3, QStringLiteral("3"));
}

// The bar's ends are upright, so its width, meant across the slant, has to be turned into a
// vertical extent. A beam 30 across and 40 down is 50 long, so a width of 3 becomes 3 * 50 / 30 =
// 5.
QPolygonF CNotationPainter::BeamPolygon(float x1, float y1, float x2, float y2, float width) {
    const float dx = std::abs(x2 - x1);
    const float dy = std::abs(y2 - y1);
    // An upright line would divide by zero here and keeps its width as given.
    const float w = dx == 0.0f ? width : width * std::sqrt(dx * dx + dy * dy) / dx;
    const float half = w / 2.0f;
    // Half a pixel is added outside each end, given x1 on the left. The first point is repeated to
    // close the outline.
    return QPolygonF({QPointF(x1 - 0.5f, y1 + half), QPointF(x1 - 0.5f, y1 - half), QPointF(x2 + 0.5f, y2 - half),
                      QPointF(x2 + 0.5f, y2 + half), QPointF(x1 - 0.5f, y1 + half)});
}

void CNotationPainter::FillBeamLine(gdi::CDcState& graphics, float x1, float y1, float x2, float y2, float width,
                                    std::uint32_t colour) {
    // Upright lines are drawn too: the hooks of a triplet bracket.
    if (x1 == x2 && y1 == y2)
        return;
    const QColor fill = ColorFromArgb(colour);
    // Bars up to one pixel are stroked instead of filled. The square cap extends the line by half
    // its width at each end.
    if (width <= 1.0f) {
        QPainterPath line(QPointF(x1, y1));
        line.lineTo(x2, y2);
        graphics.StrokePath(line, QPen(fill, width, Qt::SolidLine, Qt::SquareCap));
        return;
    }
    QPainterPath bar;
    bar.addPolygon(BeamPolygon(x1, y1, x2, y2, width));
    bar.closeSubpath();
    graphics.FillPath(bar, fill);
}

// Draws one glyph of a brace or hook in a font described by the caller. The colour is a COLORREF
// and goes to the surface unchanged.
void CNotationPainter::DrawBracketGlyph(gdi::CDcState& graphics, const LogFont& font, int x, int y, int code,
                                        std::uint32_t colour) {
    // All brackets share this one font slot, which is emptied and described anew for each glyph.
    // What it held before is lost, so no caller may count on its earlier contents.
    CScoreFont& bracketFont = Font(kBracketFont);
    bracketFont.DeleteFont();
    bracketFont.Describe(font);
    // The brace is stretched far beyond the sizes a screen font is hinted for;
    // it is smoothed here, for this drawing only.
    QFont smoothed = bracketFont.Font();
    smoothed.setStyleStrategy(QFont::PreferAntialias);
    BeginDraw(graphics);
    const gdi::CDcState::SelectedFont previousFont = graphics.SelectFont(smoothed);
    const int previousMode = graphics.SetBkMode(gdi::kTransparent);
    const std::uint32_t previousColour = graphics.SetTextColor(colour);
    DrawGlyph(&graphics, x, y, code);
    graphics.SetTextColor(previousColour);
    graphics.SetBkMode(previousMode);
    graphics.SelectFont(previousFont);
    EndDraw(graphics);
}

namespace {

// The staff bracket's hooks: glyphs of a 36-point symbol font at the ends of
// its bar, the lower one this far above the bottom, the right ones this far
// left of the right edge.
constexpr int kStaffHookTenths = 360;
constexpr int kStaffHookLift = 15;
constexpr int kStaffHookWidth = 13;
// Its bar: 3 pixels wide, 6 inside the rectangle at each end; the bar line
// stops 8 pixels inside.
constexpr float kStaffBarWidth = 3.0f;
constexpr int kStaffBarInset = 6;
constexpr int kStaffLineInset = 8;
constexpr int kLeftBraceGlyph = 57;
constexpr int kRightBraceGlyph = 58;
// The left brace's glyph stands this far right of its x.
constexpr int kLeftBraceShift = 10;
constexpr int kBraceWeight = 500;

// The pen's default square cap carries the line half a pixel past both y values.
void StrokeUpright(gdi::CDcState& graphics, int x, int y1, int y2) {
    QPainterPath line(QPointF(x, y1));
    line.lineTo(x, y2);
    graphics.StrokePath(line, QPen(Qt::black, 1.0));
}

} // namespace

// Kind 0 is the bracket at the left edge and kind 1 its mirror image at the right; other kinds
// draw nothing. For a rectangle from 100 to 200 the bar runs from 106 to 194 and the hooks are
// placed at 100 and 185, overlapping the bar's ends.
void CNotationPainter::DrawBracket(gdi::CDcState& graphics, const platform::Rect& rect,
                                   const StaffBracketShape& shape) {
    if (rect.top == rect.bottom || (shape.kind != 0 && shape.kind != 1))
        return;
    const bool left = shape.kind == 0;
    // The bar line stands inside the bracket by the spacing and starts higher by the lead length:
    // with a lead of 20 and a top of 100 it begins at 88.
    if (shape.withBarLine)
        StrokeUpright(graphics, left ? rect.left + shape.spacing : rect.right - shape.spacing,
                      rect.top - shape.leadLength + kStaffLineInset, rect.bottom - kStaffLineInset);
    QPainterPath bar;
    bar.addRect(QRectF(left ? rect.left : rect.right - kStaffBarWidth, rect.top + kStaffBarInset, kStaffBarWidth,
                       rect.bottom - rect.top - 2 * kStaffBarInset));
    graphics.FillPath(bar, Qt::black);
    const LogFont hooks = LogFont::PointFont(kStaffHookTenths, kSymbolFace, false, false);
    const int x = left ? rect.left : rect.right - kStaffHookWidth;
    DrawBracketGlyph(graphics, hooks, x, rect.top, left ? 'n' : 'p', 0);
    DrawBracketGlyph(graphics, hooks, x, rect.bottom - kStaffHookLift, left ? 'o' : 'q', 0);
}

// Kind 2 is the left brace and kind 3 the right one. The bar line comes before the kind is
// checked, so another kind still gets its line, at the left edge, but no brace.
void CNotationPainter::DrawBrace(gdi::CDcState& graphics, const platform::Rect& rect, const StaffBracketShape& shape) {
    if (rect.top == rect.bottom)
        return;
    if (shape.withBarLine)
        StrokeUpright(graphics, shape.kind == 2 ? rect.right : rect.left,
                      rect.top - (shape.withLeadLine ? shape.leadLength : 0), rect.bottom);
    if (shape.kind != 2 && shape.kind != 3)
        return;
    // The rectangle's height becomes the font height and twice its width the font width, so the
    // glyph is stretched to the staves it joins.
    LogFont brace = CScoreFont::PlainDescription(kSymbolFace, rect.bottom - rect.top);
    brace.width = 2 * (rect.right - rect.left);
    brace.weight = kBraceWeight;
    // The spacing applies only beside a bar line. It moves the left brace to the left and the
    // right brace to the right.
    const int spacing = shape.withBarLine ? shape.spacing : 0;
    if (shape.kind == 2)
        DrawBracketGlyph(graphics, brace, rect.left - spacing + kLeftBraceShift, rect.top, kLeftBraceGlyph, 0);
    else
        DrawBracketGlyph(graphics, brace, rect.left + spacing, rect.top, kRightBraceGlyph, 0);
}

void CNotationPainter::DrawSystemBracket(gdi::CDcState& graphics, int x, int y1, int y2,
                                         const SystemBracketStyle& style, std::uint32_t colour) {
    if (y1 == y2 || style.style < 1 || style.style > 5)
        return;
    // A positive top extension lengthens the bracket upwards, a positive bottom extension shortens
    // it from below. With y from 100 to 300 and extensions of 5 and 3 the top is 95, the height
    // 202 and the bottom 297.
    const int height = y2 - y1 + style.topExtension - style.bottomExtension;
    const int left = x + style.xOffset;
    const int top = y1 - style.topExtension;
    const QColor opaque = ColorFromColorRef(colour);
    const auto fillBar = [&](float width, int barTop, int barHeight) {
        QPainterPath bar;
        bar.addRect(QRectF(left, barTop, width, barHeight));
        graphics.FillPath(bar, opaque);
    };
    switch (style.style) {
    case 1:
        fillBar(4.0f, top, height);
        break;
    case 2:
    case 4: {
        // A bar with hooks at its ends: the larger hooks of style 2 or the
        // smaller ones of style 4.
        struct HookedBar {
            // The bar starts raise pixels above the top and is extra pixels longer, so it also
            // passes the bottom by extra less raise. In style 2 a top of 95 and a height of 202
            // give a bar from 93 to 299, with hooks placed at 85 and 290.
            int raise, extra, tenths, topGlyph, topLift, bottomGlyph, bottomLift;
        };
        static constexpr HookedBar kLarge{2, 4, kLargeHookTenths, 'R', 8, 'S', 9};
        static constexpr HookedBar kSmall{4, 7, kSmallHookTenths, 'P', 6, 'Q', 8};
        const HookedBar& bar = style.style == 2 ? kLarge : kSmall;
        const int barTop = top - bar.raise;
        const int barBottom = barTop + height + bar.extra;
        fillBar(3.0f, barTop, height + bar.extra);
        const LogFont hooks = LogFont::PointFont(bar.tenths, kSymbolFace, false, false);
        DrawBracketGlyph(graphics, hooks, left, barTop - bar.topLift, bar.topGlyph, colour);
        DrawBracketGlyph(graphics, hooks, left, barBottom - bar.bottomLift, bar.bottomGlyph, colour);
        break;
    }
    case 3: {
        LogFont brace = CScoreFont::PlainDescription(kSymbolFace, height);
        // The brace widens slowly as it grows: a height of 500 gives a font width of 10 + 20 = 30.
        brace.width = static_cast<std::int32_t>(static_cast<float>(height) * 0.02f + 20.0f);
        brace.weight = 500;
        DrawBracketGlyph(graphics, brace, left, top, kBraceGlyph, colour);
        break;
    }
    // Style 5 is what remains here, since the check at the start turned away everything outside 1
    // to 5: a thin upright with 5-pixel ticks to the right at both ends.
    default: {
        QPainterPath lines(QPointF(left, top));
        lines.lineTo(left + 5, top);
        lines.moveTo(left, top + height);
        lines.lineTo(left + 5, top + height);
        lines.moveTo(left, top);
        lines.lineTo(left, top + height);
        graphics.StrokePath(lines, QPen(opaque, 1.0, Qt::SolidLine, Qt::FlatCap));
        break;
    }
    }
}
