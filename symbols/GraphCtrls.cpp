/*
 * Places and draws the line shapes of a score: slurs, rectangles, ellipses, hairpins, an H-shaped
 * bar and brackets, chosen by the catalogue code. A shape hung on ticks may run over several rows,
 * so Draw passes the row's bar extent to DrawShape, which works out the piece that falls in this
 * row and draws that alone. DrawInRect passes no extent and gets the whole shape. Slurs are filled
 * by the scene's painter, while the other shapes are stroked on the DC with a pen of the stored
 * line width.
 */
#include "symbols/GraphCtrls.h"

#include "model/LogFont.h"
#include "model/ScoreFont.h"
#include "model/SymbolPainter.h"
#include "model/SymbolScene.h"
#include "model/TextMeasure.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "symbols/NewSymbolDefaults.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The values m_catalogueCode is compared with. DrawShape draws nothing for a code that is not
// listed, and both rectangle codes give the same drawing.
enum ShapeCode : std::int32_t {
    kSlurUp = 53,
    kRectangle = 54,
    kEllipse = 55,
    kFlatSlur = 58,
    kSlurDown = 59,
    kHairpinPair = 86,
    kOpeningHairpin = 87,
    kClosingHairpin = 88,
    kHBar = 89,
    kRectangleToo = 100,
    kBracketLeft = 121,
    kBracketRight = 122,
};

// The H-shaped bar has a pen and a height of its own.
constexpr float kHBarLineWidth = 1.6f;
constexpr double kHBarHeight = 16.0;
// The pen of the bar's horizontal stroke; its two end strokes use the shape's line width.
constexpr double kHBarPenWidth = 6.0;
// The bracket's glyph: a font of that cell height and weight.
constexpr int kBracketGlyph = 229;
constexpr int kBracketFontHeight = 24;
constexpr int kBracketFontWeight = 500;
// Half the gap at the middle of a hairpin pair.
constexpr int kPairHalfGap = 3;

// The rectangle in whole pixels, with its middle y, middle x, height and width. The middles are
// cut to integers, so with an odd height the two halves differ by a pixel: y 0 to 15 has its
// middle at 7.
struct Corners {
    int x1, y1, x2, y2;
    int m() const { return (y1 + y2) / 2; }
    int c() const { return (x1 + x2) / 2; }
    int h() const { return y2 - y1; }
    int w() const { return x2 - x1; }
};

std::uint32_t Argb(std::uint32_t colour) { return ColorFromColorRef(colour).rgba(); }

// How far a hairpin's legs stand from the middle at x.
int OpeningSpread(const Corners& r, int x) { return static_cast<int>((x - r.x1) * r.h() * 0.5 / r.w()); }
// The mirror of the opening spread: half the height at x1, 0 at x2. For x 0 to 100 and height 20,
// x = 25 gives 7 here and 2 for an opening hairpin.
int ClosingSpread(const Corners& r, int x) { return static_cast<int>(r.h() * (r.x2 - x) * 0.5 / r.w()); }

// The two legs of an opening or closing hairpin between left and right; an
// end cut by the row stands at the legs' spread there.
void DrawHairpin(gdi::CDcState& dc, const Corners& r, int left, int right, bool opening) {
    const int m = r.m();
    const auto spread = [&](int x) { return opening ? OpeningSpread(r, x) : ClosingSpread(r, x); };
    for (const int sign : {-1, 1}) {
        const int edge = sign < 0 ? r.y1 : r.y2;
        // Uncut ends take the exact middle or edge, not the spread, which rounds down: with y 0 to
        // 15 the middle is 7 and the full spread 7, so the leg would end at 14 and miss the edge
        // at 15.
        const int from = left == r.x1 ? (opening ? m : edge) : m + sign * spread(left);
        const int to = right == r.x2 ? (opening ? edge : m) : m + sign * spread(right);
        dc.DrawLine(left, from, right, to);
    }
}

// One leg of a hairpin pair, from xa to xb (xa < xb), drawn only where it lies
// in [left, right]; a cut end takes the leg's y there.
struct PairLeg {
    int xa, ya, xb, yb;
};

