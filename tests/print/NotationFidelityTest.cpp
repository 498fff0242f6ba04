// Small songs written as MIDI files, opened as a user opens them and printed:
// the printed pages, read back from their recorded drawing, show every note of
// every track once, spelled for the key in force in both rows, with its length
// (a triplet's under its "3", found from the notes alone), inside the page's
// margins and the systems' final bar lines, no glyph of a row over another; each
// meter and key where it changes, in both rows; and neither the page view nor
// the scroll view draws anything after the final bar line. A drum track's staff
// is the one-line percussion staff, without key signature or accidentals, every
// head on its line.
#include "app/MainFrame.h"
#include "layout/MultiRow.h"
#include "layout/PageSize.h"
#include "layout/PagesManager.h"
#include "model/MeasureInfo.h"
#include "model/TimeGrid.h"
#include "print/PrintCtrl.h"
#include "shell/Global.h"
#include "shell/PageLayout.h"

#include "tests/app/FrameTestBench.h"
#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/NotationReadback.h"
#include "tests/support/SmfWriter.h"
#include "tests/support/TestFiles.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using nvtest::SmfNote;
using nvtest::SmfSong;
using nvtest::SmfTrack;

constexpr int kPpq = 480;
constexpr int kQ = kPpq;
constexpr int kE = kPpq / 2;
constexpr int kS = kPpq / 4;
constexpr int kH = 2 * kPpq;
constexpr int kDrumChannel = 9;

// ---- The expected spelling, worked out from the pitch and the key alone.

// C D E F G A B as semitones above C.
constexpr int kLetterPitch[7] = {0, 2, 4, 5, 7, 9, 11};
// The letters the key signature alters, in the order sharps (then flats) are added.
constexpr int kSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};
constexpr int kFlatOrder[7] = {6, 2, 5, 1, 4, 0, 3};

int Mod(int value, int by) { return ((value % by) + by) % by; }

// What the key signature of `fifths` does to the letter: +1, -1 or 0.
int KeyAlteration(int fifths, int letter) {
    for (int i = 0; i < std::abs(fifths); ++i)
        if ((fifths > 0 ? kSharpOrder : kFlatOrder)[i] == letter)
            return fifths > 0 ? 1 : -1;
    return 0;
}

int TonicLetter(int fifths) { return Mod(4 * fifths, 7); }

// The program's convention: the tonic of a key's "1" without octave dots lies
// at most two semitones below middle C and at most nine above it. Semitones
// from middle C, by key from 7 flats to 7 sharps.
constexpr int kTonicFromMiddleC[15] = {-1, 6, 1, 8, 3, -2, 5, 0, 7, 2, 9, 4, -1, 6, 1};

int TonicPitch(int fifths) { return 60 + kTonicFromMiddleC[fifths + 7]; }

// A pitch spelled in a major key, movable do: its scale degree (1 to 7), the
// alteration against the scale (#1, b3, #4, #5, b7 for the notes between the
// steps), and its letter, octave and alteration for the staff.
struct Spelled {
    int degree;
    int degreeAlteration;
    int letter;
    int octave;
    int alteration;
};

Spelled Spell(int pitch, int fifths) {
    const int tonicLetter = TonicLetter(fifths);
    const int tonicPitch = kLetterPitch[tonicLetter] + KeyAlteration(fifths, tonicLetter);
    // Semitones above the tonic: the degree and its alteration against the scale.
    static constexpr int kDegrees[12][2] = {{1, 0}, {1, 1},  {2, 0}, {3, -1}, {3, 0}, {4, 0},
                                            {4, 1}, {5, 0},  {5, 1}, {6, 0},  {7, -1}, {7, 0}};
    const int* degree = kDegrees[Mod(pitch - tonicPitch, 12)];
    const int letter = (tonicLetter + degree[0] - 1) % 7;
    const int alteration = KeyAlteration(fifths, letter) + degree[1];
    // The octave whose letter, so altered, gives the pitch.
    const int octave = (pitch - kLetterPitch[letter] - alteration) / 12 - 1;
    return {degree[0], degree[1], letter, octave, alteration};
}

// Octave dots: the octave of 1 to 7 that starts on the key's plain "1".
int OctaveDots(const Spelled& s, int fifths) {
    const int index = s.octave * 7 + s.letter;
    const Spelled plain = Spell(TonicPitch(fifths), fifths);
    const int tonic = plain.octave * 7 + plain.letter;
    return index >= tonic ? (index - tonic) / 7 : -((tonic - index + 6) / 7);
}

// Half spaces above the bottom line of the clef's staff.
int StaffStep(const Spelled& s, nvtest::Clef clef) {
    const int bottom = clef == nvtest::Clef::Bass ? 2 * 7 + 4 : 4 * 7 + 2; // G2, E4
    return s.octave * 7 + s.letter - bottom;
}

// Lengths in the reader's units (a quarter is 96); a triplet note's is two
// thirds of the note it is written as.
constexpr int kUnitsPerQuarter = 96;
int Units(int ticks) { return ticks * kUnitsPerQuarter / kPpq; }

// Three of a sixteenth, an eighth, a quarter or a half in the time of two.
bool IsTripletUnits(int units) {
    for (const int written : {24, 48, 96, 192})
        if (3 * units == 2 * written)
            return true;
    return false;
}

std::string Alteration(int value) {
    switch (value) {
    case -2: return "bb";
    case -1: return "b";
    case 1: return "#";
    case 2: return "x";
    case nvtest::kNatural: return "n";
    default: return "";
    }
}

// A note's length, with "*3" for one under a triplet's "3".
std::string LengthToken(int length, bool triplet) { return "/" + std::to_string(length) + (triplet ? "*3" : ""); }

std::string DigitToken(int accidental, int digit, int octave, int length, bool triplet) {
    std::string token = Alteration(accidental) + std::to_string(digit);
    token += std::string(static_cast<std::size_t>(std::max(octave, 0)), '\'');
    token += std::string(static_cast<std::size_t>(std::max(-octave, 0)), ',');
    return token + LengthToken(length, triplet);
}

