#pragma once

class CNotationPainter;
class QWidget;

// The glyphs of the note-entry symbol font that the note palette's and the
// MIDI keyboard window's buttons show.
namespace entry_glyphs {

constexpr int kFirstDuration = 33;  // the shortest input duration; the next six follow
constexpr int kDotted = 41;
constexpr int kDoubleDotted = 42;
constexpr int kTriplet = 43;
constexpr int kKeyboardInput = 44;
constexpr int kMidiInput = 45;
constexpr int kSharp = 210;
constexpr int kFlat = 211;

// Every glyph button in the window takes the painter's note-entry glyph font.
void UseGlyphFont(QWidget& window, CNotationPainter& painter);

} // namespace entry_glyphs