void DrawPairLegs(gdi::CDcState& dc, const Corners& r, int left, int right) {
    const int m = r.m();
    // Each side of the pair covers half of this width while it rises half the height, so height
    // over slope is the steepness of a leg. For x 0 to 106 and height 20 it is 100: at x = 25 the
    // legs stand 5 from the middle, and at the gap's left end, x = 50, they stand 10.
    const int slope = r.w() - 2 * kPairHalfGap;
    const auto opening = [&](int x, int sign) {
        return m + sign * static_cast<int>(static_cast<double>((x - r.x1) * r.h()) / slope);
    };
    const auto closing = [&](int x, int sign) {
        return m + sign * static_cast<int>(static_cast<double>((r.x2 - x) * r.h()) / slope);
    };
    const int gapLeft = r.c() - kPairHalfGap;
    const int gapRight = r.c() + kPairHalfGap;
    for (const int sign : {-1, 1}) {
        const int edge = sign < 0 ? r.y1 : r.y2;
        const PairLeg legs[] = {{r.x1, m, gapLeft, edge}, {gapRight, edge, r.x2, m}};
        for (const PairLeg& leg : legs) {
            // A leg that lies wholly beyond the visible piece is skipped; clamping it would swap
            // its ends.
            if (leg.xb < left || leg.xa > right)
                continue;
            const bool isOpening = leg.xa == r.x1;
            const auto yAt = [&](int x) { return isOpening ? opening(x, sign) : closing(x, sign); };
            const int xa = std::max(leg.xa, left);
            const int xb = std::min(leg.xb, right);
            // An end that was not cut keeps its exact corner, free of the rounding in the leg's
            // formula.
            dc.DrawLine(xa, xa == leg.xa ? leg.ya : yAt(xa), xb, xb == leg.xb ? leg.yb : yAt(xb));
        }
    }
}

} // namespace

// The line width is chosen from m_catalogueCode, so that member must be declared before
// m_lineWidth, because members are initialised in the order of their declaration.
CGraphCtrls::CGraphCtrls(std::int32_t pageRole, std::int32_t placement, const NewSymbolStyle& style)
    : m_catalogueCode(style.catalogueCode),
      m_lineWidth(m_catalogueCode == kHBar ? kHBarLineWidth : new_symbol::kArcLineWidth),
      m_text(QStringLiteral("3")) {
    SetPageRole(pageRole);
    SetRowBinding(placement);
    SetKind(kSymbolGraph);
    SetColor(style.colour);
    SizeLimits().SetMinSize(10, 6);
    KeepBarHeight();
}

void CGraphCtrls::CopyClassFrom(const CGraphCtrls& shape) {
    m_spare = shape.m_spare;
    CopySpanFrom(shape);
    m_rightEndOffset = shape.m_rightEndOffset;
    m_catalogueCode = shape.m_catalogueCode;
    m_lineWidth = shape.m_lineWidth;
    m_text = shape.m_text;
}

void CGraphCtrls::SetCatalogueCode(std::int32_t code) {
    m_catalogueCode = code;
    KeepBarHeight();
}

// The bar's height is fixed, so whatever changes the code or the extent calls this afterwards.
void CGraphCtrls::KeepBarHeight() {
    if (m_catalogueCode == kHBar)
        SetExtent(GetWidth(), kHBarHeight);
}

void CGraphCtrls::SetBounds(const CSymbolScene& scene, double x1, double y1, double x2, double y2,
                            const CSymbolRow* row) {
    const double width = std::abs(x2 - x1);
    const double height = std::abs(y2 - y1);
    if (GetPageRole() != kOnTick) {
        // On the page the corners are stored as given, and the minimum size does not apply.
        SetPageRect({static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)});
        SetExtent(width, height);
    } else {
        // The right edge comes from the end tick: it moves out with a width
        // raised to the minimum, so that the shape is as wide as it says.
        if (width < SizeLimits().minWidth)
            x2 = x1 + (x2 < x1 ? -1 : 1) * SizeLimits().minWidth;
        // Takes the widened x2. With a minimum width of 10, a drag from 200 to 204 ends at 210,
        // and one from 200 to 196 ends at 190.
        PlaceSpan(scene, x1, y1, x2, row);
        SetExtent(std::max(width, static_cast<double>(SizeLimits().minWidth)),
                  std::max(height, static_cast<double>(SizeLimits().minHeight)));
    }
    KeepBarHeight();
}

