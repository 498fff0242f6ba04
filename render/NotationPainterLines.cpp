// The glyph painter's plain marks: marker flags, dots, anti-alias-free lines
// and translucent fills.
#include "render/NotationPainter.h"

#include "platform/gdi/ColorRef.h"

#include <QPolygon>

#include <algorithm>

namespace {

// A marker's flag and staff below the time ruler band.
constexpr int kFlagTop = 32;
// Serves both as the lower end of the staff and as the y passed for the marker's text.
constexpr int kFlagStaffBottom = 51;
constexpr std::uint32_t kMarkerBlue = MakeColorRef(0, 80, 180);
constexpr std::uint32_t kDotGrey = MakeColorRef(80, 80, 80);

} // namespace

void CNotationPainter::DrawMarkerFlag(gdi::CDcState& graphics, int x, const QString& text) {
    // The triangle's upright edge lies on the staff, from y 32 to 41, and its flat lower edge runs
    // 9 pixels right.
    graphics.FillPolygon(QPolygon({QPoint(x, kFlagTop), QPoint(x, 41), QPoint(x + 9, 41)}), kMarkerBlue);
    // This pen stays selected on return, while the font, text colour and background mode are put
    // back.
    SelectLinePen(&graphics, kMarkerBlue, 1);
    graphics.DrawLine(x, kFlagTop, x, kFlagStaffBottom);
    CScoreFont& font = Font(kMarkerFont);
    const auto previousFont = graphics.SelectFont(font.Font(), font.GetDescription().escapement);
    const auto previousColour = graphics.SetTextColor(kMarkerBlue);
    const auto previousMode = graphics.SetBkMode(gdi::kTransparent);
    graphics.TextOut(x + 10, kFlagStaffBottom, text);
    graphics.SetBkMode(previousMode);
    graphics.SetTextColor(previousColour);
    graphics.SelectFont(previousFont);
    // Comes after the previous font is selected again, so the DC no longer draws with this one.
    font.DeleteFont();
}

void CNotationPainter::DrawDot(gdi::CDcState* dc, int x, int y) {
    // For the point (10, 10) the square covers pixels 9 and 10 both ways.
    if (dc != nullptr)
        dc->FillRect(QRect(x - 1, y - 1, 2, 2), kDotGrey);
}

void CNotationPainter::DrawHorizontalLine(gdi::CDcState& graphics, float x, float y, float length, float width,
                                          std::uint32_t argb) {
    // The top byte of the colour is its opacity, so 0x00RRGGBB draws nothing visible.
    const QPen previous = graphics.SelectPen(OverlayPen(QColor::fromRgba(argb), width));
    const int row = static_cast<int>(y);
    // The end is rounded from the sum, so a line starting at x + length meets this one without a
    // gap: x 10.4 and length 5.3 run from 10 to 16.
    graphics.DrawLine(qRound(x), row, qRound(x + length), row);
    graphics.SelectPen(previous);
}

void CNotationPainter::DrawVerticalLine(gdi::CDcState& graphics, float x, float y, float length, float width,
                                        std::uint32_t argb) {
    const QPen previous = graphics.SelectPen(OverlayPen(QColor::fromRgba(argb), width));
    // Here y is rounded, not truncated: 12.9 starts at 13, where a horizontal line would lie on
    // 12.
    graphics.DrawLine(qRound(x), qRound(y), qRound(x), qRound(y - length));
    graphics.SelectPen(previous);
}

void CNotationPainter::FillRectAlpha(gdi::CDcState& graphics, int left, int top, int right, int bottom,
                                     std::uint32_t colour, int alpha) {
    QColor fill = ColorFromColorRef(colour);
    // A COLORREF has no opacity of its own, and QColor takes only 0 to 255, so 300 becomes 255.
    fill.setAlpha(std::clamp(alpha, 0, 255));
    // Right and bottom are exclusive: left 10 and right 14 fill columns 10 to 13.
    graphics.FillRectArgb(QRect(left, top, right - left, bottom - top), fill);
}
