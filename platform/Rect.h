#pragma once

#include <cstdint>

namespace platform {

// A rectangle in device pixels with exclusive right and bottom edges, the shape
// in which saved records and hit tests keep drawn areas.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    // Left and top edges inside, right and bottom outside.
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace platform