int CGraphCtrls::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    return scene.OpenPropertyDialog(*this, parent);
}

void CGraphCtrls::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    DrawShape(scene, dc, rect, std::nullopt);
    if (IsSelected(scene))
        DrawHandles(scene, dc, rect);
}

void CGraphCtrls::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    const platform::Rect rect = GetBounds(scene, row);
    // These shapes are not divided at the row's bars: without an extent DrawShape treats them as
    // lying wholly inside.
    const bool whole = m_catalogueCode == kHBar || m_catalogueCode == kBracketLeft || m_catalogueCode == kBracketRight;
    DrawShape(scene, dc, rect, whole ? std::nullopt : RowBarExtent(scene, row));
    // The handles go round the full bounds, even where only a piece of the shape was drawn.
    if (IsSelected(scene))
        DrawHandles(scene, dc, rect);
}

void CGraphCtrls::DrawBracketGlyph(const CSymbolScene& scene, gdi::CDcState& graphics, int x, int y, bool beforeLeft) {
    const CSymbolDrawBracket bracket(scene.GetPainter(), graphics);
    gdi::CDcState& dc = bracket.Dc();
    LogFont description;
    description.height = kBracketFontHeight;
    description.weight = kBracketFontWeight;
    description.charset = LogFont::kDefaultCharset;
    description.SetFaceName(new_symbol::SymbolFace());
    const QFont font = CScoreFont::Realise(description);
    const gdi::CDcState::SelectedFont previousFont = dc.SelectFont(font);
    const std::uint32_t previousColour = dc.SetTextColor(GetDrawColor(scene));
    const int previousMode = dc.SetBkMode(gdi::kTransparent);
    // Measured with the font it is drawn in, so that the glyph ends at x and overlaps the line
    // there by a pixel: at x = 100 a glyph 8 wide starts at 93.
    if (beforeLeft)
        x = x - MeasureTextExtent(&dc, font, CharCodeToString(kBracketGlyph)).width() + 1;
    bracket.DrawGlyphsOnBaseline(x, y, {kBracketGlyph});
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
}