std::string HeadToken(int accidental, int step, int length, bool triplet) {
    return Alteration(accidental) + "s" + std::to_string(step) + LengthToken(length, triplet);
}

// A note as both rows must show it: its key, its length in the reader's units
// and whether it stands under a triplet's "3".
struct ShownNote {
    int key;
    int length;
    bool triplet;
    // The key in force.
    int fifths = 0;
};

std::string ExpectedDigit(const ShownNote& note, int fifths) {
    const Spelled s = Spell(note.key, fifths);
    return DigitToken(s.degreeAlteration, s.degree, OctaveDots(s, fifths), note.length, note.triplet);
}

std::string ExpectedHead(const ShownNote& note, int fifths, nvtest::Clef clef, bool drums) {
    // A drum's head stands on the percussion staff's line, with no accidental.
    if (drums)
        return HeadToken(0, 0, note.length, note.triplet);
    const Spelled s = Spell(note.key, fifths);
    const int alteration =
        s.alteration != KeyAlteration(fifths, s.letter) ? (s.alteration == 0 ? nvtest::kNatural : s.alteration) : 0;
    return HeadToken(alteration, StaffStep(s, clef), note.length, note.triplet);
}

// ---- The songs.

struct FidelityCase {
    std::string name;
    SmfSong song;
    friend void PrintTo(const FidelityCase& c, std::ostream* os) { *os << c.name; }
};

// Notes one after another from the tick: {key, length}; key 0 is a rest.
std::vector<SmfNote> Run(int tick, const std::vector<std::pair<int, int>>& notes) {
    std::vector<SmfNote> placed;
    for (const auto& [key, length] : notes) {
        if (key != 0)
            placed.push_back({tick, length, key, {}});
        tick += length;
    }
    return placed;
}

SmfSong Song(std::vector<nvtest::SmfTimeSignature> meters, std::vector<nvtest::SmfKeySignature> keys,
             std::vector<SmfTrack> tracks) {
    SmfSong song;
    song.ticksPerQuarter = kPpq;
    song.meters = std::move(meters);
    song.keys = std::move(keys);
    song.tracks = std::move(tracks);
    return song;
}

SmfSong Song(std::vector<nvtest::SmfTimeSignature> meters, int fifths, std::vector<SmfTrack> tracks) {
    return Song(std::move(meters), {{0, fifths}}, std::move(tracks));
}

// The signature of those given that is in force at the tick.
template <class Signature>
const Signature& InForce(const std::vector<Signature>& signatures, int tick) {
    const Signature* found = &signatures.front();
    for (const Signature& signature : signatures)
        if (signature.tick <= tick)
            found = &signature;
    return *found;
}

int BarTicks(const nvtest::SmfTimeSignature& meter) { return meter.numerator * 4 * kPpq / meter.denominator; }

// The bar that starts at the tick, or holds it.
int BarAt(const SmfSong& song, int tick) {
    int bar = 0;
    for (int start = 0; start + BarTicks(InForce(song.meters, start)) <= tick; ++bar)
        start += BarTicks(InForce(song.meters, start));
    return bar;
}

// The tick at which the bar starts.
int BarStart(const SmfSong& song, int bar) {
    int start = 0;
    for (int b = 0; b < bar; ++b)
        start += BarTicks(InForce(song.meters, start));
    return start;
}

// Notes up and down the scale of C from the tick: so many of one length, then
// so many of the next.
std::vector<SmfNote> Walk(int tick, const std::vector<std::pair<int, int>>& runs) {
    constexpr int kPitches[] = {60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62};
    std::vector<std::pair<int, int>> notes;
    for (const auto& [count, length] : runs)
        for (int n = 0; n < count; ++n)
            notes.emplace_back(kPitches[notes.size() % std::size(kPitches)], length);
    return Run(tick, notes);
}

// The key's plain "1", then the scale up an octave, the raised
// fourth and the lowered seventh, and the tonic again: three bars of 4/4.
SmfSong ScaleInKey(int fifths) {
    std::vector<std::pair<int, int>> notes;
    int pitch = TonicPitch(fifths);
    constexpr int kMajorSteps[7] = {2, 2, 1, 2, 2, 2, 1};
    const int tonic = pitch;
    for (int degree = 0; degree < 8; ++degree) {
        notes.emplace_back(pitch, kQ);
        pitch += kMajorSteps[degree % 7];
    }
    notes.emplace_back(tonic + 6, kQ);  // #4
    notes.emplace_back(tonic + 10, kQ); // b7
    notes.emplace_back(tonic - 5, kQ);  // the 5 under the tonic
    notes.emplace_back(tonic + 12 + 4, kQ);
    return Song({{0, 4, 4}}, fifths, {{"Melody", Run(0, notes)}});
}

