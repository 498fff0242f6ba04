#pragma once

#include "platform/gdi/DcState.h"

#include <QRectF>

#include <vector>

namespace nvtest {

// A printed page read back from its recorded drawing commands into the notes its
// rows show, without the program's analysis: only where glyphs, lines and
// paths are drawn. Rows are told apart by the staves' five lines, or a
// percussion staff's one line with its clef at the start: each staff row is
// followed by its numbered row (score type "staff above numbered notation"),
// down to the next staff.
//
// Lengths are in quarters times 96 (a quarter is 96): the numbered row's
// from its underlines, dashes and dots; the staff's from its head kind, flags
// or beams and dots; notes under a triplet's "3" take two thirds of that.
// Notes joined by a tie are read as one.
struct ReadDigit {
    double x = 0;
    // The digit's glyph box (the first digit's of notes read as one).
    QRectF ink;
    // 1 to 7, 0 for a rest.
    int digit = 0;
    // Octave dots: above the digit counts up, below down.
    int octave = 0;
    // -2 to 2: double flat to double sharp drawn before the digit, 0 for none.
    int accidental = 0;
    int underlines = 0;
    int dashes = 0;
    int dots = 0;
    int length = 0;
    // Under a triplet's "3".
    bool triplet = false;
    // The digits of a chord stand one over another; the lowest is the first.
    int chordIndex = 0;
};

enum class HeadKind { Filled, Half, Whole, Rest };

struct ReadHead {
    double x = 0;
    // The head's (or rest's) glyph box (the first head's of notes read as one).
    QRectF ink;
    // Half spaces above the staff's bottom line (0 on it, 1 in the space
    // above; a one-line staff's line is its bottom line); meaningless for a rest.
    int step = 0;
    // -2 to 2 as drawn before the head (a natural is 3), 0 for none.
    int accidental = 0;
    // 1 up, -1 down, 0 without a stem.
    int stem = 0;
    // Beams through the stem's end, or flags on it.
    int beams = 0;
    int flags = 0;
    HeadKind kind = HeadKind::Filled;
    int dots = 0;
    int length = 0;
    // Under a triplet's "3".
    bool triplet = false;
    int chordIndex = 0;
};

// A natural drawn before a head.
constexpr int kNatural = 3;

enum class Clef { Treble, Bass, Percussion, Other };

// A key: the numbered row's "1=G", or the staff's key signature (where it has
// sharps or flats), at the x of its left edge; its sharps count above 0, its
// flats below.
struct ReadKey { double x = 0; int fifths = 0; };

// A time signature, one number over the other, at the x of its left edge.
struct ReadMeter { double x = 0; int numerator = 0; int denominator = 0; };

// A bar of a row, from the row's start or a bar line to the next bar line: the
// lengths of its notes and rests added, a chord's once, each tied piece in
// the bar it is drawn in.
struct ReadBar {
    int length = 0;
    // Nothing but a whole rest, which rests a whole bar of any metre.
    bool wholeRest = false;
};

// An augmentation dot: its glyph box and that of the head, rest or digit it
// was read with.
struct ReadDot {
    QRectF owner;
    QRectF ink;
};

struct ReadRow {
    bool staff = false;
    // The row's place in its system, from the top.
    int index = 0;
    int system = 0;
    Clef clef = Clef::Other;
    // A staff's lines: 5, or 1 for a percussion staff.
    int lines = 0;
    // The sharps and flats of the key signatures the staff shows.
    int keyAccidentals = 0;
    std::vector<ReadDigit> digits;
    std::vector<ReadHead> heads;
    std::vector<ReadKey> keys;
    std::vector<ReadMeter> meters;
    // A staff row's bar lines, left to right: the x of each, the lines of a
    // double bar line read as one.
    std::vector<double> barLines;
    std::vector<ReadBar> bars;
    std::vector<ReadDot> dots;
    // The ink of the numbered row's duration lines under its digits.
    std::vector<QRectF> underlines;
    // The boxes of every glyph and stroke the row drew for its notes, and of
    // everything it drew.
    std::vector<QRectF> noteBoxes;
    QRectF box;
};

struct ReadPage {
    std::vector<ReadRow> rows;
    // The rightmost x of the systems' last bar lines; what is drawn of the
    // rows right of each system's last bar line or of its staff's lines.
    std::vector<double> finalBarX;
    std::vector<QRectF> rightOfFinalBar;
    // The box of everything drawn except the page number.
    QRectF musicBox;
};

// The page read from a drawing at the scale (the page view's zoom: 2 draws the
// page twice as large as it prints); positions and boxes come back at that scale.
ReadPage ReadBackPage(const std::vector<gdi::DrawCommand>& commands, double scale = 1.0);

} // namespace nvtest
