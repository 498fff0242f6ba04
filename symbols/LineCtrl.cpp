/*
 * Places and draws a line that is a plain pen stroke, a dashed run led by a glyph and closed by a
 * hook, or a row of wavy glyphs. The catalogue code sets the glyph size at construction, and
 * drawing looks at that size first: 0 or less gives the plain stroke whatever the code. SetBounds
 * straightens most glyph kinds hung on a tick before the span is stored. Draw and DrawInRect both
 * end in DrawLine; Draw also passes the row's bars, so that a dashed line running over several
 * rows shows just its piece of each.
 */
#include "symbols/LineCtrl.h"

#include "model/ScoreFont.h"
#include "model/SymbolPainter.h"
#include "model/SymbolScene.h"
#include "model/TextMeasure.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "symbols/NewSymbolDefaults.h"

#include <cmath>
#include <vector>

namespace {

// The catalogue entries of plain straight lines.
constexpr std::int32_t kPlainLineCodes[] = {57, 101};
// The symbol font's point size of the glyph kinds.
constexpr std::int32_t kGlyphPointSize = 22;
// The dashed kinds' lead glyph has a size of its own.
constexpr int kDashedLeadPointSize = 18;

// The order matters, since SetBounds and DrawLine test ranges: 114 to 116 are kept horizontal, 117
// to 119 vertical, and 120 follows its two points at whatever angle they give.
enum LineCode : std::int32_t {
    kWavyLine = 114,
    kDashedHookDown = 115,
    kDashedHookUp = 116,
    kWavyDown = 117,
    kWavyDownWithTop = 118,
    kWavyDownWithEnd = 119,
    kWavyAlong = 120,
};

enum LineGlyph : int {
    kDashLeadDown = 206,
    kDashLeadUp = 207,
    kWavyStart = 215,
    kWave = 226,
    kWavyTop = 227,
    kWavyEnd = 228,
};

// Text turned to run downward, in tenths of a degree.
constexpr int kDownward = -900;
// Tenths of a degree per radian as the angle of wavy lines has always been
// taken, a little above 1800 / pi.
constexpr double kTenthsPerRadian = 572.97469;
// In pixels: 6 drawn and 3 left open make a step of 9.
constexpr int kDash = 6;
// A dash and the gap after it.
constexpr int kDashStep = static_cast<int>(kDash + 0.5 * kDash);
// 1.36 * 6 is 8.16, cut to 8 pixels.
constexpr int kHookLength = static_cast<int>(1.36 * kDash);

// 57 and 101 give 0, which DrawLine takes as a plain line; any other code gives 22, also one that
// DrawLine has no glyphs for.
std::int32_t GlyphSizeFor(std::int32_t code) {
    for (std::int32_t plain : kPlainLineCodes) {
        if (code == plain)
            return 0;
    }
    return kGlyphPointSize;
}

// The vertical difference is top minus bottom because y grows downward while angles grow
// anticlockwise. From (0, 0) to (100, 100) the result is -450, and straight down it is -900, the
// same as kDownward.
int LineAngle(const platform::Rect& p) {
    return static_cast<int>(std::atan2(static_cast<float>(p.top - p.bottom), static_cast<float>(p.right - p.left))
                            * kTenthsPerRadian);
}

QFont SymbolFont(int pointSize) { return CreatePointFont(pointSize * 10, new_symbol::SymbolFace(), false, false); }

// Callers pass n - 1 or n - 2, which falls below zero on a short line; the test turns that into an
// empty run instead of a huge unsigned size.
std::vector<int> Repeated(int count, int code) { return std::vector<int>(count > 0 ? count : 0, code); }

// The wavy kinds' glyphs for a line of n wave widths.
std::vector<int> WaveGlyphs(std::int32_t code, int n) {
    // An end glyph stands even when n is 0, so a very short line of those kinds still shows
    // something. The start glyph of kWavyLine takes the room of two waves: n = 8 gives the start
    // and 6 waves, while kWavyDownWithTop gives the top and 7.
    std::vector<int> glyphs;
    switch (code) {
    case kWavyLine:
        glyphs = Repeated(n - 2, kWave);
        glyphs.insert(glyphs.begin(), kWavyStart);
        break;
    case kWavyDown:
    case kWavyAlong: glyphs = Repeated(n, kWave); break;
    case kWavyDownWithTop:
        glyphs = Repeated(n - 1, kWave);
        glyphs.insert(glyphs.begin(), kWavyTop);
        break;
    case kWavyDownWithEnd:
        glyphs = Repeated(n - 1, kWave);
        glyphs.push_back(kWavyEnd);
        break;
    default: break;
    }
    return glyphs;
}

// Dashes along y from x on, each starting a dash and a gap after the last,
// while they start left of the limit.
void DrawDashes(gdi::CDcState& dc, int x, int y, int limit) {
    for (; x < limit; x += kDashStep)
        dc.DrawLine(x, y, x + kDash, y);
}

// Dashes over the length from s, the last one flush with the end, then the
// hook down (1) or up (-1) there.
void DrawDashedRun(gdi::CDcState& dc, int s, int y, int length, int hook) {
    // The loop stops 9 pixels before the end, so its last dash cannot pass the end. With s = 0 and
    // length 40 the limit is 31: dashes start at 0, 9, 18 and 27, and the closing one runs from 34
    // to 40.
    DrawDashes(dc, s, y, static_cast<int>(s + length - 1.5 * kDash));
    const int end = s + length;
    dc.DrawLine(end - kDash, y, end, y);
    dc.DrawLine(end, y, end, y + hook * kHookLength);
}

} // namespace

