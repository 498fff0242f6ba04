#pragma once

#include "render/NotationPainter.h"

namespace nvtest {

// The glyph painter a test program's fixtures hand to what they draw, lay out
// or open windows over, as the program hands its one painter: made on first
// use (its fonts take a while) and kept for the program's run.
inline CNotationPainter& SharedPainter() {
    static CNotationPainter painter;
    return painter;
}

} // namespace nvtest
