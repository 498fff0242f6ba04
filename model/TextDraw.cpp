/*
 * Draws and measures text in a score font by way of a device context. Upright text is measured and
 * drawn in the same derived font, so extents match the drawing, while turned text uses the score
 * font itself. Both drawing functions put the context's state back before they release the score
 * font.
 */
#include "model/TextDraw.h"

#include "model/ScoreFont.h"
#include "model/TextMeasure.h"
#include "platform/gdi/DcState.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

namespace {

// Tenths of a degree, negative for clockwise.
constexpr int kTurned = -900;

} // namespace

QFont ScoreTextFont(const CScoreFont& font) {
    const LogFont& description = font.GetDescription();
    QFont drawn(font.Font().family());
    // A font description's height may be negative, and Qt wants a pixel size above 0, hence the
    // absolute value and the floor of 1.
    drawn.setPixelSize(std::max(1, std::abs(description.height)));
    const bool heavy = description.weight > LogFont::kNormalWeight;
    drawn.setBold(heavy && description.italic <= 1);
    drawn.setItalic(description.italic == 1);
    drawn.setStyleStrategy(QFont::PreferAntialias);
    return drawn;
}

QSize ScoreTextExtent(gdi::CDcState* dc, const CScoreFont& font, const QString& text) {
    return MeasureTextExtent(dc, ScoreTextFont(font), text);
}

void DrawScoreText(gdi::CDcState& dc, int x, int y, const QString& text, const CScoreFont& font, std::uint32_t colour,
                   int lineAlignment) {
    const QFont drawn = ScoreTextFont(font);
    const auto previousFont = dc.SelectFont(drawn);
    const auto previousColour = dc.SetTextColor(colour);
    const auto previousMode = dc.SetBkMode(gdi::kTransparent);
    const int height = QFontMetrics(drawn).height();
    // For y 100 and a height of 20, alignment 1 gives 90 and 2 gives 80; other values keep 100.
    const int top = lineAlignment == 1 ? y - height / 2 : lineAlignment == 2 ? y - height : y;
    dc.TextOut(x, top, text);
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
    font.DeleteFont();
}

void DrawTurnedScoreText(gdi::CDcState& dc, const QRect& rect, const QString& text, const CScoreFont& font,
                         std::uint32_t colour) {
    const auto previousFont = dc.SelectFont(font.Font(), kTurned);
    const auto previousColour = dc.SetTextColor(colour);
    dc.TextOut(rect.right(), rect.top(), text);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
    font.DeleteFont();
}