std::vector<FidelityCase> Cases() {
    std::vector<FidelityCase> cases;
    cases.push_back({"CMajorOneTrack",
                     Song({{0, 4, 4}}, 0,
                          {{"Melody", Run(0, {{60, kQ}, {62, kQ}, {64, kQ}, {65, kQ}, {67, kQ}, {69, kQ}, {71, kQ},
                                              {72, kQ}, {57, kQ}, {55, kQ}, {77, kH}})}})});
    cases.push_back({"CMajorTwoTracks",
                     Song({{0, 4, 4}}, 0,
                          {{"Melody", Run(0, {{64, kQ}, {65, kQ}, {67, kH}, {72, kQ}, {71, kQ}, {69, kH}})},
                           {"Bass", Run(0, {{48, kH}, {43, kH}, {45, kH}, {41, kH}})}})});
    for (int fifths = -7; fifths <= 7; ++fifths)
        cases.push_back({"Key" + std::string(fifths < 0 ? "Flats" : "Sharps") + std::to_string(std::abs(fifths)),
                         ScaleInKey(fifths)});
    cases.push_back({"TwoFour", Song({{0, 2, 4}}, 0,
                                     {{"Melody", Run(0, {{67, kQ}, {64, kQ}, {65, kE}, {67, kE}, {69, kQ}, {72, kH}})}})});
    cases.push_back({"ThreeFour", Song({{0, 3, 4}}, 0,
                                       {{"Melody", Run(0, {{67, kH}, {64, kQ}, {65, kQ}, {67, kQ}, {69, kQ},
                                                           {72, kH + kQ}})}})});
    cases.push_back({"SixEight", Song({{0, 6, 8}}, 0,
                                      {{"Melody", Run(0, {{67, kQ + kE}, {64, kQ}, {65, kE}, {67, kE}, {69, kE},
                                                          {71, kE}, {72, kQ + kE}, {0, kQ + kE}})}})});
    cases.push_back({"TiesAcrossBars", Song({{0, 4, 4}}, 0,
                                            {{"Melody", Run(0, {{60, kQ}, {62, kQ}, {64, kQ}, {65, kH}, {67, kQ},
                                                                {69, kQ}, {71, kQ + kH}, {72, kH}, {0, kH}})}})});
    cases.push_back({"DottedNotes", Song({{0, 4, 4}}, 0,
                                         {{"Melody", Run(0, {{60, kQ + kE}, {62, kE}, {64, kH}, {65, kH + kQ},
                                                             {67, kQ}, {69, kE + kS}, {71, kS}, {72, kQ + kE},
                                                             {67, kE}, {64, kH}})}})});
    cases.push_back({"Triplets", Song({{0, 4, 4}}, 0,
                                      {{"Melody", Run(0, {{60, kQ / 3}, {62, kQ / 3}, {64, kQ / 3}, {65, kQ},
                                                          {67, kQ / 3}, {69, kQ / 3}, {71, kQ / 3}, {72, kQ},
                                                          {67, kH}, {64, kH}})}})});
    {
        std::vector<SmfNote> chords;
        int tick = 0;
        for (const std::vector<int>& chord : std::vector<std::vector<int>>{
                 {60, 64, 67}, {62, 65, 69}, {48, 52, 55}, {43, 47, 50}, {72, 76, 79}, {55, 60, 64}})
        {
            for (const int key : chord)
                chords.push_back({tick, kH, key, {}});
            tick += kH;
        }
        cases.push_back({"Chords", Song({{0, 4, 4}}, 0, {{"Melody", chords}})});
    }
    {
        // Dotted chords with seconds: each head's dot in one column right of the chord.
        std::vector<SmfNote> chords;
        int tick = 0;
        for (const auto& [keys, length] : std::vector<std::pair<std::vector<int>, int>>{
                 {{60, 62, 67}, kQ + kE}, {{64}, kE}, {{57, 59, 64}, kH}, {{59, 62, 65}, kH + kQ}, {{60, 64}, kQ}})
        {
            for (const int key : keys)
                chords.push_back({tick, length, key, {}});
            tick += length;
        }
        cases.push_back({"DottedChords", Song({{0, 4, 4}}, 0, {{"Melody", chords}})});
    }
    cases.push_back({"Rests", Song({{0, 4, 4}}, 0,
                                   {{"Melody", Run(0, {{60, kQ}, {0, kQ}, {64, kQ}, {0, kE}, {65, kE}, {67, kE},
                                                       {0, kE}, {69, kE}, {71, kE}, {0, kH}, {72, kQ}})}})});
    cases.push_back({"EighthsAndSixteenths",
                     Song({{0, 4, 4}}, 0,
                          {{"Melody", Run(0, {{60, kS}, {62, kS}, {64, kS}, {65, kS}, {67, kE}, {69, kE}, {84, kS},
                                              {86, kS}, {88, kS}, {84, kS}, {0, kE}, {67, kE}, {72, kH}})}})});
    cases.push_back({"PickupBar", Song({{0, 1, 4}, {kQ, 4, 4}}, 0,
                                       {{"Melody", Run(0, {{67, kQ}, {72, kQ}, {71, kQ}, {69, kQ}, {67, kQ},
                                                           {65, kH}, {64, kH}})}})});
    {
        std::vector<SmfNote> sung = Run(0, {{67, kE}, {67, kE}, {69, kE}, {67, kE}, {72, kE}, {71, kE}, {67, kE},
                                            {67, kE}, {69, kQ}, {67, kQ}, {74, kH}});
        const char* words[] = {"what", "you", "world", "so", "wonderful", "beautiful", "and", "strange",
                               "everywhere", "tonight", "forever"};
        for (std::size_t i = 0; i < sung.size(); ++i)
            sung[i].lyric = words[i];
        cases.push_back({"Lyrics", Song({{0, 4, 4}}, 0, {{"Melody", sung}})});
    }
    // Bass drum, hi-hats, snare, hand clap and crash under a melody in D major:
    // F sharp, G sharp, A sharp, D sharp and C sharp as pitches.
    cases.push_back({"DrumTrack", Song({{0, 4, 4}}, 2,
                                       {{"Melody", Run(0, {{62, kQ}, {66, kQ}, {69, kH}, {74, kQ}, {73, kQ}, {71, kH}})},
                                        {"Drums",
                                         Run(0, {{36, kQ}, {42, kE}, {44, kE}, {38, kQ}, {46, kQ}, {36, kE}, {0, kE},
                                                 {39, kQ}, {49, kH}}),
                                         kDrumChannel}})});
    // Meter and key changes, one by one and at once, within a line or where
    // one starts.
    cases.push_back({"MeterFourToThree", Song({{0, 4, 4}, {16 * kQ, 3, 4}}, 0,
                                              {{"Melody", Walk(0, {{16, kQ}, {9, kQ}})}})});
    cases.push_back({"MeterThreeToSixEight", Song({{0, 3, 4}, {6 * kQ, 6, 8}}, 0,
                                                  {{"Melody", Walk(0, {{6, kQ}, {12, kE}})}})});
    cases.push_back({"KeyCToG", Song({{0, 4, 4}}, {{0, 0}, {8 * kQ, 1}}, {{"Melody", Walk(0, {{16, kQ}})}})});
    cases.push_back({"KeyGToF", Song({{0, 4, 4}}, {{0, 1}, {8 * kQ, -1}}, {{"Melody", Walk(0, {{16, kQ}})}})});
    cases.push_back({"MeterAndKeyAtOnce", Song({{0, 4, 4}, {8 * kQ, 3, 4}}, {{0, 0}, {8 * kQ, 2}},
                                               {{"Melody", Walk(0, {{8, kQ}, {9, kQ}})}})});
    cases.push_back({"KeyThereAndBack", Song({{0, 4, 4}}, {{0, 0}, {16 * kQ, -3}, {32 * kQ, 4}},
                                             {{"Melody", Walk(0, {{48, kQ}})}})});
    {
        std::vector<SmfTrack> tracks;
        for (int t = 0; t < 15; ++t)
            tracks.push_back({"Part " + std::to_string(t + 1),
                              Run(0, {{60 + t % 5, kQ}, {62 + t % 5, kQ}, {64, kH}, {65, kQ}, {67, kQ}, {60, kH}})});
        cases.push_back({"FifteenTracks", Song({{0, 4, 4}}, 0, tracks)});
    }
    // Rhythms: every bar of each adds up to its metre.
    constexpr int kT = kPpq / 8; // a thirty-second
    const auto rhythm = [&](const std::string& name, int numerator, int denominator,
                            const std::vector<std::pair<int, int>>& notes) {
        cases.push_back({name, Song({{0, numerator, denominator}}, 0, {{"Melody", Run(0, notes)}})});
    };
    rhythm("DottedRestsBeforeShortNotes", 4, 4,
           {{0, kE + kS}, {60, kS}, {0, kQ + kE}, {62, kE}, {0, kS + kT}, {64, kT}, {65, kE},
            {0, kQ + kE}, {67, kE}, {0, kE + kS}, {69, kS}, {0, kS + kT}, {71, kT}, {72, kE}});
    rhythm("DottedNotesOfEachLength", 4, 4,
           {{60, kH + kQ}, {62, kQ}, {64, kQ + kE}, {65, kE}, {67, kE + kS}, {69, kS}, {71, kS + kT}, {72, kT},
            {74, kE}, {72, kQ + kE + kS}, {67, kS}, {64, kE + kS + kT}, {62, kT}, {60, kQ}});
    rhythm("RestsOfEachLength", 4, 4,
           {{60, kQ}, {0, kH}, {62, kQ}, {0, kQ}, {64, kE}, {0, kE}, {65, kS}, {0, kS}, {67, kE}, {69, kS + kT},
            {0, kT}, {71, kE}, {0, 4 * kQ}, {72, kQ}, {0, 3 * kQ}, {67, kQ}});
    rhythm("WholeBarRestInThreeFour", 3, 4, {{60, kH + kQ}, {0, 3 * kQ}, {62, kQ}, {0, kQ}, {64, kQ}});
    rhythm("Syncopations", 4, 4,
           {{60, kE}, {62, kQ}, {64, kE}, {65, kE}, {67, kQ}, {69, kE}, {60, kS}, {62, kE}, {64, kS}, {67, kE},
            {69, kQ}, {71, kQ}, {72, kE}, {67, kQ}, {64, kH}, {60, kQ}});
    rhythm("TiesAcrossBeats", 4, 4,
           {{60, kS}, {62, kQ}, {64, kE + kS}, {65, kS + kQ}, {67, 3 * kS}, {60, kQ + kS}, {62, kE}, {64, kH + kS}});
    rhythm("DottedRhythmsInThreeFour", 3, 4,
           {{0, kE + kS}, {60, kS}, {62, kH}, {64, kQ + kE}, {65, kE}, {67, kQ}});
    rhythm("DottedRhythmsInTwoFour", 2, 4,
           {{60, kS}, {0, kE + kS}, {62, kQ}, {0, kS}, {64, kE + kS}, {65, kE + kS}, {67, kS}});
    rhythm("DottedRhythmsInSixEight", 6, 8,
           {{0, 3 * kS}, {60, kS}, {62, kE}, {64, kQ + kE}, {0, kE}, {67, kQ + kE}, {0, kQ}, {69, kE}});
    return cases;
}

