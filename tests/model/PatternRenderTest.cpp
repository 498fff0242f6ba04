/*
 * Checks that chord and drum patterns turn into the right track events, and that track bars can be
 * captured back into patterns. In the rendering tests, events built by the small helpers go into a
 * pattern, RenderToTrack writes them to the track of a fresh ten-bar PatternSong, and Notes turns
 * that track into one string to compare. The other tests call the steps beneath this directly: the
 * event window, the end ticks, the highest C and the source note mapping. Capture runs the
 * opposite way, and one test chains both directions. Pattern events count 96 ticks to the quarter
 * whatever the song's resolution, so many expected numbers are multiples of 96.
 */
#include "model/ChordBase.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using midi::CChord;
using midi::CChordBase;
using midi::CDrum;
using midi::PatternEvent;

// The last field is the position in the pattern, and the one before it, the delta to the previous
// event, stays 0 in these helpers. Rendering still puts the notes at the right ticks, so it works
// from the positions. The casts are needed because braces refuse to narrow an int to a byte.
PatternEvent On(int key, int ticks, int velocity = 100) {
    return {PatternEvent::kNoteOn, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity), 0, 0, ticks};
}
PatternEvent Off(int key, int ticks) {
    return {PatternEvent::kNoteOff, static_cast<std::uint8_t>(key), 0, 0, 0, ticks};
}
// Data bytes 0 and 64 are the centre position of a MIDI pitch wheel.
PatternEvent Bend(int ticks) { return {PatternEvent::kPitchBend, 0, 64, 0, 0, ticks}; }
PatternEvent Controller(int number, int ticks) {
    return {PatternEvent::kController, static_cast<std::uint8_t>(number), 90, 0, 0, ticks};
}

// A song of ten bars in one time signature and key.
struct PatternSong {
    PatternSong(int ticksPerQuarter, int key, int numerator = 4) {
        // The resolution is set before the meter and the ten measures, so the measure starts are
        // in its ticks: bar 1 of a 4/4 song begins at 384 for 96 PPQ and at 1920 for 480.
        CSongBuilder(song).SetPPQ(ticksPerQuarter);
        CSongBuilder(song).MeasureInfo().ResetMeterKey(key, numerator, 4);
        CSongBuilder(song).MeasureInfo().UpdateMeasureCount(1, 10);
        track = &nvtest::AddTrack(song);
    }
    CMeasureInfo& Grid() { return CSongBuilder(song).MeasureInfo(); }
    // Bars count from 0, so BarTick(1) is the start of the second bar.
    int BarTick(int bar) { return Grid().GetMeasure(bar).nTicks; }

    CMusicScore song;
    // Not owned. A copied PatternSong would still point at the track of the one it was copied
    // from.
    midi::CMidiTrack* track = nullptr;
};

// "tick:key/velocity" for every note event (a note off with velocity 0),
// "tick:bend" and "tick:ccN" for the other channel events.
std::string Notes(const midi::CMidiTrack& track) {
    std::ostringstream os;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        // Events that are not channel messages, such as the end of track, are left out of the
        // text, so expected strings hold channel events only.
        const midi::CChannelMessage* message = event.AsChannelMessage();
        if (message == nullptr)
            continue;
        // Nothing has been written before the first event, so tellp is not above 0 and the string
        // starts without a space.
        os << (os.tellp() > 0 ? " " : "") << event.GetTick() << ':';
        // The text shows neither the channel, nor bend and controller values, nor a note off's own
        // velocity, so two tracks that differ only there compare as equal. Tests that care about
        // the channel have to look at the event itself.
        if (event.IsNote())
            os << message->GetData1() << '/' << (event.IsNoteOff() ? 0 : message->GetData2());
        else if (event.IsPitchBend())
            os << "bend";
        else if (event.IsProgramChange())
            os << "pc" << message->GetData1();
        else
            os << "cc" << message->GetData1();
    }
    return os.str();
}

