/*
 * Measures text by selecting a font into a device context, asking for the extent and putting the
 * former font back. Without a context a local one stands in. The results are adjusted so that
 * callers don't get an empty size.
 */
#include "model/TextMeasure.h"

#include "model/ScoreFont.h"
#include "platform/gdi/DcState.h"

#include <QString>

#include <algorithm>
#include <utility>

namespace {

constexpr int kMinRectWidth = 6;
constexpr int kMinRectHeight = 10;
constexpr QSize kEmptyTextSize(4, 8);

} // namespace

QRect MeasureScoreText(gdi::CDcState* dc, const CScoreFont& font, const QString& text, int variant) {
    QRect measured;
    if (dc != nullptr) {
        const auto previous = dc->SelectFont(font.Font(), font.GetDescription().escapement);
        measured = dc->CalcTextRect(text);
        dc->SelectFont(previous);
    } else {
        const QFont& realised = variant == 1 ? font.RecreatePointFont() : font.CreateFont();
        gdi::CDcState display;
        display.SelectFont(realised);
        measured = display.CalcTextRect(text);
    }
    int width = measured.width();
    int height = measured.height();
    // A text of no width and height 8 becomes 4 wide here, then 6 by 10 through the minimums.
    if (width == 0)
        width = static_cast<int>(height * 0.5);
    width = std::max(width, kMinRectWidth);
    height = std::max(height, kMinRectHeight);
    // The swap follows the minimums, so a vertical font's smallest rectangle is 10 wide and 6
    // high.
    if (font.IsVertical() != 0)
        std::swap(width, height);
    return {0, 0, width, height};
}

QString CharCodeToString(int code) { return QString(QChar(static_cast<char16_t>(code))); }

QSize MeasureTextExtent(gdi::CDcState* dc, const QFont& font, const QString& text) {
    gdi::CDcState display;
    gdi::CDcState& surface = dc != nullptr ? *dc : display;
    const auto previous = surface.SelectFont(font);
    QSize size = surface.TextExtent(text);
    surface.SelectFont(previous);
    // One missing dimension is enough to replace both.
    if (size.width() < 1 || size.height() < 1)
        size = kEmptyTextSize;
    return size;
}