// The span is first reduced to the piece between left and right, then the code picks the drawing.
// A cut end lies on the row's bar; an uncut one is the shape's own end.
void CGraphCtrls::DrawShape(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect,
                            const std::optional<RowBars>& bars) {
    const Corners r{rect.left, rect.top, rect.right, rect.bottom};
    const int x1 = r.x1;
    const int y1 = r.y1;
    const int x2 = r.x2;
    const int y2 = r.y2;
    const int m = r.m();
    const int h = r.h();
    double cut = -1.0;
    const int piece = bars ? ClassifySpanInRow(x1, x2, bars->left, bars->right, cut) : static_cast<int>(kSpanInside);
    if (piece == kSpanOutside)
        return;
    const int left = piece == kSpanInside || piece == kSpanStartsHere ? x1 : bars->left;
    const int right = piece == kSpanInside || piece == kSpanEndsHere ? x2 : bars->right;
    // The number the painter's calls take for the piece: 0 whole, 1 the beginning, 2 a middle
    // stretch, 3 the end. A shape from 100 to 500 that starts in a row whose right bar is at 300
    // is part 1, from 100 to 300.
    const int part = piece == kSpanStartsHere ? 1 : piece == kSpanThrough ? 2 : piece == kSpanEndsHere ? 3 : 0;
    // The shape keeps its own colour, selected or not.
    const std::uint32_t colour = GetColor();
    const QPen pen(ColorFromColorRef(colour), static_cast<double>(m_lineWidth));
    // Each case leaves the switch with break and none returns, so that the caller's pen is put
    // back at the end.
    const QPen previousPen = dc.SelectPen(pen);
    CSymbolPainter* painter = scene.GetPainter();
    switch (m_catalogueCode) {
    case kSlurUp:
        if (painter == nullptr)
            break;
        // The curve stands on the bottom edge, y2. The end offset shapes the whole slur and its
        // first and last pieces, while a middle stretch is filled as a tie without it.
        if (part == 0)
            painter->FillSlur(dc, x1, y2, x2, h, m_lineWidth, false, m_rightEndOffset, Argb(colour));
        else if (part == 2)
            painter->FillTie(dc, x1, y1, x2, y2, left, right, part, m_lineWidth, Argb(colour));
        else
            painter->FillSlurPart(dc, x1, y2, x2, h, m_lineWidth, false, m_rightEndOffset,
                                  part == 1 ? right : left, part, Argb(colour));
        break;
    case kSlurDown:
        if (painter == nullptr)
            break;
        // Hangs from the top edge, y1, with the direction flag set. Every cut piece is filled as a
        // tie, and the end offset counts only for the whole slur.
        if (part == 0)
            painter->FillSlur(dc, x1, y1, x2, h, m_lineWidth, true, m_rightEndOffset, Argb(colour));
        else
            painter->FillTie(dc, x1, y1, x2, y2, left, right, part, m_lineWidth, Argb(colour));
        break;
    case kFlatSlur:
        if (painter == nullptr)
            break;
        if (part == 0)
            painter->FillRoundedSlur(dc, x1, y2, x2, h, m_lineWidth, Argb(colour));
        else
            painter->FillRoundedSlurPart(dc, x1, y1, x2, y2, left, right, part, m_lineWidth, Argb(colour));
        break;
    case kRectangle:
    case kRectangleToo:
        // Top and bottom run along the visible piece. A side is drawn only where the piece reaches
        // the rectangle's own edge, which leaves the rectangle open where a row cuts it.
        dc.DrawLine(left, y1, right, y1);
        dc.DrawLine(left, y2, right, y2);
        if (left == x1)
            dc.DrawLine(x1, y1, x1, y2);
        if (right == x2)
            dc.DrawLine(x2, y1, x2, y2);
        break;
    case kEllipse: {
        QPainterPath ellipse;
        ellipse.addEllipse(QRectF(x1, y1, r.w(), h));
        // A cut ellipse is stroked whole behind a clip, so its pieces in different rows belong to
        // one curve. The clip found here is put back afterwards, or cleared when there was none.
        const std::optional<QRect> previousClip = dc.Clip();
        if (part != 0) {
            // The last piece begins 3 pixels early and reaches a pixel past the right edge: with
            // left 100 and x2 160 the clip starts at 97 and is 64 wide. The extra height leaves
            // room for the pen at top and bottom.
            const int clipLeft = part == 3 ? left - 3 : left;
            const int clipWidth = part == 3 ? x2 - left + 4 : right - left;
            dc.SetClip(QRect(clipLeft, y1 - 1, clipWidth, h + 3));
        }
        dc.StrokePath(ellipse, pen);
        if (previousClip)
            dc.SetClip(*previousClip);
        else
            dc.ClearClip();
        break;
    }
    case kHairpinPair: DrawPairLegs(dc, r, left, right); break;
    case kOpeningHairpin: DrawHairpin(dc, r, left, right, true); break;
    case kClosingHairpin: DrawHairpin(dc, r, left, right, false); break;
    case kHBar:
        // The heavy pen is for the middle stroke alone; the shape's pen must be back before the
        // end strokes.
        dc.SelectPen(QPen(ColorFromColorRef(colour), kHBarPenWidth));
        dc.DrawLine(x1, m, x2, m);
        dc.SelectPen(pen);
        dc.DrawLine(x1, y1, x1, y2);
        dc.DrawLine(x2, y1, x2, y2);
        break;
    case kBracketLeft:
        dc.DrawLine(x1, y1, x1, y2);
        dc.DrawLine(x1, y1, static_cast<int>(x2 + 0.7), y1);
        // The glyph follows the top line's right end; the right bracket puts it before the line's
        // left end instead.
        DrawBracketGlyph(scene, dc, x2, y1, false);
        break;
    case kBracketRight: {
        const float thickness = painter != nullptr ? painter->GetArcLineWidth() : new_symbol::kArcLineWidth;
        // The side starts p / 2 above the top line to fill the corner. A thickness of 4 gives p =
        // 3 and a rise of 1 pixel; 1.6 gives p = 1 and no rise.
        const int p = static_cast<int>(thickness * 0.55f + 1);
        dc.DrawLine(x1, y1, x2, y1);
        dc.DrawLine(x2, y1 - p / 2, x2, y2);
        DrawBracketGlyph(scene, dc, x1, y1, true);
        break;
    }
    default: break;
    }
    dc.SelectPen(previousPen);
}