// The glyph size is worked out from m_catalogueCode, so that member must stay declared before
// m_glyphSize.
CLineCtrl::CLineCtrl(std::int32_t pageRole, std::int32_t placement, const NewSymbolStyle& style)
    : m_catalogueCode(style.catalogueCode),
      m_lineWidth(static_cast<std::int32_t>(style.lineWidth)),
      m_glyphSize(GlyphSizeFor(m_catalogueCode)) {
    SetPageRole(pageRole);
    SetRowBinding(placement);
    SetKind(kSymbolLine);
    SetColor(style.colour);
    SizeLimits().SetMinSize(-1, -1);
}

// The glyph size is copied, not worked out again from the code, because a record carries its own
// and the two may differ.
void CLineCtrl::CopyClassFrom(const CLineCtrl& line) {
    m_catalogueCode = line.m_catalogueCode;
    m_lineWidth = line.m_lineWidth;
    m_glyphSize = line.m_glyphSize;
    CopySpanFrom(line);
}

void CLineCtrl::SetBounds(const CSymbolScene& scene, double x1, double y1, double x2, double y2,
                          const CSymbolRow* row) {
    if (GetPageRole() != kOnTick) {
        SetPageRect({static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)});
    } else {
        // Plain lines keep their slope. PlaceSpan is not given y2, so the end's height reaches the
        // symbol through the extent below, which must therefore use the straightened values: code
        // 117 from (10, 20) to (14, 80) gets an extent of 0 by 60.
        if (m_glyphSize > 0) {
            if (m_catalogueCode >= kWavyDown && m_catalogueCode <= kWavyDownWithEnd)
                x2 = x1;
            else if (m_catalogueCode >= kWavyLine && m_catalogueCode <= kDashedHookUp)
                y2 = y1;
        }
        PlaceSpan(scene, x1, y1, x2, row);
    }
    SetExtent(x2 - x1, y2 - y1);
}

int CLineCtrl::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    return scene.OpenPropertyDialog(*this, parent);
}

// Without bars a dashed line is drawn whole, with its lead glyph and hook.
void CLineCtrl::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    DrawLine(scene, dc, rect, std::nullopt);
    if (IsSelected(scene))
        DrawHandles(scene, dc, rect);
}

void CLineCtrl::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    const platform::Rect points = GetBounds(scene, row);
    DrawLine(scene, dc, points, RowBarExtent(scene, row));
    if (IsSelected(scene))
        DrawHandles(scene, dc, points);
}

void CLineCtrl::DrawHandles(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds) {
    if (!scene.IsPrintPreview())
        OutlineHandles(dc, bounds, {kHitBottomRight});
}

