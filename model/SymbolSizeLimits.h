#pragma once

#include <cstdint>

// How far a score symbol may be resized and how big its handles are drawn: the
// least size and the largest (-1 for none). The symbol records store the six
// values in this order.
struct SymbolSizeLimits {
    std::int32_t handleWidth = 6;
    std::int32_t handleHeight = 6;
    std::int32_t minWidth = 8;
    std::int32_t minHeight = 8;
    std::int32_t maxWidth = -1;
    std::int32_t maxHeight = -1;

    void SetHandleSize(int width, int height) {
        handleWidth = width;
        handleHeight = height;
    }
    void SetMinSize(int width, int height) {
        minWidth = width;
        minHeight = height;
    }
    void SetSizeLimits(int minimumWidth, int minimumHeight, int maximumWidth, int maximumHeight) {
        SetMinSize(minimumWidth, minimumHeight);
        maxWidth = maximumWidth;
        maxHeight = maximumHeight;
    }
};
