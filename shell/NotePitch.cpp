#include "shell/NotePitch.h"

#include "model/Clef.h"
#include "model/NoteOnMessage.h"

#include <algorithm>
#include <array>

namespace {

// The semitones of scale steps 1 to 7 above the tonic.
constexpr std::array<int, 7> kStepOffsets = {0, 2, 4, 5, 7, 9, 11};

// Scale steps of C for the natural pitch classes; 0 for the others.
constexpr std::array<int, 12> kNaturalSteps = {1, 0, 2, 0, 3, 4, 0, 5, 0, 6, 0, 7};

} // namespace

int StepOctaveToPitch(const NoteCodeItem& item) {
    const int offset = item.step >= 1 && item.step <= 7 ? kStepOffsets[static_cast<std::size_t>(item.step - 1)] : 0;
    return item.octave * 12 + offset;
}

int ApplyKeySignature(int key, int clef, int pitch) {
    const int step = kNaturalSteps[static_cast<std::size_t>(((pitch % 12) + 12) % 12)];
    if (step == 0)
        return pitch;
    return std::clamp(pitch + CClef::GetKeyAlteration(step, key, clef), 0, 127);
}

QString PitchToNoteCode(int pitch) {
    // Spelled with sharps by a value of its own: the shared accidental is not
    // touched, so any thread may ask.
    int octave = 0;
    int step = 0;
    int accidental = 0;
    midi::CNoteOnMessage::PitchToNotation(pitch, PitchSpelling::kSharp, octave, step, accidental);
    static const std::array<const char*, 5> kPrefixes = {"bb", "b", "", "#", "##"};
    static const std::array<const char*, 11> kSuffixes = {",,,,,", ",,,,", ",,,", ",,",   ",",    "",
                                                          "'",     "''",   "'''", "''''", "'''''"};
    const char* prefix = accidental >= 0 && accidental <= 4 ? kPrefixes[static_cast<std::size_t>(accidental)] : "";
    const char* suffix = octave >= 0 && octave <= 10 ? kSuffixes[static_cast<std::size_t>(octave)] : "";
    return QString::asprintf("%s%d%s", prefix, step, suffix);
}