// ---- Triplets: songs of one triplet kind, at a file's resolution.

// The melody's keys in turn, no two neighbours alike, so that notes played
// over one another still pair with their own ends.
constexpr int kMelody[8] = {60, 64, 67, 72, 71, 69, 65, 62};

// A run of notes of the lengths (the reader's units) in turn, each marked as a
// triplet note when its length is one.
std::vector<ShownNote> Shown(const std::vector<int>& lengths) {
    std::vector<ShownNote> notes;
    for (const int length : lengths)
        notes.push_back({kMelody[notes.size() % 8], length, IsTripletUnits(length)});
    return notes;
}

// Two bars of 4/4 of each triplet kind, with ordinary notes beside them: whole
// beats of triplets, a triplet after an ordinary note, a group in a bar's
// second half.
std::vector<ShownNote> TripletBars(int kind) {
    switch (kind) {
    case 0: return Shown({16, 16, 16, 16, 16, 16, 48, 16, 16, 16, 192, 24, 24, 48, 16, 16, 16, 16, 16, 16, 192});
    case 1: return Shown({32, 32, 32, 32, 32, 32, 96, 32, 32, 32, 48, 48, 32, 32, 32, 192});
    case 2: return Shown({64, 64, 64, 192, 192, 64, 64, 64});
    default: return Shown({128, 128, 128, 96, 96, 192});
    }
}

// Ordinary eighths and sixteenths and dotted rhythms: nothing of them is a
// triplet.
std::vector<ShownNote> OrdinaryBars() { return Shown({72, 24, 24, 24, 24, 24, 48, 48, 36, 12, 48, 144, 48, 192}); }

struct TripletCase {
    std::string name;
    int ticksPerQuarter = kPpq;
    std::vector<ShownNote> notes;
    // Played: every note starts and ends a few ticks off its place.
    bool played = false;
    friend void PrintTo(const TripletCase& c, std::ostream* os) { *os << c.name; }
};

