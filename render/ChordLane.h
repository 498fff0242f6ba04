#pragma once

namespace gdi {
class CDcState;
}

// The chord names along the bars, drawn in the time ruler band. The MIDI
// editors provide it and install it on the glyph painter
// (CNotationPainter::SetChordLane); the time ruler draws it when one is there.
// User-interface thread only.
class CChordLanePainter {
public:
    virtual ~CChordLanePainter() = default;
    // Draws the chord names of the visible bars, whose x begin at the indent.
    virtual void Paint(gdi::CDcState& graphics, int indent) = 0;
};