struct RenderCase {
    const char* what;
    // Positions are at 96 per quarter even when ticksPerQuarter differs: 96 becomes 480 in a 480
    // PPQ song.
    std::vector<PatternEvent> events;
    // Changes to the default pattern (a one-bar A main in 4/4, root 0, major).
    void (*shape)(CChordBase&);
    int ticksPerQuarter;
    // Counts sharps as positive and flats as negative. In the cases, 2 moves the notes up by 2
    // semitones and -4 moves them up by 8, from 60 to 68.
    int key;
    // In the song's own ticks, not in pattern ticks.
    int startTick;
    bool drums;
    // Passed on to RenderToTrack. When false, keys are not fitted to the mode or chord: 63 stays
    // 63 in major instead of rising to 64.
    bool adapt;
    const char* expected;
};

std::string Render(const RenderCase& c) {
    PatternSong song(c.ticksPerQuarter, c.key);
    CChord chord;
    CDrum drum;
    // Both objects exist, and the reference picks the one under test. The cast gives the
    // conditional a common type, which CDrum and CChord do not offer by themselves.
    CChordBase& pattern = c.drums ? static_cast<CChordBase&>(drum) : chord;
    pattern.ArrDatas = c.events;
    if (c.shape != nullptr)
        c.shape(pattern);
    pattern.RenderToTrack(*song.track, c.startTick, c.adapt);
    // Checked for every case, because the ticks in the string say nothing about whether the stored
    // deltas agree with them.
    EXPECT_TRUE(nvtest::DeltasAreConsistent(song.track->GetEvents()));
    return Notes(*song.track);
}

void Fill(CChordBase& p) { p.header.nSectionKind = midi::kSectionFill; }
void FillOfOneQuarter(CChordBase& p) {
    Fill(p);
    // The length counts quarters: from start tick 0 the last tick is 96 - 1 = 95. A note held to
    // 150 is cut at 95, and one starting at 200 is dropped.
    p.header.nLength = 1;
}
void SecondOfTwoBars(CChordBase& p) {
    p.header.nBars = 2;
    // The index counts from 0, so this picks pattern ticks 384 to 768. They are placed from the
    // start tick on: with a start at 768, position 384 lands on 768 and 480 on 864.
    p.header.nBarIndex = 1;
}
void SecondOfTwoBarsWithoutBeatUnit(CChordBase& p) {
    SecondOfTwoBars(p);
    p.header.nBeatUnit = 0;
}
// A fixed pattern keeps its keys, and it accepts shorter notes near the end than other patterns
// do.
void Fixed(CChordBase& p) { p.header.bFixed = 1; }
void Minor(CChordBase& p) { p.header.nMode = 3; }
void RootD(CChordBase& p) { p.header.nRoot = 2; }
// A channel table with the transposition rule, table and destination.
void Table(CChordBase& p, int rule, int table, int destination) {
    p.ChannelTable.bytes[0] = 0;
    p.ChannelTable.bytes[9] = static_cast<std::uint8_t>(destination);
    p.ChannelTable.bytes[27] = static_cast<std::uint8_t>(rule);
    p.ChannelTable.bytes[28] = static_cast<std::uint8_t>(table);
    p.header.nRoot = 2;
}
void RootFixedBypass(CChordBase& p) { Table(p, 1, 0, 2); }
void RootFixedBassBypass(CChordBase& p) { Table(p, 1, 128, 2); }
void RhythmDestination(CChordBase& p) { Table(p, 0, 1, 9); }
void RootTransposition(CChordBase& p) { Table(p, 0, 0, 2); }
void RootFixedMelody(CChordBase& p) { Table(p, 1, 1, 2); }
// Root fixed with a table that neither bypasses nor follows the melody: the
// notes above the highest C fold back under it.
void FoldUnderHighestC(CChordBase& p) {
    Table(p, 1, 2, 2);
    // With root 12, 72 first becomes 84. The highest C among the events is 72, so 84 comes back to
    // 72, and 71 goes through 83 back to 71. The second case needs its 72, since that note
    // supplies the highest C.
    p.header.nRoot = 12;
}
void MinorSource(CChordBase& p) {
    Table(p, 0, 0, 2);
    p.header.nRoot = 0;
    // The chord kind decides here, not the header's mode: 64 becomes 63 and stays there, although
    // the header is still major, which lifts a 63 to 64 in a pattern without these table settings.
    p.nChordKind = 3;
}