// How far a player's note lies off, in ticks at 480 per quarter: where it
// starts and how much longer it is held.
constexpr int kStartsOff[7] = {6, -5, 10, -8, 3, -10, 7};
constexpr int kLengthsOff[5] = {-8, 5, -6, 8, -3};

int PlayedOff(int ticksAt480, int ticksPerQuarter) {
    const int scaled = ticksAt480 * ticksPerQuarter;
    return (scaled + (scaled < 0 ? -240 : 240)) / 480;
}

SmfSong TripletSong(const TripletCase& c) {
    SmfSong song = Song({{0, 4, 4}}, 0, {{"Melody", {}}});
    song.ticksPerQuarter = c.ticksPerQuarter;
    const auto ticks = [&c](const ShownNote& note) { return note.length * c.ticksPerQuarter / kUnitsPerQuarter; };
    int end = 0;
    for (const ShownNote& note : c.notes)
        end += ticks(note);
    int tick = 0;
    for (std::size_t i = 0; i < c.notes.size(); ++i) {
        const int length = ticks(c.notes[i]);
        const int start = c.played && i > 0 ? tick + PlayedOff(kStartsOff[i % 7], c.ticksPerQuarter) : tick;
        const int held = c.played ? PlayedOff(kLengthsOff[i % 5], c.ticksPerQuarter) : 0;
        // The last note ends with the song.
        song.tracks.front().notes.push_back({start, std::min(length + held, end - start), c.notes[i].key, {}});
        tick += length;
    }
    return song;
}

std::vector<TripletCase> TripletCases() {
    static constexpr const char* kKinds[4] = {"Sixteenth", "Eighth", "Quarter", "Half"};
    std::vector<TripletCase> cases;
    for (int kind = 0; kind < 4; ++kind) {
        for (const int ticksPerQuarter : {96, 120, 192, 480, 960})
            cases.push_back({std::string(kKinds[kind]) + "TripletsAt" + std::to_string(ticksPerQuarter),
                             ticksPerQuarter, TripletBars(kind)});
        cases.push_back({std::string(kKinds[kind]) + "TripletsPlayed", kPpq, TripletBars(kind), true});
    }
    for (const int ticksPerQuarter : {96, 192, 960})
        cases.push_back({"EighthTripletsPlayedAt" + std::to_string(ticksPerQuarter), ticksPerQuarter, TripletBars(1),
                         true});
    cases.push_back({"OrdinaryRhythms", kPpq, OrdinaryBars()});
    cases.push_back({"OrdinaryRhythmsPlayed", kPpq, OrdinaryBars(), true});
    cases.push_back({"OrdinaryRhythmsAt96Played", 96, OrdinaryBars(), true});
    return cases;
}

// ---- The tests.

