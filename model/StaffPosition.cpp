/*
 * Turns notes into staff positions, accidentals and notehead glyphs. A position counts diatonic
 * steps from the middle line, 0, with lines on even numbers. NoteStaffLine takes the accidental
 * off the key, transposes it to written pitch, spells it, subtracts the clef's base and finally
 * corrects the letter for the key signature. The other functions are independent of that path and
 * keep no state.
 */
#include "model/StaffPosition.h"

#include "model/Clef.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"

#include <algorithm>

namespace {

// Staff position of C in octave 0 of each clef, negated.
int ClefBase(int clef) {
    // Clef 1 puts a note 12 steps higher than clef 0, as 42 - 30. An unknown clef gives -1, which
    // NoteStaffLine turns into position 0.
    switch (clef) {
    case 0:
        return 42;
    case 1:
        return 30;
    case 2:
        return 36;
    case 3:
        return 34;
    default:
        return -1;
    }
}

// Moves the position onto the letter the key signature spells: E sharp in
// F-sharp major, C flat in G-flat major and their kin.
int KeyCorrection(int displayKey, int pitchClass, int accidental) {
    const bool flat = accidental == midi::CNoteOnMessage::kFlat;
    const bool sharp = accidental == midi::CNoteOnMessage::kSharp;
    // A flat spelled in a sharp key moves down a letter, D flat to C sharp; flat keys mirror this
    // for sharps. Keys 0 and 1 need no correction.
    if (displayKey >= 2 && displayKey <= 5)
        return flat ? -1 : 0;
    if (displayKey == 6)
        return flat || pitchClass == 5 ? -1 : 0;
    if (displayKey == 7)
        return flat || pitchClass == 0 || pitchClass == 5 ? -1 : 0;
    if (displayKey >= -5 && displayKey <= -1)
        return sharp || pitchClass == 6 || pitchClass == 8 ? 1 : 0;
    if (displayKey == -6)
        return sharp || pitchClass == 11 ? 1 : 0;
    if (displayKey == -7)
        return sharp || pitchClass == 4 || pitchClass == 11 ? 1 : 0;
    return 0;
}

} // namespace

int NoteStaffLine(int clef, const midi::CMidiTrack* track, const midi::CNoteOnMessage* note) {
    if (note == nullptr)
        return 0;
    // Step 0 does not go through pitch spelling: octave 5 sits on the middle line, higher octaves
    // at 6, lower ones at -6.
    if (note->GetStep() == 0)
        return note->GetOctave() == 5 ? 0 : (note->GetOctave() >= 6 ? 6 : -6);
    int key = note->GetKey();
    switch (note->GetAccidental()) {
    case midi::CNoteOnMessage::kDoubleFlat:
        key += 2;
        break;
    case midi::CNoteOnMessage::kFlat:
        key += 1;
        break;
    case midi::CNoteOnMessage::kSharp:
        key -= 1;
        break;
    case midi::CNoteOnMessage::kDoubleSharp:
        key -= 2;
        break;
    default:
        break;
    }
    PitchSpelling spelling = PitchSpelling::kDefault;
    if (track != nullptr) {
        key = track->GetTranspose().ToWrittenPitch(key);
        if (track->GetSong() != nullptr)
            spelling = track->GetSong()->GetOptions().spelling;
    }
    const int base = ClefBase(clef);
    if (base < 0)
        return 0;
    int octave = 0;
    int step = 0;
    int accidental = 0;
    midi::CNoteOnMessage::PitchToNotation(key, spelling, octave, step, accidental);
    // The double modulo keeps the pitch class within 0 to 11 even for a negative key, so -1 gives
    // 11.
    return octave * 7 + step - base + KeyCorrection(note->GetDisplayKey(), ((key % 12) + 12) % 12, accidental);
}

int StaffAccidental(const midi::CNoteOnMessage& note) {
    const int step = note.GetStep();
    const int accidental = note.GetAccidental();
    const int display = note.GetAccidentalDisplay();
    if (step < 1 || step > 7 || display == 2 || (display == 0 && accidental == midi::CNoteOnMessage::kNatural))
        return -1;
    // Each sharp moves the tonic up a fifth, four letters on.
    const int key = note.GetDisplayKey();
    // The second modulo keeps negative keys in range: key -1 gives -4 and then 3, the letter F
    // counted from C as 0.
    const int tonicLetter = ((4 * key) % 7 + 7) % 7;
    const int letter = (tonicLetter + step - 1) % 7 + 1;
    return std::clamp(accidental + CClef::GetKeyAlteration(letter, key, ClefItem::kTreble),
                      static_cast<int>(midi::CNoteOnMessage::kDoubleFlat),
                      static_cast<int>(midi::CNoteOnMessage::kDoubleSharp));
}

int StemLength(int mode) { return mode == 1 ? 4 : 7; }

int NoteheadGlyph(int headType, int value) {
    switch (headType) {
    // Only head type 0 depends on the value; an unknown type gets its default glyph.
    case 0:
        return value >= 3 && value <= 5 ? 250 : (value == 8 ? 119 : 207);
    case 1:
        return 192;
    case 2:
        return 225;
    default:
        return 207;
    }
}

QPoint NoteheadOffset(int glyph, bool stemUp) {
    if (stemUp) {
        if (glyph == 192)
            return {1, -5};
        if (glyph == 225 || glyph == 226)
            return {1, 0};
    } else if (glyph == 192) {
        return {0, 3};
    }
    return {0, 0};
}