TEST(PatternRendering, RendersNotesAtTheirTicksInTheKeyAndMode) {
    // The later cases deal with keys. The song's key and the pattern's root add up: key 2 and root
    // 2 turn 60 into 64. Drums ignore both, as well as bends and modulation, so 36 stays 36 with
    // four flats and root 2.
    const RenderCase cases[] = {
        {"a note at 96 PPQ", {On(60, 0), Off(60, 96)}, nullptr, 96, 0, 0, false, true, "0:60/100 96:60/0"},
        {"at 480 PPQ from bar 1", {On(60, 0), Off(60, 96)}, nullptr, 480, 0, 1920, false, true,
         "1920:60/100 2400:60/0"},
        {"at 120 PPQ the ticks are truncated", {On(60, 10), Off(60, 96)}, nullptr, 120, 0, 0, false, true,
         "12:60/100 120:60/0"},
        {"a note past the end tick is cut there", {On(60, 300), Off(60, 500)}, nullptr, 96, 0, 0, false, true,
         "300:60/100 383:60/0"},
        {"a note on after the end tick is dropped", {On(60, 0), Off(60, 150), On(64, 200), Off(64, 300)},
         FillOfOneQuarter, 96, 0, 0, false, true, "0:60/100 95:60/0"},
        {"from beat 2 an early note starts at the start tick, one ending before it is left out",
         {On(60, 0), On(62, 0), Off(60, 100), Off(62, 300)}, nullptr, 96, 0, 192, false, true,
         "192:62/100 300:62/0"},
        {"the second bar of a two-bar main pattern", {On(60, 0), Off(60, 96), On(64, 384), Off(64, 480)},
         SecondOfTwoBars, 96, 0, 768, false, true, "768:64/100 864:64/0"},
        {"a beat unit of 0 counts as quarters", {On(60, 0), Off(60, 96), On(64, 384), Off(64, 480)},
         SecondOfTwoBarsWithoutBeatUnit, 96, 0, 768, false, true, "768:64/100 864:64/0"},
        {"on and off on one tick", {On(60, 96), Off(60, 96)}, nullptr, 96, 0, 0, false, true, "96:60/100 107:60/0"},
        {"a note without its note off", {On(60, 0), On(62, 0), Off(62, 96)}, nullptr, 96, 0, 0, false, true,
         "0:62/100 96:62/0"},
        {"a note on eight ticks before the end is too late", {On(60, 376), Off(60, 383)}, nullptr, 96, 0, 0, false,
         true, ""},
        {"a fixed pattern's note needs seven", {On(60, 377), Off(60, 383)}, Fixed, 96, 0, 0, false, true,
         "377:60/100 383:60/0"},
        {"a fixed pattern's note needs more than six", {On(60, 378), Off(60, 383)}, Fixed, 96, 0, 0, false, true,
         ""},
        {"four flats move root 0 to A-flat", {On(60, 0), Off(60, 96)}, nullptr, 96, -4, 0, false, true,
         "0:68/100 96:68/0"},
        {"the root moves the notes", {On(60, 0), Off(60, 96)}, RootD, 96, 0, 0, false, true, "0:62/100 96:62/0"},
        {"a major mode raises E-flat", {On(63, 0), Off(63, 96)}, nullptr, 96, 0, 0, false, true,
         "0:64/100 96:64/0"},
        {"without the switch E-flat stays", {On(63, 0), Off(63, 96)}, nullptr, 96, 0, 0, false, false,
         "0:63/100 96:63/0"},
        {"a minor mode lowers B", {On(71, 0), Off(71, 96)}, Minor, 96, 0, 0, false, true, "0:70/100 96:70/0"},
        {"a fixed pattern is not adapted", {On(63, 0), Off(63, 96)}, Fixed, 96, 0, 0, false, true,
         "0:63/100 96:63/0"},
        {"root fixed, table bypass", {On(60, 0), Off(60, 96)}, RootFixedBypass, 96, 0, 0, false, true,
         "0:60/100 96:60/0"},
        {"root fixed, bass table bypass", {On(60, 0), Off(60, 96)}, RootFixedBassBypass, 96, 0, 0, false, true,
         "0:60/100 96:60/0"},
        {"a rhythm destination", {On(60, 0), Off(60, 96)}, RhythmDestination, 96, 0, 0, false, true,
         "0:60/100 96:60/0"},
        {"root transposition", {On(60, 0), Off(60, 96)}, RootTransposition, 96, 2, 0, false, true,
         "0:64/100 96:64/0"},
        {"root fixed, melody table", {On(60, 0), Off(60, 96)}, RootFixedMelody, 96, 0, 0, false, true,
         "0:62/100 96:62/0"},
        {"a C an octave above the highest C folds onto it", {On(72, 0), Off(72, 96)}, FoldUnderHighestC, 96, 0, 0,
         false, true, "0:72/100 96:72/0"},
        {"a B above the highest C folds under it", {On(72, 0), Off(72, 96), On(71, 96), Off(71, 192)},
         FoldUnderHighestC, 96, 0, 0, false, true, "0:72/100 96:72/0 96:71/100 192:71/0"},
        {"a minor source moves E to E-flat", {On(64, 0), Off(64, 96)}, MinorSource, 96, 0, 0, false, true,
         "0:63/100 96:63/0"},
        {"and not without the switch", {On(64, 0), Off(64, 96)}, MinorSource, 96, 0, 0, false, false,
         "0:64/100 96:64/0"},
        {"bends and modulation play, other controllers not",
         {Bend(0), Controller(1, 48), Controller(7, 48), On(60, 0), Off(60, 96)}, nullptr, 96, 0, 0, false, true,
         "0:bend 0:60/100 48:cc1 96:60/0"},
        {"drums play their keys and ignore bends",
         {Bend(0), Controller(1, 48), On(36, 0), Off(36, 96), On(63, 96), Off(63, 192)}, RootD, 96, -4, 0, true,
         true, "0:36/100 96:36/0 96:63/100 192:63/0"},
        {"an empty pattern", {}, nullptr, 96, 0, 0, false, true, ""},
        {"a note on without velocity is no note", {On(60, 0, 0), Off(60, 96)}, nullptr, 96, 0, 0, false, true, ""},
    };
    for (const RenderCase& c : cases)
        EXPECT_EQ(Render(c), c.expected) << c.what;
}