// A 96-dpi device of A4.
print::DeviceMetrics A4At96() {
    QImage image(794, 1123, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return print::DeviceMetrics::Of(image);
}

// A song written as a MIDI file, opened as a user opens it (triplets are
// looked for from the program's start) and printed.
class CPrintedSongTest : public nvtest::CFrameTest {
protected:
    // The song written, opened and printed; the pages read back.
    std::vector<nvtest::ReadPage> PrintSong(const SmfSong& song) {
        const std::filesystem::path path = nvtest::SaveTestFile(nvtest::SmfBytes(song), ".mid");
        EXPECT_EQ(Frame().Files().OpenFile(QString::fromStdString(path.string())), 1);
        print::CPrintCtrl& printing = Frame().Printing().PrintCtrl();
        const print::DeviceMetrics device = A4At96();
        const print::PageMapping mapping = print::SetupPageMapping(device, printing.Paper().GetMargins());
        m_bottomMargin = mapping.pageRect.bottom - mapping.pageMargins.bottom;
        std::vector<nvtest::ReadPage> pages;
        for (int page = 0; page < printing.Pages().GetPagesManager().GetPageCount(); ++page) {
            gdi::CDcState dc;
            printing.DrawPage(page, dc, device);
            nvtest::ReadPage read = nvtest::ReadBackPage(dc.Commands());
            // A line of more tracks than a page holds goes on over the next
            // pages, each part starting at a later track: the rows are counted
            // from the line's first track, as in a whole line.
            const auto& systems = printing.Pages().GetPagesManager().GetPages().at(static_cast<std::size_t>(page)).GetSystems();
            for (nvtest::ReadRow& row : read.rows)
                row.index += 2 * systems.at(static_cast<std::size_t>(row.system)).GetTrackRow(0).GetVisibleIndex();
            pages.push_back(std::move(read));
            std::vector<int>& firstBars = m_firstBars.emplace_back();
            for (const CMultiRow& system : systems)
                firstBars.push_back(system.CRgnSelCtrl::GetFirstBar());
        }
        return pages;
    }

    int m_bottomMargin = 0;
    // The first bar of each system, page by page.
    std::vector<std::vector<int>> m_firstBars;
};

class NotationFidelity : public CPrintedSongTest, public ::testing::WithParamInterface<FidelityCase> {};

// What one track's rows read back over all pages, in order.
struct TrackRead {
    std::vector<nvtest::ReadDigit> digits;
    std::vector<nvtest::ReadHead> heads;
    std::vector<nvtest::ReadBar> numberedBars;
    std::vector<nvtest::ReadBar> staffBars;
    nvtest::Clef clef = nvtest::Clef::Other;
    int lines = 0;
    int staffRows = 0;
    int keyAccidentals = 0;
};

std::map<int, TrackRead> ByTrack(const std::vector<nvtest::ReadPage>& pages) {
    std::map<int, TrackRead> tracks;
    for (const nvtest::ReadPage& page : pages)
        for (const nvtest::ReadRow& row : page.rows) {
            TrackRead& read = tracks[row.index / 2];
            if (row.staff) {
                read.heads.insert(read.heads.end(), row.heads.begin(), row.heads.end());
                read.staffBars.insert(read.staffBars.end(), row.bars.begin(), row.bars.end());
                read.clef = row.clef;
                read.lines = row.lines;
                ++read.staffRows;
                read.keyAccidentals += row.keyAccidentals;
            } else {
                read.digits.insert(read.digits.end(), row.digits.begin(), row.digits.end());
                read.numberedBars.insert(read.numberedBars.end(), row.bars.begin(), row.bars.end());
            }
        }
    return tracks;
}

// The bars up to the one in which the last note ends.
int SongBars(const SmfSong& song) {
    int end = 0;
    for (const SmfTrack& track : song.tracks)
        for (const SmfNote& note : track.notes)
            end = std::max(end, note.tick + note.length);
    return end > 0 ? BarAt(song, end - 1) + 1 : 0;
}

// The bars' metres up to the bar in which the last note ends.
std::vector<int> BarMetres(const SmfSong& song) {
    int end = 0;
    for (const SmfTrack& track : song.tracks)
        for (const SmfNote& note : track.notes)
            end = std::max(end, note.tick + note.length);
    std::vector<int> metres;
    for (int tick = 0; tick < end;) {
        const auto& meters = song.meters;
        std::size_t in = 0;
        for (std::size_t k = 0; k < meters.size(); ++k)
            if (meters[k].tick <= tick)
                in = k;
        const int bar = meters[in].numerator * 4 * kPpq / meters[in].denominator;
        metres.push_back(Units(bar));
        tick += bar;
    }
    return metres;
}

// The bars' lengths as read; a whole rest rests its bar's metre.
std::vector<int> BarLengths(const std::vector<nvtest::ReadBar>& bars, const std::vector<int>& metres) {
    std::vector<int> lengths;
    for (std::size_t i = 0; i < bars.size(); ++i)
        lengths.push_back(bars[i].wholeRest && i < metres.size() ? metres[i] : bars[i].length);
    return lengths;
}

// Each dot of a row stands just right of its head, rest or digit, or of the
// dot before it: nearer than the owner's width.
void ExpectDotsRightOfTheirOwners(const nvtest::ReadRow& row) {
    std::vector<nvtest::ReadDot> dots = row.dots;
    std::sort(dots.begin(), dots.end(), [](const nvtest::ReadDot& a, const nvtest::ReadDot& b) {
        return std::make_tuple(a.owner.left(), a.owner.top(), a.ink.top(), a.ink.left()) <
               std::make_tuple(b.owner.left(), b.owner.top(), b.ink.top(), b.ink.left());
    });
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const nvtest::ReadDot& dot = dots[i];
        // A second dot stands level with the first; a chord's dots stand one
        // over another, each right of the chord.
        const bool second = i > 0 && dots[i - 1].owner == dot.owner &&
                            std::abs(dots[i - 1].ink.center().y() - dot.ink.center().y()) < 1;
        const double from = second ? dots[i - 1].ink.right() : dot.owner.right();
        EXPECT_GT(dot.ink.left(), from) << "a dot at " << dot.ink.left() << "," << dot.ink.top() << " in row "
                                        << row.index << " stands right of what it follows";
        EXPECT_LT(dot.ink.left() - from, dot.owner.width())
            << "a dot at " << dot.ink.left() << "," << dot.ink.top() << " in row " << row.index << " stands "
            << dot.ink.left() - from << " right of what it follows";
    }
}

// Both rows of a track show the notes, in order and lowest of a chord first,
// spelled for the key in force, with their lengths and triplet marks; rests
// fill each bar to its metre.
void ExpectRowsShow(const TrackRead& rows, const std::vector<ShownNote>& notes, const std::vector<int>& metres,
                    bool drums = false) {
    std::vector<std::string> expectedDigits;
    std::vector<std::string> expectedHeads;
    for (const ShownNote& note : notes) {
        expectedDigits.push_back(ExpectedDigit(note, note.fifths));
        expectedHeads.push_back(ExpectedHead(note, note.fifths, rows.clef, drums));
    }
    std::vector<std::string> readDigits;
    for (const nvtest::ReadDigit& d : rows.digits) {
        if (d.digit != 0)
            readDigits.push_back(DigitToken(d.accidental, d.digit, d.octave, d.length, d.triplet));
    }
    std::vector<std::string> readHeads;
    for (const nvtest::ReadHead& h : rows.heads) {
        if (h.kind != nvtest::HeadKind::Rest)
            readHeads.push_back(HeadToken(h.accidental, h.step, h.length, h.triplet));
        if (drums && h.kind != nvtest::HeadKind::Rest)
            EXPECT_EQ(h.stem, 1) << "a drum's stem goes up";
    }
    // Chords are read lowest first, as the expected notes are sorted.
    EXPECT_EQ(readDigits, expectedDigits) << "numbered notes";
    EXPECT_EQ(readHeads, expectedHeads) << "staff heads";
    // Rests fill the bars the notes leave: bar by bar, the notes and rests
    // drawn add up to the bar's metre.
    EXPECT_EQ(BarLengths(rows.numberedBars, metres), metres) << "each bar of the numbered row adds up to its metre";
    EXPECT_EQ(BarLengths(rows.staffBars, metres), metres) << "each bar of the staff adds up to its metre";
}

