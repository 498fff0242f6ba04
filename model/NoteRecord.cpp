/*
 * Turns note code items into notes on a track and works out how many ticks typed, dotted and
 * tuplet notes last. The duration functions are pure arithmetic and independent of insertion,
 * which takes the length already stored in the item. Insertion finds the measure and beat at the
 * tick, derives the pitch from the key signature there, spells it, and then hands the note to the
 * track and its lyrics and slurs to the track's import data.
 */
#include "model/NoteRecord.h"

#include "model/Clef.h"
#include "model/MeasureInfo.h"
#include "model/MeasureNoteKeys.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// The quarters of duration codes 0 to 6, in eighths of a quarter.
constexpr std::array<int, 7> kCodeEighths = {1, 2, 4, 8, 16, 24, 32};
// Typed notes lengthened by dashes: code - 2 quarters.
constexpr int kFirstDashedCode = 7;
constexpr int kLastDashedCode = 12;

std::vector<midi::ImportedLyric> LyricsOf(const NoteCodeItem& item) {
    std::vector<midi::ImportedLyric> lyrics;
    for (const auto& [number, text] : item.lyrics)
        lyrics.push_back({number, text});
    return lyrics;
}

std::vector<midi::ImportedMark> MarksOf(const NoteCodeItem& item) {
    std::vector<midi::ImportedMark> marks;
    for (const NoteSlurMark& slur : item.slurs)
        marks.push_back({slur.type, slur.second, slur.number});
    return marks;
}

} // namespace

// Fractions are cut off: 96 ticks become 144 with one dot and 168 with two. Any other count leaves
// the length as it is.
int DottedTicks(int ticks, int dots) {
    if (dots == 1)
        return static_cast<int>(ticks * 1.5);
    if (dots == 2)
        return static_cast<int>(ticks * 1.75);
    return ticks;
}

// Code -1 takes the current input duration; a code outside 0..12 lasts a quarter. At 96 ticks per
// quarter, code 5 gives 24 * 96 / 8 = 288 and code 7 gives 5 * 96 = 480. Multiplying before
// dividing by 8 loses the least to rounding.
int InputDurationTicks(int code, int dots, int ticksPerQuarter, int inputDuration) {
    if (code == -1)
        code = inputDuration;
    int ticks = ticksPerQuarter;
    if (code >= 0 && code < static_cast<int>(kCodeEighths.size()))
        ticks = kCodeEighths[static_cast<std::size_t>(code)] * ticksPerQuarter / 8;
    else if (code >= kFirstDashedCode && code <= kLastDashedCode)
        ticks = (code - 2) * ticksPerQuarter;
    return DottedTicks(ticks, dots);
}

// Codes count from 1; -1 reports one without a length.
int TripletCodeTicks(int code, const std::array<int, 4>& tripletLengths) {
    if (code < 1 || code > 4)
        return -1;
    return tripletLengths[static_cast<std::size_t>(code - 1)];
}

int CalcTupletNoteTicks(int value, int n, int base) {
    // A tuplet of no notes has no note length (and no quotient to take).
    if (n < 1)
        return 0;
    // Counts not listed below, such as 3, share out one base.
    int factor = 1;
    if (n == 4)
        factor = 3;
    else if (n >= 5 && n <= 7)
        factor = 2;
    else if (n == 8)
        factor = 6;
    else if (n >= 9 && n <= 11)
        factor = 4;
    // The quotient is kept in single precision, as the lengths always were.
    const float quotient = static_cast<float>(static_cast<double>(base) * factor / n);
    static constexpr std::array<float, 6> kValueScales = {2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f};
    const float scale = value >= 0 && value < static_cast<int>(kValueScales.size())
                            ? kValueScales[static_cast<std::size_t>(value)]
                            : 1.0f;
    // With base 96, three notes of value 1 last 32 ticks each; five of value 2 give 38.4 * 0.5 =
    // 19.2, cut to 19.
    return static_cast<int>(quotient * scale);
}

int PitchFromNoteRecord(const NoteCodeItem& item, int key, int clef) {
    const int written = midi::CNoteOnMessage::PitchFromNotation(item.octave, item.step, item.accidental);
    // Clamped again because the alteration can push a written key at either end out of range.
    return std::clamp(written + CClef::GetKeyAlteration(item.step, key, clef), 0, 127);
}

// Rests and other items without a positive step insert nothing. The track must belong to a song,
// whose measures supply the key.
void InsertNoteRecord(midi::CMidiTrack& track, int tick, const NoteCodeItem& item, int clef,
                      const BeatVelocity& velocity, NoteRecordPairing pairing, int transpose) {
    if (item.step <= 0)
        return;
    const CMusicScore& song = *track.GetSong();
    const CMeasureInfo& grid = song.GetMeasureInfo();
    int measure = 0;
    int beat = 0;
    int step = 0;
    TickToMeasureBeatStep(grid, tick, GridRounding::kNearest, measure, beat, step);
    const int key = grid.GetKey(measure);
    const int pitch = std::clamp(PitchFromNoteRecord(item, key, clef) + transpose, 0, 127);

    auto note = std::make_unique<midi::CNoteOnMessage>(midi::kNoteOnCommand, std::max(track.GetChannel(), 0), pitch,
                                                       velocity(beat), item.ticks);
    // Spelled from the final pitch, so octave and step follow the transposition.
    int octave = 0;
    int scaleStep = 0;
    int accidental = 0;
    midi::CNoteOnMessage::PitchToNotation(midi::CNoteOnMessage::KeyPitchToMovableDo(key, pitch),
                                          song.GetOptions().spelling, octave, scaleStep, accidental);
    note->SetOctave(octave);
    note->SetStep(scaleStep);
    // Octave and step must be set before this call; the item's own accidental is set after it and
    // so has the last word.
    MeasureNoteKeys::Of(track, measure).Assign(*note);
    note->SetAccidental(item.accidental);
    if (item.accidentalShown == 1)
        note->SetAccidentalDisplay(1);
    // The note is moved away here, so the import entry below uses the local pitch.
    track.InsertNote(tick, midi::CMidiEvent(std::move(note), 0, tick));
    if (pairing == NoteRecordPairing::kNormalize)
        track.Events().Normalize();
    track.Import().AddImportedNote(tick, pitch, LyricsOf(item), MarksOf(item));
}
