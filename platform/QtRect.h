#pragma once

// A platform rectangle as Qt's rectangle of the same pixels.
#include "platform/Rect.h"

#include <QRect>

namespace platform {

inline QRect ToQRect(const Rect& rect) { return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

} // namespace platform