TEST_P(NotationFidelity, PrintedPagesReadBackAsTheSongsNotes) {
    const FidelityCase& c = GetParam();
    const std::vector<nvtest::ReadPage> pages = PrintSong(c.song);
    ASSERT_FALSE(pages.empty());
    const std::map<int, TrackRead> read = ByTrack(pages);

    for (std::size_t t = 0; t < c.song.tracks.size(); ++t) {
        SCOPED_TRACE("track " + std::to_string(t + 1));
        const auto found = read.find(static_cast<int>(t));
        ASSERT_NE(found, read.end()) << "the track's rows are printed";
        const TrackRead& rows = found->second;
        const bool drums = c.song.tracks[t].channel == kDrumChannel;

        std::vector<SmfNote> notes = c.song.tracks[t].notes;
        std::stable_sort(notes.begin(), notes.end(),
                         [](const SmfNote& a, const SmfNote& b) { return std::tie(a.tick, a.key) < std::tie(b.tick, b.key); });
        std::vector<ShownNote> shown;
        for (const SmfNote& note : notes)
            shown.push_back({note.key, Units(note.length), IsTripletUnits(Units(note.length)),
                             InForce(c.song.keys, note.tick).fifths});
        ExpectRowsShow(rows, shown, BarMetres(c.song), drums);
        EXPECT_EQ(rows.clef == nvtest::Clef::Percussion, drums) << "the percussion clef";
        EXPECT_EQ(rows.lines, drums ? 1 : 5) << "staff lines";
        // Where the key changes, the marks test reads each key signature.
        if (c.song.keys.size() == 1)
            EXPECT_EQ(rows.keyAccidentals, drums ? 0 : std::abs(c.song.keys.front().fifths) * rows.staffRows)
                << "the key signature at each staff's start";
    }

    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const nvtest::ReadPage& page = pages[p];
        EXPECT_LE(page.musicBox.bottom(), m_bottomMargin) << "drawn below the bottom margin";
        for (const QRectF& box : page.rightOfFinalBar)
            ADD_FAILURE() << "drawn right of the system's last bar line at " << box.left() << "," << box.top() << " "
                          << box.width() << "x" << box.height() << " (bar at " << page.finalBarX.front() << ")";
    }
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        for (const nvtest::ReadRow& row : pages[p].rows) {
            if (row.staff)
                ExpectDotsRightOfTheirOwners(row);
            for (const nvtest::ReadDot& dot : row.dots)
                for (const QRectF& line : row.underlines)
                    EXPECT_FALSE(dot.ink.intersects(line))
                        << "a dot at " << dot.ink.left() << "," << dot.ink.top() << " in row " << row.index
                        << " touches the duration line at " << line.left() << "," << line.top();
            for (std::size_t a = 0; a < row.noteBoxes.size(); ++a)
                for (std::size_t b = a + 1; b < row.noteBoxes.size(); ++b) {
                    const QRectF both = row.noteBoxes[a].intersected(row.noteBoxes[b]);
                    // Anti-aliased ink may share an edge pixel.
                    if (both.width() > 1 && both.height() > 1)
                        ADD_FAILURE() << "glyphs overlap in row " << row.index << " of system " << row.system
                                      << " at " << both.left() << "," << both.top() << " " << both.width() << "x"
                                      << both.height();
                }
        }
    }
}

// ---- Meter and key marks, and the song's end.

// Where a mark stands and what it says: "bar 5 3/4", "bar 3 key 1".
std::string Mark(int bar, const std::string& what) { return "bar " + std::to_string(bar + 1) + " " + what; }
std::string KeyText(int fifths) { return "key " + std::to_string(fifths); }
std::string MeterText(const nvtest::SmfTimeSignature& meter) {
    return std::to_string(meter.numerator) + "/" + std::to_string(meter.denominator);
}

struct TrackMarks {
    std::vector<std::string> numberedKeys;
    std::vector<std::string> numberedMeters;
    std::vector<std::string> staffKeys;
    std::vector<std::string> staffMeters;
};

// A first bar shorter than the bar after it is a pickup: the song's start
// shows the meter of the bars after it.
bool HasPickup(const SmfSong& song) {
    return song.meters.size() > 1 && BarAt(song, song.meters[1].tick) == 1 &&
           BarTicks(song.meters[1]) > BarTicks(song.meters[0]);
}

// The marks the song's rows show: at its start its key and meter in both rows,
// and the staff's clef and key at the start of every line; then each change
// where it happens. A meter change restates the key with it, as the start does.
TrackMarks ExpectedMarks(const SmfSong& song, const std::set<int>& lineStarts) {
    std::set<int> meterChanges;
    std::set<int> changes;
    for (const nvtest::SmfTimeSignature& meter : song.meters)
        if (const int bar = BarAt(song, meter.tick); bar > 0 && !(bar == 1 && HasPickup(song))) {
            meterChanges.insert(bar);
            changes.insert(bar);
        }
    for (const nvtest::SmfKeySignature& key : song.keys)
        if (key.tick > 0)
            changes.insert(BarAt(song, key.tick));
    const auto keyAt = [&](int bar) { return InForce(song.keys, BarStart(song, bar)).fifths; };
    const auto meterAt = [&](int bar) { return MeterText(InForce(song.meters, BarStart(song, bar))); };
    TrackMarks marks;
    const int bars = SongBars(song);
    for (int bar = 0; bar < bars; ++bar) {
        const bool start = bar == 0;
        if (start || changes.count(bar) != 0)
            marks.numberedKeys.push_back(Mark(bar, KeyText(keyAt(bar))));
        if ((start || changes.count(bar) != 0 || lineStarts.count(bar) != 0) && keyAt(bar) != 0)
            marks.staffKeys.push_back(Mark(bar, KeyText(keyAt(bar))));
        if (start || meterChanges.count(bar) != 0) {
            const std::string meter = meterAt(start && HasPickup(song) ? 1 : bar);
            marks.numberedMeters.push_back(Mark(bar, meter));
            marks.staffMeters.push_back(Mark(bar, meter));
        }
    }
    return marks;
}

// The marks read back from the pages, by track; a mark stands in the bar whose
// bar line is the first right of it.
std::map<int, TrackMarks> ReadMarks(const std::vector<nvtest::ReadPage>& pages,
                                    const std::vector<std::vector<int>>& firstBars) {
    std::map<int, TrackMarks> tracks;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::vector<nvtest::ReadRow>& rows = pages[p].rows;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const nvtest::ReadRow& row = rows[r];
            // The numbered row follows its staff, whose bar lines it shares.
            const nvtest::ReadRow& staff = row.staff || r == 0 ? row : rows[r - 1];
            const auto barOf = [&](double x) {
                return firstBars.at(p).at(static_cast<std::size_t>(row.system)) +
                       static_cast<int>(std::count_if(staff.barLines.begin(), staff.barLines.end(),
                                                      [x](double bar) { return bar < x; }));
            };
            TrackMarks& marks = tracks[row.index / 2];
            for (const nvtest::ReadKey& key : row.keys)
                (row.staff ? marks.staffKeys : marks.numberedKeys).push_back(Mark(barOf(key.x), KeyText(key.fifths)));
            for (const nvtest::ReadMeter& meter : row.meters)
                (row.staff ? marks.staffMeters : marks.numberedMeters)
                    .push_back(Mark(barOf(meter.x), MeterText({0, meter.numerator, meter.denominator})));
        }
    }
    return tracks;
}

