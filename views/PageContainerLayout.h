#pragma once

#include "platform/Rect.h"

#include <QRect>
#include <QSize>

// Where the page container puts the page view and how far it scrolls: the page
// centred (at least 20 pixels in), scroll ranges of the page plus 40 pixels, a
// wheel notch of 40 pixels, and the playing row kept in view. Page coordinates
// are the page view's own (zoomed pixels).
namespace page_container {

// The margin round the page, and what a scroll-bar line step moves.
constexpr int kMargin = 20;
constexpr int kLineStep = 10;

// The page view's place and size in the container for the page rectangle, the
// container's client size and the scroll position.
QRect ViewGeometry(const platform::Rect& page, QSize client, int scrollX, int scrollY);
// The largest scroll position of a range 0..max shown a page at a time.
int MaxScroll(int rangeMax, int pageStep);
// A position held inside 0..MaxScroll.
int ClampScroll(int position, int rangeMax, int pageStep);
// The vertical position after a wheel turn (120 a notch: 40 pixels down for a
// turn towards the user).
int WheelScroll(int position, int wheelDelta, int rangeMax, int pageStep);
// The vertical position that keeps a row (its top and bottom in page
// coordinates) in view while the song plays: unchanged while the row ends 50
// pixels or more above the bottom; the top of the page for a row taller than
// 60 % of the client or above the view; else the row 20 pixels below the top,
// as far as the page allows.
int KeepRowVisible(int rowTop, int rowBottom, int position, int clientHeight, int pageHeight);
// Where a click on the grey area at x lands in the page view.
int GreyClickX(int x, int scrollX, int clientWidth, int pageWidth);

} // namespace page_container
