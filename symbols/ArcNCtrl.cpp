/*
 * Places and draws a number with an arc or a bracket running out to both sides of it, over a
 * stretch of ticks. SetBounds turns a rectangle into an end tick plus a pixel offset, and GetRight
 * turns those back into an x. Draw picks the bracket or the arc by shape; given a row, the arc
 * goes through DrawArcInRow, which cuts it where the row begins or ends. The number is measured
 * before the lines are drawn, since HalfLength needs its width to leave the gap. RaiseForHooks
 * keeps a bracket high enough for its tilt.
 */
#include "symbols/ArcNCtrl.h"

#include "model/SymbolPainter.h"
#include "model/SymbolRow.h"
#include "model/SymbolScene.h"
#include "model/TextMeasure.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "symbols/NewSymbolDefaults.h"
#include "symbols/SymbolGrid.h"

#include <QPen>

#include <cmath>
#include <cstdlib>

namespace {

// A bracket's hooks are kept longer than this many pixels.
constexpr int kShortestHook = 3;
constexpr int kHookGrowth = 3;

// The tie parts of the glyph painter: up to the second clip x, between the
// clip x, from the first clip x on.
enum TiePart : int { kLeftPart = 1, kMiddlePart = 2, kRightPart = 3 };

} // namespace

CArcNCtrl::CArcNCtrl(std::int32_t pageRole, std::int32_t placement, std::int32_t shape, std::int32_t openUpward,
                     const NewSymbolStyle& style)
    : m_font(MakePlainFont(QStringLiteral("Notavera Num3"), 16, 1.0f, true)), m_openUpward(openUpward) {
    SetPageRole(pageRole);
    SetRowBinding(placement);
    SetKind(kSymbolArc);
    SetShape(shape);
    SetColor(style.colour);
    m_catalogueCode = style.catalogueCode;
    SizeLimits().SetMinSize(10, 6);
    // The span is empty until SetBounds gives it an end tick.
    SetEndTick(GetTick());
}

// A scene without a font or a painter leaves that value as it was. The thickness loses its
// fraction: 2.7 becomes 2.
void CArcNCtrl::TakeNewStyle(const CSymbolScene& scene) {
    if (const CScoreFont* font = scene.GetNewTupletFont())
        m_font = *font;
    if (const CSymbolPainter* painter = scene.GetPainter())
        m_lineWidth = static_cast<std::int32_t>(painter->GetArcLineWidth());
}

void CArcNCtrl::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    m_font.SetTextColor(colour);
}

void CArcNCtrl::SetFont(const CScoreFont& font) {
    m_font = font;
    m_font.SetTextColor(GetColor());
}

// Each field is copied by hand, so a field added to Fields has to be added here as well.
void CArcNCtrl::CopyClassFrom(const CArcNCtrl& source) {
    m_reserved = source.m_reserved;
    CopySpanFrom(source);
    m_rightEndOffset = source.m_rightEndOffset;
    SetShape(source.GetShape());
    m_openUpward = source.m_openUpward;
    m_catalogueCode = source.m_catalogueCode;
    m_lineWidth = source.m_lineWidth;
    m_text = source.m_text;
    m_font = source.m_font;
}

double CArcNCtrl::GetRight(const CSymbolScene& scene, const CSymbolRow* row) const {
    if (GetPageRole() != kOnTick)
        return GetPageRect().right;
    return CSymbolGrid(scene, row).TickToX(GetEndTick()) + GetEndXOffset();
}

void CArcNCtrl::SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                          const CSymbolRow* row) {
    CSymbolBase::SetBounds(scene, left, top, right, bottom, row);
    if (GetPageRole() == kOnTick) {
        const CSymbolGrid grid(scene, row);
        // The end is kept as a grid tick plus the pixels left over, so it moves with the grid. For
        // a right edge at 250 and a tick drawn at 240 the offset is 10, and GetRight gives 250
        // again.
        SetEndTick(grid.XToTick(static_cast<int>(right)));
        SetEndXOffset(right - grid.TickToX(GetEndTick()));
    }
    // The absolute values accept a rectangle dragged backwards. With the minimum of 10 by 6, a
    // rectangle 4 wide and 20 high becomes 10 by 20.
    SetExtent(std::max(std::abs(right - left), static_cast<double>(SizeLimits().minWidth)),
              std::max(std::abs(bottom - top), static_cast<double>(SizeLimits().minHeight)));
    // Comes after SetExtent, because it grows the height stored there.
    RaiseForHooks();
}