TEST_P(NotationFidelity, MeterAndKeyMarksStandWhereTheyChangeInBothRows) {
    const FidelityCase& c = GetParam();
    const std::vector<nvtest::ReadPage> pages = PrintSong(c.song);
    ASSERT_FALSE(pages.empty());
    std::set<int> lineStarts;
    for (const std::vector<int>& firstBars : m_firstBars)
        lineStarts.insert(firstBars.begin(), firstBars.end());
    const TrackMarks expected = ExpectedMarks(c.song, lineStarts);
    const std::map<int, TrackMarks> read = ReadMarks(pages, m_firstBars);
    for (std::size_t t = 0; t < c.song.tracks.size(); ++t) {
        SCOPED_TRACE("track " + std::to_string(t + 1));
        const auto found = read.find(static_cast<int>(t));
        ASSERT_NE(found, read.end()) << "the track's rows are printed";
        EXPECT_EQ(found->second.numberedKeys, expected.numberedKeys) << "the numbered row's key marks";
        EXPECT_EQ(found->second.numberedMeters, expected.numberedMeters) << "the numbered row's meters";
        if (c.song.tracks[t].channel == kDrumChannel) {
            // The percussion staff has no key signature; the readback finds
            // meters on five-line staves only.
            EXPECT_TRUE(found->second.staffKeys.empty()) << "no key signature on the percussion staff";
            continue;
        }
        EXPECT_EQ(found->second.staffKeys, expected.staffKeys) << "the staff's key signatures";
        EXPECT_EQ(found->second.staffMeters, expected.staffMeters) << "the staff's meters";
    }
}

// The colour (COLORREF) of the scroll view's line along each numbered row,
// which runs across the whole window.
constexpr std::uint32_t kScrollRowLineColour = 0x00D8C7BC;

TEST_P(NotationFidelity, NothingStandsAfterTheFinalBarLineInThePageAndScrollViews) {
    const FidelityCase& c = GetParam();
    ASSERT_FALSE(PrintSong(c.song).empty());

    // The page view's last page, without the selected row's ruler.
    CPageLayout& layout = Global::Instance().Pages();
    CPagesManager& manager = layout.GetPagesManager();
    int last = manager.GetPageCount() - 1;
    manager.GoToPage(last);
    manager.DeselectAll();
    gdi::CDcState page;
    layout.DrawCurrentPageInView(page);
    for (const QRectF& box : nvtest::ReadBackPage(page.Commands(), layout.ViewZoom()).rightOfFinalBar)
        ADD_FAILURE() << "the page view draws right of the song's final bar line at " << box.left() << ","
                      << box.top() << " " << box.width() << "x" << box.height();

    // The scroll view, wide enough for the song and bars after it.
    CScrollViewCtrl* view = nvtest::FindScrollView(Frame());
    ASSERT_NE(view, nullptr);
    view->resize(4000, 600);
    view->ScrollToBar(0);
    gdi::CDcState scroll;
    view->PaintBackground(scroll);
    const CMeasureInfo& grid = Context().Song()->GetMeasureInfo();
    // The final bar line's thick line stands right of the bar's end.
    const int finalBar = MeasureToX(grid, SongBars(c.song), nullptr, CScrollViewCtrl::kTimeAxisOffset,
                                    Context().XScale()) + 4;
    for (const gdi::DrawCommand& command : scroll.Commands()) {
        const QRectF box = command.kind == gdi::DrawCommand::Kind::FillPath ||
                                   command.kind == gdi::DrawCommand::Kind::StrokePath
                               ? command.path.boundingRect()
                               : command.kind == gdi::DrawCommand::Kind::Text && !command.ink.isEmpty()
                                     ? command.ink
                                     : QRectF(QPointF(command.pos), QPointF(command.end)).normalized();
        // The time ruler numbers every bar of the grid.
        if (box.top() < CScrollViewCtrl::kRulerBand || command.colour == kScrollRowLineColour)
            continue;
        if (box.right() > finalBar)
            ADD_FAILURE() << "the scroll view draws right of the song's final bar line (" << finalBar << ") at "
                          << box.left() << "," << box.top() << " " << box.width() << "x" << box.height();
    }
}

INSTANTIATE_TEST_SUITE_P(Songs, NotationFidelity, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FidelityCase>& param) { return param.param.name; });

// Triplets are not marked in a MIDI file: the program finds them from the
// notes' lengths and places, played a few ticks off too, at each file's
// resolution, and both rows draw them under their "3" with the beams and
// underlines of the notes they are written as; ordinary rhythms stay as they
// are.
class TripletFidelity : public CPrintedSongTest, public ::testing::WithParamInterface<TripletCase> {};

TEST_P(TripletFidelity, BothRowsShowTheTripletsUnderTheirThree) {
    const TripletCase& c = GetParam();
    const SmfSong song = TripletSong(c);
    const std::map<int, TrackRead> read = ByTrack(PrintSong(song));
    const auto found = read.find(0);
    ASSERT_NE(found, read.end()) << "the track's rows are printed";
    ExpectRowsShow(found->second, c.notes, std::vector<int>(2, 4 * kUnitsPerQuarter));
}

INSTANTIATE_TEST_SUITE_P(Songs, TripletFidelity, ::testing::ValuesIn(TripletCases()),
                         [](const ::testing::TestParamInfo<TripletCase>& param) { return param.param.name; });

} // namespace
