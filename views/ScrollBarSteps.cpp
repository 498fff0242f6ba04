/*
 * Works out the position a line or page action leads to, without limiting it to the bar's range,
 * and sets a slider under a guard flag.
 */
#include "views/ScrollBarSteps.h"

#include <QScrollBar>

std::optional<int> StepScrollPosition(int action, int position, int line, int page) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return position + line;
    case QAbstractSlider::SliderSingleStepSub: return position - line;
    case QAbstractSlider::SliderPageStepAdd: return position + page;
    case QAbstractSlider::SliderPageStepSub: return position - page;
    default: return std::nullopt;
    }
}

void PutSliderBack(QScrollBar& bar, int position, bool& setting) {
    // The flag is up during the call because setSliderPosition can emit its signals before it
    // returns.
    setting = true;
    bar.setSliderPosition(position);
    setting = false;
}
