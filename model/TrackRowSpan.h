#pragma once

#include <cstdint>

// The vertical extent of one track's rows: a half for its numbered-notation row
// and one for its staff row. A half counts only while its shown flag is set.
struct TrackRowSpan {
    struct Half {
        std::int32_t track = -1;
        std::int32_t baseline = 0;
        std::int32_t top = 0;
        std::int32_t bottom = 0;
        std::int32_t middle = 0;
        std::int32_t kind = 0; // 0 numbered notation, 1 staff
        std::int32_t shown = 0;
        std::int32_t colour = 0;
    };
    Half numbered;
    Half staff;
};