void CArcNCtrl::RaiseForHooks() {
    if (GetShape() == kArc)
        return;
    const int offset = std::abs(m_rightEndOffset);
    double height = GetHeight();
    // The tilt uses up part of the height and the hooks get the rest. With offset 5 and height 6
    // only 1 pixel is left, so the height becomes 9 and the hooks get 4.
    while (static_cast<int>(height) - offset <= kShortestHook)
        height += kHookGrowth;
    if (height == GetHeight())
        return;
    // A mark placed on the page keeps its edges in its own rectangle, so the bottom moves down
    // with the new height while the top stays.
    if (GetPageRole() != kOnTick) {
        platform::Rect rect = GetPageRect();
        rect.bottom += static_cast<int>(height - GetHeight());
        SetPageRect(rect);
    }
    SetExtent(GetWidth(), height);
}

int CArcNCtrl::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    return scene.OpenPropertyDialog(*this, parent);
}

QSize CArcNCtrl::MeasureNumber(gdi::CDcState& dc) {
    const QSize size = MeasureTextExtent(&dc, m_font.Font(), m_text);
    // The font is released after measuring; DrawNumber calls Font() again for its own use.
    m_font.DeleteFont();
    return size;
}

int CArcNCtrl::HalfLength(int left, int right, QSize text) const {
    // Half the mark less half the number and 2 pixels of air. From 100 to 200 with a number 10
    // wide this is 43, so the sides run 100 to 143 and 157 to 200.
    return static_cast<int>((right - left) * 0.5 - text.width() * 0.5 - 2);
}

void CArcNCtrl::DrawNumber(const CSymbolScene& scene, gdi::CDcState& dc, int left, int right, int y, QSize text) {
    const CSymbolDrawBracket bracket(scene.GetPainter(), dc);
    gdi::CDcState& target = bracket.Dc();
    const auto previousFont = target.SelectFont(m_font.Font(), m_font.GetDescription().escapement);
    const std::uint32_t previousColour = target.SetTextColor(GetColor());
    const int previousMode = target.SetBkMode(gdi::kTransparent);
    // The start lies 0.64 of the width left of the middle, not half: between 100 and 200 a number
    // 10 wide starts at x 143.
    target.TextOut(static_cast<int>((left + right) / 2 - text.width() * 0.64), y, m_text);
    target.SetBkMode(previousMode);
    target.SetTextColor(previousColour);
    // The previous font goes back in before DeleteFont, so the font is no longer selected when it
    // is released.
    target.SelectFont(previousFont);
    m_font.DeleteFont();
}

void CArcNCtrl::DrawArc(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds) {
    const auto [l, t, r, b] = bounds;
    const QSize text = MeasureNumber(dc);
    const int m = HalfLength(l, r, text);
    const CSymbolDrawBracket bracket(scene.GetPainter(), dc);
    const std::uint32_t colour = OpaqueArgbFromColorRef(GetColor());
    const auto lineWidth = static_cast<float>(m_lineWidth);
    // Both pieces are given the same full bounds and differ only in their clip range, so they stay
    // parts of one curve with a gap for the number.
    bracket.FillTie(l, t, r, b, l + 1, l + m, kLeftPart, lineWidth, colour);
    bracket.FillTie(l, t, r, b, r - m, r - 1, kRightPart, lineWidth, colour);
    DrawNumber(scene, dc, l, r, static_cast<int>(t - text.height() * 0.2), text);
}

