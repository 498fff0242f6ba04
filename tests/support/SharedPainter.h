#pragma once

#include "render/NotationPainter.h"

namespace nvtest {

// The glyph painter a test program's fixtures hand to what they draw, lay out
// or open windows over, as the program hands its one painter once its frame
// has made the painter's fonts: made with its fonts on first use (they take a
// while) and kept for the program's run.
inline CNotationPainter& SharedPainter() {
    static CNotationPainter& painter = []() -> CNotationPainter& {
        static CNotationPainter made;
        made.MakeFonts();
        return made;
    }();
    return painter;
}

// The shared painter's diagnostic frames on, and off again when the test ends.
struct CFramesScope {
    CFramesScope(int notes, int symbols) { SharedPainter().Frames() = {notes, symbols}; }
    ~CFramesScope() { SharedPainter().Frames() = {}; }
    CFramesScope(const CFramesScope&) = delete;
    CFramesScope& operator=(const CFramesScope&) = delete;
};

} // namespace nvtest