// A start at 96 belongs to bar 0 and one at 192 already to bar 1, whose key of two sharps turns 60
// into 62.
TEST(PatternRendering, APlacementFromTheThirdBeatTakesTheNextBarsKey) {
    CChord pattern;
    pattern.ArrDatas = {On(60, 0), Off(60, 300)};
    struct Case {
        int startTick;
        const char* expected;
    };
    // The bar that plays is taken back from the start tick by the distance to
    // that bar's start.
    const Case cases[] = {{96, "192:60/100 383:60/0"}, {192, "192:62/100 300:62/0"}};
    // The same pattern is rendered twice, so a render must leave its events as they were.
    for (const Case& c : cases) {
        PatternSong song(96, 0);
        song.Grid().GetMeasure(1).key = 2;
        pattern.RenderToTrack(*song.track, c.startTick, true);
        EXPECT_EQ(Notes(*song.track), c.expected) << c.startTick;
        // The pattern remembers the start tick as it was passed, not the shifted origin: 96, not
        // 192.
        EXPECT_EQ(pattern.header.nStartTick, c.startTick);
    }
}

// The index is corrected in the header itself, from -3 to 0. Only ticks 0 to 384 then play, so the
// note at 384 is missing from the result.
TEST(PatternRendering, ANegativeBarIndexPlaysTheFirstBar) {
    PatternSong song(96, 0);
    CChord pattern;
    pattern.header.nBars = 2;
    pattern.header.nBarIndex = -3;
    pattern.ArrDatas = {On(60, 0), Off(60, 96), On(64, 384), Off(64, 480)};
    pattern.RenderToTrack(*song.track, 0, true);
    EXPECT_EQ(pattern.header.nBarIndex, 0);
    EXPECT_EQ(Notes(*song.track), "0:60/100 96:60/0");
}

