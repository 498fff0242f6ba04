#pragma once

#include <optional>

class QScrollBar;

// The line and page steps of a view's own scroll bars, which the view takes
// over from the bar: user-interface thread only.

// Where a line or page action of a scroll bar moves the view from the
// position, a line and a page as the view counts them; none for the thumb's
// actions, which give the position themselves.
std::optional<int> StepScrollPosition(int action, int position, int line, int page);

// The bar's slider back at the view's position, which the bar moved on its own
// before the view acted; `setting` is the view's guard against taking the
// move for a scroll of the user's, set while the slider moves.
void PutSliderBack(QScrollBar& bar, int position, bool& setting);