void CArcNCtrl::DrawArcInRow(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds,
                             const CSymbolRow& row) {
    const int l = bounds.left;
    const int t = bounds.top;
    const int r = bounds.right;
    const int b = bounds.bottom;
    const CSymbolGrid grid(scene, &row);
    const int rowLeft = grid.FirstPointX(row.GetFirstBar());
    // The row's last usable pixel lies just before the end bar's x.
    const int rowRight = grid.MeasureToX(row.GetEndBar()) - 1;
    double cutAt = -1.0;
    const int span = ClassifySpanInRow(l, r, rowLeft, rowRight, cutAt);
    if (span == kSpanOutside)
        return;
    if (span == kSpanInside) {
        DrawArc(scene, dc, bounds);
        return;
    }
    const QSize text = MeasureNumber(dc);
    const int m = HalfLength(l, r, text);
    // The left side of the arc ends at w and the right side begins at v; the number stands between
    // them. The cases below compare the row's edges with these two.
    const int w = l + m;
    const int v = r - m;
    const auto cut = static_cast<int>(cutAt);
    const CSymbolDrawBracket bracket(scene.GetPainter(), dc);
    const std::uint32_t colour = OpaqueArgbFromColorRef(GetColor());
    const auto lineWidth = static_cast<float>(m_lineWidth);
    const auto piece = [&](int from, int to, int part) {
        bracket.FillTie(l, t, r, b, from, to, part, lineWidth, colour);
    };
    const auto number = [&] { DrawNumber(scene, dc, l, r, static_cast<int>(t - text.height() * 0.2), text); };
    switch (span) {
    case kSpanStartsHere:
        // With l 100, r 300 and a number 10 wide, w is 193 and v is 207. A cut at 180 leaves only
        // the left piece, without the number; a cut at 250 gives 101 to 193, the number, and 207
        // to 250; a cut at 200 drops the last piece.
        if (w >= cut) {
            piece(l, cut, kLeftPart);
            break;
        }
        piece(l + 1, w, kLeftPart);
        number();
        if (v < cut)
            piece(v, cut, kMiddlePart);
        break;
    case kSpanThrough:
        // The row lies wholly on one side of the number, so one piece fills it. With w 93 and v
        // 107, a row from 20 to 90 takes this way, while a row from 20 to 400 shows the number
        // with a piece on each side.
        if (rowRight <= w || rowLeft > v) {
            piece(rowLeft, rowRight, kMiddlePart);
            break;
        }
        // The row holds the number's gap: the arc up to it, the number, and
        // the arc from it on.
        if (rowLeft < w)
            piece(rowLeft, w, kMiddlePart);
        number();
        if (v < rowRight)
            piece(v, rowRight, kMiddlePart);
        break;
    case kSpanEndsHere:
        // Here the cut is the left limit. With w 43, v 57 and r 200, a cut at 20 draws 20 to 43,
        // the number, and 57 to 199; a cut at 50 draws the number and 57 to 199; a cut at 60 draws
        // only 60 to 199.
        if (w >= cut) {
            piece(cut, w, kMiddlePart);
            number();
        } else if (v >= cut) {
            number();
        } else {
            piece(cut, r - 1, kRightPart);
            break;
        }
        piece(v, r - 1, kRightPart);
        break;
    default:
        break;
    }
}

void CArcNCtrl::DrawBracket(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds) {
    const int l = bounds.left;
    const int t = bounds.top;
    const int r = bounds.right;
    const int b = bounds.bottom;
    const QSize text = MeasureNumber(dc);
    const int m = HalfLength(l, r, text);
    const int o = m_rightEndOffset;
    const int lift = std::abs(o);
    // The line's ends and where the hooks end, by the orientation and the tilt.
    int lineLeft = 0;
    int lineRight = 0;
    int leftHookEnd = 0;
    int rightHookEnd = 0;
    // Both hooks come out equally long, the height less the tilt. With top 10, bottom 30, offset 5
    // and the hooks pointing down, the line falls from 10 at the right to 15 at the left, and the
    // hooks end at 25 and 30, each 15 long.
    if (m_openUpward != 0) {
        lineLeft = o >= 0 ? b : b - lift;
        lineRight = o >= 0 ? b - o : b;
        leftHookEnd = o >= 0 ? t + o : t;
        rightHookEnd = o >= 0 ? t : t + lift;
    } else {
        lineLeft = o >= 0 ? t + o : t;
        lineRight = o >= 0 ? t : t + lift;
        leftHookEnd = o >= 0 ? b : b - lift;
        rightHookEnd = o >= 0 ? b - o : b;
    }
    const auto lineY = [&](int x) {
        // A mark without width would divide by zero. The product comes before the division to keep
        // the slope in whole numbers: from 15 at x 100 to 10 at x 200, x 143 gives 13.
        return r == l ? lineLeft : lineLeft + (lineRight - lineLeft) * (x - l) / (r - l);
    };
    {
        const CSymbolDrawBracket bracket(scene.GetPainter(), dc);
        gdi::CDcState& target = bracket.Dc();
        const QPen previous = target.SelectPen(QPen(ColorFromColorRef(GetColor()), 1.0));
        target.DrawLine(l, lineLeft, l + m, lineY(l + m));
        target.DrawLine(r - m, lineY(r - m), r, lineRight);
        target.DrawLine(l, lineLeft, l, leftHookEnd);
        target.DrawLine(r, lineRight, r, rightHookEnd);
        target.SelectPen(previous);
    }
    // The number straddles the line at the height where the left piece stops, so it follows the
    // tilt.
    DrawNumber(scene, dc, l, r, static_cast<int>(lineY(l + m) - text.height() * 0.5), text);
}

void CArcNCtrl::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    const platform::Rect bounds = GetBounds(scene, row);
    if (GetShape() != kArc)
        DrawBracket(scene, dc, bounds);
    else if (row != nullptr)
        DrawArcInRow(scene, dc, bounds, *row);
    else
        DrawArc(scene, dc, bounds);
    // Handles come last, so they lie on top of the mark.
    if (IsSelected(scene))
        DrawHandles(scene, dc, bounds);
}

void CArcNCtrl::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    if (GetShape() != kArc)
        DrawBracket(scene, dc, rect);
    else
        DrawArc(scene, dc, rect);
    if (IsSelected(scene))
        DrawHandles(scene, dc, rect);
}
