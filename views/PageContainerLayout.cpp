/*
 * Holds the arithmetic of placing and scrolling the page, as functions of their arguments alone.
 */
#include "views/PageContainerLayout.h"

#include <algorithm>

namespace page_container {
namespace {

// The page's left inset: centred, at least the margin.
int LeftInset(int clientWidth, int pageWidth) { return std::max(kMargin, (clientWidth - pageWidth) / 2); }

// Negative because turning the wheel up must lower the position: a delta of 120 gives -40 pixels.
// A delta under 3 either way truncates to 0.
constexpr int kWheelDivisor = -3;
constexpr double kTallRowShare = 0.6;
constexpr int kBottomSpare = 50;

} // namespace

QRect ViewGeometry(const platform::Rect& page, QSize client, int scrollX, int scrollY) {
    const int width = page.right - page.left;
    const int height = page.bottom - page.top;
    // The view is two pixels wider and higher for the page's shadow.
    return {page.left + LeftInset(client.width(), width) - scrollX, page.top - scrollY + kMargin, width + 2,
            height + 2};
}

// A range of 840 in a client of 600 gives 241; a smaller range than the client gives 0.
int MaxScroll(int rangeMax, int pageStep) { return std::max(0, rangeMax - pageStep + 1); }

int ClampScroll(int position, int rangeMax, int pageStep) {
    return std::clamp(position, 0, MaxScroll(rangeMax, pageStep));
}

int WheelScroll(int position, int wheelDelta, int rangeMax, int pageStep) {
    return ClampScroll(position + wheelDelta / kWheelDivisor, rangeMax, pageStep);
}

int KeepRowVisible(int rowTop, int rowBottom, int position, int clientHeight, int pageHeight) {
    // A row taller than 60% of the client, or starting above the position, sends the page to its
    // top.
    if (rowBottom - rowTop > kTallRowShare * clientHeight || rowTop - position < 0)
        return 0;
    if (rowBottom - position <= clientHeight - kBottomSpare)
        return position;
    // With client 600, page 1000, margin 20 and position 0, a row from 700 to 800 gives min(680,
    // 420) = 420.
    return std::max(0, std::min(rowTop - kMargin, pageHeight + kMargin - clientHeight));
}

int GreyClickX(int x, int scrollX, int clientWidth, int pageWidth) {
    return std::max(0, scrollX + x - LeftInset(clientWidth, pageWidth));
}

} // namespace page_container