// At equal ticks a rendered event goes behind the existing ones but ahead of the end of track. The
// program change at tick 0 therefore still takes effect before the first note.
TEST(PatternRendering, EventsGoAfterThoseAlreadyAtTheirTick) {
    PatternSong song(96, 0);
    song.track->InsertEvent(0, nvtest::ProgramEvent(11, 5), 1);
    song.track->InsertEvent(96, nvtest::ControllerEvent(11, 7, 100), 1);
    song.track->Properties().UpdateChannel();
    CChord pattern;
    pattern.ArrDatas = {On(60, 0), Off(60, 96)};
    pattern.RenderToTrack(*song.track, 0, true);
    EXPECT_EQ(nvtest::Describe(*song.track), "0:pc5 0:on60 96:cc7=100 96:off60 96:eot");
    // Index 1 is the rendered note on. The pattern was given no channel, so 11 has to come from
    // the track, whose channel was updated after the two events were inserted.
    EXPECT_EQ(song.track->GetEvents()[1].GetChannel(), 11) << "the track's channel";
}

// Main sections play one bar, chosen by the index: 6/8 gives 6 x 384 / 8 = 288 ticks, so bar 1
// runs from 288 to 576. A positive length replaces the bar's length, 2 quarters giving 192, while
// 0 and -1 count as not set. Units 0 and -4 give quarter beats. The fill and the intro start at 0
// whatever the index. The fill's beats count as quarters, 2 x 6 x 96 = 1152, and the intro's
// length of 3 has no effect. No bars give an empty window.
TEST(PatternWindow, MainSectionsPlayTheirBarOthersTheWhole) {
    struct Case {
        int kind;
        int bars;
        int beats;
        int unit;
        int length;
        int barIndex;
        int start;
        int end;
    };
    const Case cases[] = {
        {midi::kSectionMainA, 2, 4, 4, 0, 1, 384, 768},  {midi::kSectionMainA, 2, 6, 8, 0, 1, 288, 576},
        {midi::kSectionMainB, 1, 4, 4, 2, 0, 0, 192},    {midi::kSectionMainA, 1, 3, 4, -1, 0, 0, 288},
        {midi::kSectionMainB, 2, 3, 4, -1, 1, 288, 576}, {midi::kSectionMainA, 2, 4, 0, 0, 1, 384, 768},
        {midi::kSectionMainA, 2, 4, -4, 0, 1, 384, 768}, {midi::kSectionFill, 2, 6, 8, 0, 1, 0, 1152},
        {midi::kSectionIntro, 1, 4, 4, 3, 0, 0, 384},    {midi::kSectionMainA, 0, 4, 4, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CChord pattern;
        pattern.header.nSectionKind = c.kind;
        pattern.header.nBars = static_cast<std::int8_t>(c.bars);
        pattern.header.nBeatsPerBar = static_cast<std::int8_t>(c.beats);
        pattern.header.nBeatUnit = static_cast<std::int8_t>(c.unit);
        pattern.header.nLength = c.length;
        pattern.header.nBarIndex = static_cast<std::int8_t>(c.barIndex);
        // No case expects -1, so an output that was left unwritten fails the checks.
        int start = -1;
        int end = -1;
        pattern.GetEventWindow(start, end);
        EXPECT_EQ(start, c.start) << c.kind << " " << c.bars << " " << c.beats << "/" << c.unit;
        EXPECT_EQ(end, c.end) << c.kind << " " << c.bars << " " << c.beats << "/" << c.unit;
        EXPECT_EQ(pattern.GetWindowStart(), start);
        EXPECT_EQ(pattern.GetWindowEnd(), end);
    }
}

// Without a positive length the end is counted from the start of the bar holding the start tick:
// four bars from tick 200 end at 4 x 384 - 1 = 1535. With a length it is counted from the start
// tick itself: 100 + 3 x 96 - 1 = 387. The cap is one measure after the start tick, so 200 gives
// 583, and a fill of 6 quarters from 100 stops at 483 instead of 675. Intros and endings are not
// capped.
TEST(PatternWindow, EndTicksKeepToOneMeasureButForIntrosAndEndings) {
    struct Case {
        int kind;
        int length;
        int bars;
        int startTick;
        int bar;
        int capped;
        int uncapped;
    };
    const Case cases[] = {
        {midi::kSectionMainA, 0, 2, 0, 0, 383, 767},   {midi::kSectionIntro, 0, 2, 0, 0, 767, 767},
        {midi::kSectionFill, -1, 1, 100, 0, 383, 383}, {midi::kSectionFill, 3, 1, 100, 0, 387, 387},
        {midi::kSectionFill, 6, 1, 100, 0, 483, 675},  {midi::kSectionEnding, 6, 1, 100, 0, 675, 675},
        {midi::kSectionMainB, 0, 1, 400, 1, 767, 767}, {midi::kSectionMainA, 0, 4, 200, 1, 583, 1535},
    };
    PatternSong song(96, 0);
    for (const Case& c : cases) {
        CChord pattern;
        pattern.header.nSectionKind = c.kind;
        pattern.header.nLength = c.length;
        pattern.header.nBars = static_cast<std::int8_t>(c.bars);
        EXPECT_EQ(pattern.GetEndTick(song.Grid(), c.startTick, c.bar), c.capped) << c.kind << " " << c.length;
        EXPECT_EQ(pattern.GetEndTickUncapped(song.Grid(), c.startTick), c.uncapped) << c.kind << " " << c.length;
    }

    CChord pattern;
    pattern.header.nStartTick = 768;
    pattern.header.nBarIndex = 1;
    // The stored start tick is taken as it is, and only the bar index is scaled by the argument:
    // one bar of 4 x 480 = 1920 ticks.
    EXPECT_EQ(pattern.GetBarStartTick(480), 768 + 1920);
}

// The search looks at the first data byte of every event, whatever its type, so the controller
// number 72 wins over the note 36. 121 is no multiple of 12, and 132 is passed over for 120.
// Without events the result is 0, the same as for a C at key 0.
TEST(PatternKeys, TheHighestCIsFoundAmongEveryEvent) {
    struct Case {
        std::vector<PatternEvent> events;
        int expected;
    };
    const Case cases[] = {
        {{On(36, 0), Controller(72, 0), On(121, 0), Off(60, 9)}, 72},
        {{On(120, 0), On(132, 0)}, 120},
        {{On(0, 0), On(61, 0)}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        CChord pattern;
        pattern.ArrDatas = c.events;
        EXPECT_EQ(pattern.FindHighestC(), c.expected);
    }
}

// Keys move by one semitone at most in these cases, and the direction depends on the step of the
// scale: 61 goes down to 60, but 63 goes up to 64. The source type changes the result for the same
// key: 68 stays for type 0 and becomes 67 for type 10. Chord kinds 4 and 6 leave their keys alone.
TEST(PatternKeys, SourceNotesMoveOntoTheTriad) {
    struct Case {
        int key;
        int chordKind;
        int sourceType;
        int expected;
    };
    const Case cases[] = {
        {61, 0, 0, 60},  {63, 0, 0, 64},  {65, 0, 0, 64},  {66, 0, 0, 67},  {68, 0, 0, 68}, {68, 0, 10, 67},
        {69, 0, 19, 69}, {64, 3, 0, 63},  {69, 3, 0, 69},  {69, 3, 2, 70},  {71, 3, 0, 71}, {71, 3, 10, 70},
        {68, 3, 19, 67}, {66, 3, 0, 67},  {61, 4, 0, 61},  {64, 6, 0, 64},
    };
    for (const Case& c : cases) {
        CChord pattern;
        pattern.ChannelTable.bytes[24] = static_cast<std::uint8_t>(c.sourceType);
        EXPECT_EQ(pattern.MapSourceNote(c.key, c.chordKind, true), c.expected)
            << c.key << " kind " << c.chordKind << " source " << c.sourceType;
        // With the switch off the key comes back unchanged for every chord kind and source type
        // above.
        EXPECT_EQ(pattern.MapSourceNote(c.key, c.chordKind, false), c.key);
    }
}

// Notes of bars 1 and 2 of a 480 PPQ piano track.
TEST(PatternCapture, CapturedBarsRenderBackToTheSameNotes) {
    PatternSong song(480, 0);
    const int from = song.BarTick(1);
    midi::CMidiTrack& source = *song.track;
    source.InsertEvent(0, nvtest::ProgramEvent(2, 1), 1);
    // This note ends at 240 ticks into the captured bars, but it started before them, so neither
    // its on nor its off is captured.
    source.InsertNote(from - 240, nvtest::NoteOnEvent(2, 50, 70, 480)); // starts before the bars
    source.InsertNote(from, nvtest::NoteOnEvent(2, 60, 90, 480));
    source.InsertNote(from, nvtest::NoteOnEvent(2, 64, 80, 240));
    source.InsertNote(from + 240, nvtest::NoteOnEvent(2, 67, 100, 1200));
    source.InsertNote(from + 2880, nvtest::NoteOnEvent(2, 72, 110, 720));
    source.InsertNote(song.BarTick(3), nvtest::NoteOnEvent(2, 40, 60, 480)); // after them
    source.Events().Normalize();

    CChord pattern;
    pattern.strName = QStringLiteral("kept");
    midi::PatternHeader shape = pattern.header;
    shape.nBars = 2;
    pattern.CaptureFromTrack(source, 1, shape, false);
    // Four notes start within the two bars, and each gives an on and an off. The check stops the
    // test before the indexing below could go out of range.
    ASSERT_EQ(pattern.ArrDatas.size(), 8u);
    EXPECT_EQ(pattern.strName, QStringLiteral("kept"));
    // Each event's delta (from the event before it in the track) and position, at 96 PPQ.
    EXPECT_EQ(pattern.ArrDatas[0], (PatternEvent{PatternEvent::kNoteOn, 60, 90, 0, 48, 0}));
    EXPECT_EQ(pattern.ArrDatas.back(), (PatternEvent{PatternEvent::kNoteOff, 72, 0, 0, 144, 720}));

    // An intro plays all its bars. A main section would render only one of the two captured bars,
    // and the comparison would fail.
    pattern.header.nSectionKind = midi::kSectionIntro;
    pattern.header.nBars = 2;
    PatternSong target(480, 0);
    target.track->InsertEvent(0, nvtest::ProgramEvent(2, 1), 1);
    pattern.RenderToTrack(*target.track, target.BarTick(1), true);
    midi::CMidiTrack expected(&target.song);
    expected.CopyFrom(source, true);
    auto& events = expected.GetEvents();
    std::erase_if(events, [&](const midi::CMidiEvent& event) {
        // Key 0 stands for events that are not notes, so the program change stays. Removed are the
        // two notes that start outside the captured bars.
        const int key = event.IsNote() ? event.AsChannelMessage()->GetData1() : 0;
        return key == 50 || key == 40;
    });
    EXPECT_EQ(Notes(*target.track), Notes(expected));
}

// Capturing in minor mode lowers 64 to 63 and 71 to 70, on the note offs as well: index 3 is the
// off of the second note.
TEST(PatternCapture, KeysFollowTheModeAndEmptyBarsChangeNothing) {
    PatternSong song(96, 0);
    song.track->InsertNote(0, nvtest::NoteOnEvent(0, 64, 90, 96));
    song.track->InsertNote(96, nvtest::NoteOnEvent(0, 71, 90, 96));
    song.track->Events().Normalize();
    midi::PatternHeader shape;
    shape.nMode = 3;

    CChord pattern;
    pattern.CaptureFromTrack(*song.track, 0, shape, true);
    ASSERT_EQ(pattern.ArrDatas.size(), 4u);
    EXPECT_EQ(pattern.ArrDatas[0].nData1, 63);
    EXPECT_EQ(pattern.ArrDatas[3].nData1, 70);

    CChord fixed;
    // The flag is set on the pattern and not on the shape passed in, and it still keeps 64 from
    // being adapted.
    fixed.header.bFixed = 1;
    fixed.CaptureFromTrack(*song.track, 0, shape, true);
    ASSERT_EQ(fixed.ArrDatas.size(), 4u);
    EXPECT_EQ(fixed.ArrDatas[0].nData1, 64);

    const std::vector<PatternEvent> before = pattern.ArrDatas;
    // Bar 4 holds no notes. The capture then keeps the earlier events instead of clearing them.
    pattern.CaptureFromTrack(*song.track, 4, shape, true);
    EXPECT_EQ(pattern.ArrDatas, before);
}

TEST(PatternCapture, TrackIndicesPairNotesAndTakeBendsAndModulationWhenAsked) {
    PatternSong song(96, 0);
    midi::CMidiTrack& track = *song.track;
    track.InsertNote(0, nvtest::NoteOnEvent(0, 60, 90, 96));
    track.InsertEvent(48, midi::CMidiEvent(std::make_unique<midi::CChannelMessage>(0xE0, 0, 0, 80), 0, 48), 1);
    track.InsertEvent(50, nvtest::ControllerEvent(0, 1, 30), 1);
    track.InsertEvent(50, nvtest::ControllerEvent(0, 7, 30), 1);
    track.InsertNote(300, nvtest::NoteOnEvent(0, 62, 90, 200));
    track.InsertNote(400, nvtest::NoteOnEvent(0, 64, 90, 50));
    track.Events().Normalize();
    // The indices below count through this list from 0, so its order is checked first. Index 8 is
    // the note off of 62 at tick 500.
    ASSERT_EQ(Notes(track), "0:60/90 48:bend 50:cc1 50:cc7 96:60/0 300:62/90 400:64/90 450:64/0 500:62/0");

    // The range decides by note on, and the partner comes along from wherever it lies: 62 starts
    // at 300, so its off at 500 belongs to the result.
    EXPECT_EQ(CChordBase::CollectTrackEventIndices(track, 0, 384, false), (std::vector<int>{0, 4, 5, 8}));
    EXPECT_EQ(CChordBase::CollectTrackEventIndices(track, 0, 384, true), (std::vector<int>{0, 1, 2, 4, 5, 8}));
    // The end is exclusive, so the note on at 400 is left out. The off at 96 lies inside the range
    // but is left out too, because its note on at 0 does not.
    EXPECT_EQ(CChordBase::CollectTrackEventIndices(track, 49, 400, true), (std::vector<int>{2, 5, 8}));
}

TEST(PatternDump, WritesOneLinePerEventAndReportsAFileItCannotWrite) {
    CChord pattern;
    pattern.ArrDatas = {On(60, 0), Off(60, 96)};
    const std::filesystem::path path = nvtest::CScratchFolder::ForRunningTest("", ".txt");
    ASSERT_TRUE(pattern.DumpEvents(path));
    std::ifstream is(path);
    std::string first;
    std::string second;
    std::string third;
    std::getline(is, first);
    std::getline(is, second);
    std::getline(is, third);
    EXPECT_EQ(first, "---------------ArrDatas Count=2");
    EXPECT_EQ(second, "nType:    0 nData1:   60 nData2:  100 nTicks:    0 nTick:    0");
    // In the output nTicks is the position and nTick the delta, which the helpers leave at 0.
    EXPECT_EQ(third, "nType:    1 nData1:   60 nData2:    0 nTicks:   96 nTick:    0");

    // The dump just written is a regular file, so no folder can exist beneath it and opening the
    // path fails. The failure comes back as false.
    EXPECT_FALSE(pattern.DumpEvents(path / "no-such-folder" / "dump.txt"));
}

} // namespace