void CLineCtrl::DrawLine(const CSymbolScene& scene, gdi::CDcState& graphics, const platform::Rect& p,
                         const std::optional<RowBars>& bars) {
    if (m_glyphSize <= 0) {
        // Plain lines keep their own colour, selected or not.
        const QPen previous =
            graphics.SelectPen(QPen(ColorFromColorRef(GetColor()), static_cast<double>(m_lineWidth)));
        graphics.DrawLine(p.left, p.top, p.right, p.bottom);
        graphics.SelectPen(previous);
        return;
    }
    // A glyph size with a code outside 114 to 120 draws nothing. Leaving here, before any state is
    // changed, means there is nothing to restore.
    if (m_catalogueCode < kWavyLine || m_catalogueCode > kWavyAlong)
        return;
    // From here on drawing goes through the bracket's dc, and the colour, mode, font and pen are
    // saved from and put back on that same dc.
    const CSymbolDrawBracket bracket(scene.GetPainter(), graphics);
    gdi::CDcState& dc = bracket.Dc();
    const std::uint32_t previousColour = dc.SetTextColor(GetDrawColor(scene));
    const int previousMode = dc.SetBkMode(gdi::kTransparent);
    const bool dashed = m_catalogueCode == kDashedHookDown || m_catalogueCode == kDashedHookUp;
    const bool downward = m_catalogueCode >= kWavyDown && m_catalogueCode <= kWavyDownWithEnd;
    const int angle = downward ? kDownward : m_catalogueCode == kWavyLine ? 0 : LineAngle(p);
    const QFont font = SymbolFont(dashed ? kDashedLeadPointSize : m_glyphSize);
    const gdi::CDcState::SelectedFont previousFont = dc.SelectFont(font, angle);
    if (!dashed) {
        // Only whole waves are laid: a line of 100 pixels with a wave 12 wide gives n = 8 and
        // leaves 4 pixels bare. A width of 0 gives no waves rather than a division by zero.
        const int width = MeasureTextExtent(&dc, font, CharCodeToString(kWave)).width();
        const double distance = std::hypot(p.right - p.left, p.bottom - p.top);
        const int n = width > 0 ? static_cast<int>(distance) / width : 0;
        bracket.DrawGlyphsOnBaseline(p.left, p.top, WaveGlyphs(m_catalogueCode, n));
    } else {
        // The dashes begin after the full width of the downward lead but at 0.6 of the upward one.
        // With left 100, right 200 and c = 20 they start at 120 for 80 pixels, or at 112 for 88,
        // ending at 200 both times.
        const bool down = m_catalogueCode == kDashedHookDown;
        const int lead = down ? kDashLeadDown : kDashLeadUp;
        const QSize extent = MeasureTextExtent(&dc, font, CharCodeToString(lead));
        const int c = extent.width();
        const int s = down ? p.left + c : static_cast<int>(p.left + 0.6 * c);
        const int length = down ? p.right - c - p.left : static_cast<int>((p.right - p.left) - 0.6 * c);
        const int leadY = down ? static_cast<int>(p.top + 0.4 * extent.height()) : p.top;
        const QPen previousPen =
            dc.SelectPen(QPen(ColorFromColorRef(GetDrawColor(scene)), static_cast<double>(m_lineWidth)));
        double cut = -1.0;
        // Without bars the piece is kSpanInside, so the branches that read bars are reached only
        // when it holds a value.
        const int piece =
            bars ? ClassifySpanInRow(p.left, p.right, bars->left, bars->right, cut) : static_cast<int>(kSpanInside);
        if (piece == kSpanInside || piece == kSpanStartsHere)
            bracket.DrawGlyphsOnBaseline(p.left, leadY, {lead});
        // The hook belongs to the line's end, so only the inside and ending pieces have it. A
        // piece continued from an earlier row starts at the left bar and leaves no room for a lead
        // glyph.
        if (piece == kSpanInside)
            DrawDashedRun(dc, s, p.top, length, down ? 1 : -1);
        else if (piece == kSpanStartsHere)
            DrawDashes(dc, s, p.top, bars->right);
        else if (piece == kSpanThrough)
            DrawDashes(dc, bars->left, p.top, bars->right);
        else if (piece == kSpanEndsHere)
            DrawDashedRun(dc, bars->left, p.top, p.right - bars->left, down ? 1 : -1);
        dc.SelectPen(previousPen);
    }
    dc.SelectFont(previousFont);
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
}
