#pragma once

#include <QPoint>

class CDrawContext;
class CNotationPainter;
class CScoreFont;
class CShellServices;
class QPainter;
namespace gdi {
class CDcState;
}

// The note a pointer click would enter, drawn at the input position on a
// numbered row: its accidental, scale-step digit, duration underlines or
// dashes, dots, octave dots and, on a drum track, the drum key's name. The page
// view and the scroll view place its parts a little apart.
struct NumberedMarkStyle {
    // Where the accidental stands from the input position; a double flat's own.
    QPoint accidental;
    QPoint doubleFlat;
    // The duration dots: the first this far right of x (or of the last dash),
    // the second this much further.
    int firstDot;
    int dotGap;
    // Octave dots: the first above (below) the digit this far from y, then
    // one every gap.
    int firstDotAbove;
    int firstDotBelow;
    int octaveDotGap;
};

inline constexpr NumberedMarkStyle kPageMarkStyle{{-1, -14}, {-1, -14}, 9, 3, 17, 3, 3};
inline constexpr NumberedMarkStyle kScrollMarkStyle{{-7, -17}, {-10, -17}, 10, 4, 18, 4, 4};

// A note as a numbered mark shows it.
struct NumberedMarkNote {
    int step;
    int accidental;
    // Octave 5 has no octave dots.
    int octave;
    // The input duration index 0..6 (3 a quarter: neither underlines nor dashes).
    int duration;
    int dots;
};

// Draws the mark from the application state's input pitch, position, duration
// and dots for the current track, a drum key by the key at x of the view drawn
// through the context; nothing while the input y is 0.
void DrawNumberedInputMark(CShellServices& services, QPainter& painter, const CDrawContext& context,
                           const NumberedMarkStyle& style);

// The mark of a pitch as numbered notation writes it (the key signature
// already taken off), its digit's cell from (at.x, at.y - 14), with the input
// duration and dots, for the current track: on a drum track with the drum
// key's name, in the painter's glyphs. Nothing without a current track.
void DrawNumberedMark(CNotationPainter& painter, CShellServices& services, gdi::CDcState& dc,
                      const NumberedMarkStyle& style, QPoint at, int writtenPitch, int drumKey);

// The note's accidental (in the font given; a natural shows none), its digit
// with the cell from (at.x, at.y - 14), its underlines or dashes, dots and
// octave dots, in black; the surface's font, colours and pen as they were.
void DrawNumberedNote(CNotationPainter& painter, gdi::CDcState& dc, const NumberedMarkStyle& style, QPoint at,
                      const NumberedMarkNote& note, const CScoreFont& accidentalFont);
