/*
 * Checks the bar grid of a song: how meter and key changes become measure records, and how ticks
 * map onto them. Changes are set directly or loaded from track events, given their ticks by
 * UpdateMeterKeyTicks, and expanded by UpdateMeasureCount into the records that the lookups read.
 * Expected numbers assume 96 ticks per quarter, so a 4/4 measure has 384 ticks, except where a
 * test sets another resolution. The grid state belongs to the score in the fixture, so each test
 * starts with an empty change list.
 */
#include "model/MeasureInfo.h"

#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "tests/support/Bytes.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using nvtest::Describe;

// The entry is filled by position: bMeter is 1, the key fields and bKey stay 0, and the last
// value, nTicks, is 0 because only the measure is known at this point.
MeterKeyEntry Meter(int numerator, int denominator, int measure) {
    return {numerator, denominator, 1, 0, 0, 0, measure, 0};
}

// With bMeter at 0 the 4/4 is only a placeholder. Merged into a 3/4 entry at the same measure, it
// leaves the 3/4 as it was.
MeterKeyEntry Key(int key, int measure) { return {4, 4, 0, key, 0, 1, measure, 0}; }

class BarGrid : public ::testing::Test {
protected:
    // The builder is a temporary that dies at the end of each call, yet the returned reference
    // stays in use. The grid therefore has to live in m_song, which is also why a change made
    // through one call is visible to the next.
    CMeasureInfo& Grid() { return CSongBuilder(m_song).MeasureInfo(); }

    CMusicScore m_song;
};

// Without any change the grid supplies a 4/4 entry at measure 0 with both flags set. Only the
// measure holding that entry shows a meter and key (display mode 2); measure 1 already has 0.
TEST_F(BarGrid, EmptyChangeListBecomesFourFourInC) {
    EXPECT_EQ(Grid().UpdateMeasureCount(0, 60), 0);
    ASSERT_EQ(Grid().GetChanges().size(), 1u);
    EXPECT_EQ(Grid().GetChanges()[0], (MeterKeyEntry{4, 4, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Grid().GetMeasureCount(), 60);
    EXPECT_EQ(Grid().GetMeasure(0).keyDisplayMode, 2);
    EXPECT_EQ(Grid().GetMeasure(0).meterDisplayMode, 2);
    EXPECT_EQ(Grid().GetMeasure(1).keyDisplayMode, 0);
}

// Each beat of 96 ticks has 8 splits, so a measure has 32. Measure 7, for instance, starts at tick
// 2688 and split 224.
TEST_F(BarGrid, FourFourMeasuresAreContiguous) {
    Grid().UpdateMeasureCount(0, 60);
    for (int m : {0, 1, 7, 59}) {
        EXPECT_EQ(Grid().GetMeasure(m).nTicks, 384 * m);
        EXPECT_EQ(Grid().GetMeasure(m).firstSplit, 32 * m);
        EXPECT_EQ(Grid().GetMeasure(m).nSplitsPerBeat, 8);
        EXPECT_EQ(Grid().GetMeasureTicks(m), 384);
    }
}

// In 6/8 a beat is an eighth of 48 ticks, giving 6 * 48 = 288 ticks and 4 splits per beat. A split
// stays 12 ticks long in both meters, and measure 3 starts at split 64 + 24 = 88.
TEST_F(BarGrid, SixEightFromMeasureTwo) {
    Grid().ResetMeterKey(0, 4, 4);
    Grid().SetMeterKey(Meter(6, 8, 2), 0);
    // SetMeterKey leaves the entry at tick 0. The two 4/4 measures before it put it at 768, the
    // value checked further down.
    Grid().UpdateMeterKeyTicks();
    Grid().UpdateMeasureCount(0, 60);
    struct Expected {
        int measure, start, length, splitsPerBeat, firstSplit;
    };
    for (const Expected& e : {Expected{0, 0, 384, 8, 0}, Expected{1, 384, 384, 8, 32},
                              Expected{2, 768, 288, 4, 64}, Expected{3, 1056, 288, 4, 88}}) {
        const MeasureStepInfo& record = Grid().GetMeasure(e.measure);
        EXPECT_EQ(record.nTicks, e.start) << "measure " << e.measure;
        EXPECT_EQ(Grid().GetMeasureTicks(e.measure), e.length);
        EXPECT_EQ(record.nSplitsPerBeat, e.splitsPerBeat);
        EXPECT_EQ(record.firstSplit, e.firstSplit);
    }
    EXPECT_EQ(Grid().GetMeasure(2).meterChanged, 1);
    EXPECT_EQ(Grid().GetChanges()[1].nTicks, 768);

    int measure = 0, beat = 0, tickInBeat = 0;
    // 150 ticks into the measure is three beats of 48 plus 6, all counted from zero.
    Grid().TickToMeasureBeatTick(768 + 150, measure, beat, tickInBeat);
    EXPECT_EQ(measure, 2);
    EXPECT_EQ(beat, 3);
    EXPECT_EQ(tickInBeat, 6);
    EXPECT_TRUE(Grid().HasPickupMeasure() == false);
}

// The count is the number of measures needed to reach the tick, rounded up. Tick 384 still needs
// one measure because it is the end of the first, 385 needs two, and zero or negative ticks need
// none.
TEST_F(BarGrid, MeasureCountForTick) {
    Grid().UpdateMeasureCount(0, 60);
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {384, 1}, {385, 2}, {768, 2}, {-5, 0}};
    for (const auto& [tick, count] : cases)
        EXPECT_EQ(Grid().GetMeasureCountForTick(tick), count) << "tick " << tick;
}

TEST_F(BarGrid, TickLookupsOutsideTheMeasures) {
    EXPECT_EQ(Grid().TickToMeasure(100), 0) << "no records";
    Grid().UpdateMeasureCount(0, 60);
    EXPECT_EQ(Grid().TickToMeasure(-1), 59) << "before the first measure gives the last";
    EXPECT_EQ(Grid().TickToMeasure(383), 0);
    EXPECT_EQ(Grid().TickToMeasure(384), 1);
    EXPECT_EQ(Grid().TickToMeasure(1000000), 59);
    // Tick 800 lies in measure 2, which covers 768 to 1151. The call returns that measure and also
    // stores it as the origin.
    EXPECT_EQ(Grid().SetFirstMeasureByTick(800), 2);
    EXPECT_EQ(Grid().GetOriginMeasure(), 2);
    // However far past the last measure, its beats of 96 ticks and the tick in
    // the beat add back up to the tick.
    for (const int tick : {1000000, 0x0FFFFFFF, 0x10000000, 0x7FFFFFFF}) {
        SCOPED_TRACE(tick);
        int measure = 0, beat = 0, tickInBeat = 0;
        Grid().TickToMeasureBeatTick(tick, measure, beat, tickInBeat);
        EXPECT_EQ(measure, 59);
        // The product is taken in 64 bits so that a wrong beat near the top of the int range shows
        // as a mismatch instead of overflowing in the check. For tick 1000000 the sum is 22656 +
        // 10180 * 96 + 64.
        EXPECT_EQ(Grid().GetMeasure(59).nTicks + std::int64_t{beat} * 96 + tickInBeat, tick);
    }
}

// The key event at tick 300 falls inside measure 1, which covers 288 to 575 in 3/4. A change can
// only start on a bar line, so it moves forward to measure 2 at tick 576.
TEST_F(BarGrid, ChangesFromEventsMoveToTheNextMeasureStart) {
    midi::CMidiTrack& tempo = nvtest::AddTrack(m_song);
    tempo.InsertEvent(0, nvtest::MetaEvent(0x58, "03 02 18 08"), 1);
    tempo.InsertEvent(300, nvtest::MetaEvent(0x59, "02 00"), 1);
    Grid().LoadMeterKeyFromSong();
    ASSERT_EQ(Grid().GetChanges().size(), 2u);
    EXPECT_TRUE(Grid().IsMeterKeyFromEvents());
    EXPECT_EQ(Grid().GetChanges()[1].nMeasureStart, 2) << "3/4 measures are 288 ticks";
    EXPECT_EQ(Grid().GetChanges()[1].key, 2);
    // The meter change at tick 0 carries the key C after normalising.
    EXPECT_EQ(Grid().GetChanges()[0].bKey, 1);
    EXPECT_EQ(Grid().GetChanges()[0].key, 0);
    Grid().UpdateMeterKeyTicks();
    Grid().UpdateMeasureCount(0, 60);
    EXPECT_EQ(Grid().GetKey(1), 0);
    EXPECT_EQ(Grid().GetKey(2), 2);
    // A measure far past the last record still answers with the key of the last change.
    EXPECT_EQ(Grid().GetKey(5000), 2);
    EXPECT_EQ(Grid().GetMeasure(2).nTicks, 576);
}

// The default 4/4 entry is still added, so the flag, not the size of the list, tells whether the
// signatures came from events.
TEST_F(BarGrid, SongWithoutSignaturesGetsTheDefaultAndClearsTheFlag) {
    nvtest::AddTrack(m_song);
    Grid().LoadMeterKeyFromSong();
    ASSERT_EQ(Grid().GetChanges().size(), 1u);
    EXPECT_FALSE(Grid().IsMeterKeyFromEvents());
    EXPECT_EQ(Grid().GetChanges()[0].numerator, 4);
}

// After normalising, a meter change also carries the key in force, here -3 although the entry was
// built with key 0 and bKey 0. In the other direction, an entry that only repeats the current key
// loses its bKey flag.
TEST_F(BarGrid, MeterOnlyChangeCarriesThePreviousKey) {
    Grid().SetMeterKey({4, 4, 1, -3, 0, 1, 0, 0}, 0);
    Grid().SetMeterKey(Meter(3, 4, 4), 0);
    Grid().NormalizeChangeFlags();
    EXPECT_EQ(Grid().GetChanges()[1].bKey, 1);
    EXPECT_EQ(Grid().GetChanges()[1].key, -3);
    EXPECT_EQ(Grid().GetChanges()[1].bMeter, 1);
    Grid().SetMeterKey({3, 4, 0, -3, 0, 1, 6, 0}, 0);
    Grid().NormalizeChangeFlags();
    EXPECT_EQ(Grid().GetChanges()[2].bKey, 0) << "the same key is no key change";
    EXPECT_EQ(Grid().GetChanges()[2].bMeter, 0);
}

// Two entries at measure 2 become one holding the meter of the first and the key of the second.
// The entry for measure 0 is set last but comes first, so the list is ordered by measure and not
// by insertion.
TEST_F(BarGrid, SetMeterKeyMergesAtTheSamePlace) {
    Grid().SetMeterKey(Meter(3, 4, 2), 0);
    Grid().SetMeterKey(Key(5, 2), 0);
    Grid().SetMeterKey(Meter(2, 4, 0), 0);
    ASSERT_EQ(Grid().GetChanges().size(), 2u);
    EXPECT_EQ(Grid().GetChanges()[0].numerator, 2);
    EXPECT_EQ(Grid().GetChanges()[1], (MeterKeyEntry{3, 4, 1, 5, 0, 1, 2, 0}));
    // The arguments 5 and -1 match nothing and leave the list alone; only the 0 removes an entry.
    Grid().RemoveMeterKey(5);
    Grid().RemoveMeterKey(-1);
    Grid().RemoveMeterKey(0);
    EXPECT_EQ(Grid().GetChanges().size(), 1u);
}

struct MeterSanitizeCase {
    int numerator;
    int denominator;
    int storedNumerator;
    int storedDenominator;
};

// BarGrid already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class MeterSanitize : public BarGrid, public ::testing::WithParamInterface<MeterSanitizeCase> {};

TEST_P(MeterSanitize, MetersTheGridCannotDivideBecomeFour) {
    const MeterSanitizeCase& c = GetParam();
    Grid().SetMeterKey(Meter(c.numerator, c.denominator, 0), 0);
    EXPECT_EQ(Grid().GetChanges()[0].numerator, c.storedNumerator);
    EXPECT_EQ(Grid().GetChanges()[0].denominator, c.storedDenominator);
    Grid().UpdateMeasureCount(0, 60);
    EXPECT_GT(Grid().GetMeasureTicks(1), 0);
}

// Numerator and denominator are replaced separately: 3/64 keeps its 3 and becomes 3/4, while 5/0
// becomes 5/4. 99/32 passes unchanged, so a large numerator alone is no reason for replacement
// until somewhere between 99 and 120.
INSTANTIATE_TEST_SUITE_P(Meters, MeterSanitize,
                         ::testing::Values(MeterSanitizeCase{120, 4, 4, 4}, MeterSanitizeCase{3, 64, 3, 4},
                                           MeterSanitizeCase{0, 4, 4, 4}, MeterSanitizeCase{5, 0, 5, 4},
                                           MeterSanitizeCase{-2, -8, 4, 4}, MeterSanitizeCase{99, 32, 99, 32}));

// The event at tick 3845 lies in measure 10, so 11 measures are in use and the second argument
// adds spare ones. Repeating the request returns the existing count, and a smaller one returns -1
// and keeps all 71. A first argument of 1 rebuilds the grid, which may then shrink to 11 + 5 = 16.
TEST_F(BarGrid, UpdateMeasureCountOnlyGrows) {
    midi::CMidiTrack& track = nvtest::AddTrack(m_song);
    track.InsertEvent(384 * 10 + 5, nvtest::ControllerEvent(0, 7, 1), 1);
    EXPECT_EQ(Grid().UpdateMeasureCount(0, 60), 0);
    EXPECT_EQ(Grid().GetMeasureCount(), 71) << "11 measures in use and 60 more";
    EXPECT_TRUE(track.Settings().GetBarRecords().empty()) << "the grid writes no track";
    EXPECT_EQ(track.Settings().GetBarRecordCount(), 71) << "every bar reads a record";
    EXPECT_EQ(Grid().UpdateMeasureCount(0, 60), 71);
    EXPECT_EQ(Grid().UpdateMeasureCount(0, 5), -1);
    EXPECT_EQ(Grid().GetMeasureCount(), 71);
    EXPECT_EQ(Grid().UpdateMeasureCount(1, 5), 0);
    EXPECT_EQ(Grid().GetMeasureCount(), 16);
}

// The event at tick 7680 would need 21 measures, but the limit cuts the measures in use to 4. The
// 60 spare measures are added after the cut, giving 64, and GetSongMeasureCount leaves them out.
TEST_F(BarGrid, MeasureLimitCapsTheContentButNotTheLastChange) {
    SongOptions options;
    options.measureLimit = 4;
    m_song.SetOptions(options);
    midi::CMidiTrack& track = nvtest::AddTrack(m_song);
    track.InsertEvent(384 * 20, nvtest::ControllerEvent(0, 7, 1), 1);
    Grid().UpdateMeasureCount(0, 60);
    EXPECT_EQ(Grid().GetMeasureCount(), 64);
    EXPECT_EQ(Grid().GetSongMeasureCount(), 4);
}

// Tick 1153 is one past the start of measure 3, so that measure is in use and the existing bar
// line entry is moved to it.
TEST_F(BarGrid, FinalBarLineFollowsTheLastMeasureInUse) {
    midi::CMidiTrack& track = nvtest::AddTrack(m_song);
    Grid().GetBarLines().push_back({0, 194, -1});
    track.InsertEvent(384 * 3 + 1, nvtest::ControllerEvent(0, 7, 1), 1);
    Grid().UpdateMeasureCount(0, 60);
    EXPECT_EQ(Grid().GetBarLines().back().measure, 3);
}

// The old 2/4 event at tick 100 disappears because the change list replaces the signatures of the
// track, while the tempo event stays. At each change the meter is written before the key, and the
// end of track moves out to tick 768.
TEST_F(BarGrid, WritesTheSignatureEventsOfTrackZeroFromTheChanges) {
    midi::CMidiTrack& tempo = nvtest::AddTrack(m_song);
    tempo.InsertEvent(0, nvtest::MetaEvent(0x51, "07 A1 20"), 1);
    tempo.InsertEvent(100, nvtest::MetaEvent(0x58, "02 02 18 08"), 1);
    Grid().ResetMeterKey(0, 4, 4);
    Grid().SetMeterKey({6, 8, 1, 3, 0, 1, 2, 0}, 0);
    Grid().UpdateMeterKeyTicks();
    Grid().UpdateMeasureCount(0, 60);
    Grid().WriteMeterKeyEvents();
    EXPECT_EQ(Describe(tempo), "0:tempo 0:meter 0:key 768:meter 768:key 768:eot");
    const midi::CMetaMessage* meter = tempo.GetEvents()[3].AsMetaMessage();
    EXPECT_EQ(nvtest::ToHex(meter->GetData()), "06 03 0C 08");
    int key = 0, mode = 0;
    tempo.GetEvents()[4].AsMetaMessage()->GetKeySignature(key, mode);
    EXPECT_EQ(key, 3);
}

TEST_F(BarGrid, UsesTheTicksPerQuarterOfItsOwnSong) {
    CMusicScore other;
    ASSERT_TRUE(CSongBuilder(other).SetPPQ(480));
    CSongBuilder(other).MeasureInfo().UpdateMeasureCount(0, 60);
    Grid().UpdateMeasureCount(0, 60);
    EXPECT_EQ(other.GetMeasureInfo().GetMeasure(1).nTicks, 1920);
    EXPECT_EQ(Grid().GetMeasure(1).nTicks, 384);
}

// The copy is read without calling UpdateMeasureCount on the other score, so the 288-tick measures
// must come across with the changes.
TEST_F(BarGrid, CopyFromTakesChangesMeasuresAndBarLines) {
    Grid().SetMeterKey(Meter(3, 4, 0), 0);
    Grid().UpdateMeasureCount(0, 60);
    Grid().GetBarLines().push_back({2, 196, 199});
    CMusicScore other;
    CSongBuilder(other).MeasureInfo().CopyFrom(Grid());
    EXPECT_EQ(other.GetMeasureInfo().GetMeasureCount(), 60);
    EXPECT_EQ(other.GetMeasureInfo().GetMeasure(1).nTicks, 288);
    EXPECT_EQ(other.GetMeasureInfo().GetBarLines().size(), 1u);
    EXPECT_EQ(other.GetMeasureInfo().GetChanges().size(), 1u);
}

// Three changes hold only two different meters, so the list has two entries. GetBeatsUpTo includes
// the measure asked for, 4 + 5 + 5 = 14 for measure 2, and stops at the last record when asked for
// more.
TEST_F(BarGrid, ListsAndKeyHelpers) {
    Grid().SetMeterKey(Meter(4, 4, 0), 0);
    Grid().SetMeterKey(Meter(5, 4, 1), 0);
    Grid().SetMeterKey(Meter(4, 4, 3), 0);
    std::vector<std::pair<int, int>> meters;
    EXPECT_EQ(Grid().GetMeterList(meters), 2);
    EXPECT_TRUE(Grid().HasPickupMeasure()) << "5/4 after a first bar of 4/4";
    EXPECT_TRUE(Grid().HasMeterKeyChanges());
    EXPECT_EQ(Grid().SetKeyOfAllChanges(-2), 3);
    EXPECT_EQ(Grid().GetChanges()[2].key, -2);
    Grid().UpdateMeterKeyTicks();
    Grid().UpdateMeasureCount(0, 60);
    EXPECT_EQ(Grid().GetBeatsUpTo(2), 14);
    ASSERT_EQ(Grid().GetMeasureCount(), 63) << "the last change starts at measure 3";
    EXPECT_EQ(Grid().GetBeatsUpTo(100000), 4 + 5 + 5 + 4 * 60);

    // Semitones above C map to sharps (positive) or flats (negative). The table runs from -2 to 9:
    // 10 gives 0 although it is the same pitch as -2, so a caller has to bring the tonic into that
    // range first.
    const std::pair<int, int> tonics[] = {{1, 7}, {2, 2}, {3, -3}, {4, 4}, {5, -1}, {6, 6}, {7, 1},
                                          {8, -4}, {9, 3}, {-2, -2}, {-1, 5}, {0, 0}, {10, 0}};
    for (const auto& [semitones, key] : tonics)
        EXPECT_EQ(CMeasureInfo::KeyForTonic(semitones), key) << semitones;
    for (int key = -7; key <= 7; ++key)
        EXPECT_EQ(CMeasureInfo::IsWideKey(key), key == 6 || key == 7 || key <= -2) << key;
}

// Measures are numbered from 1 in the dump, while the grid counts from 0. The process id in the
// file name keeps test processes running at the same time from sharing a file.
TEST_F(BarGrid, DumpListsChangesAndMeasures) {
    Grid().UpdateMeasureCount(0, 1);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("nv-grid-dump-" + std::to_string(::getpid()) + ".txt")).string();
    Grid().DumpToFile(path);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(path);
    EXPECT_EQ(text.str(),
              "\n\n----------------------------MeterKey----------------------------\n"
              " nMeasureStart= 1 nTicks= 0   bMeter= 1(4,4)   bKey= 1 (0,0)\n"
              "\n\n----------------------------Measure StepInfos ----------------------------\n"
              "nM=1 nTicks=0   KeySteps= (0)   MeterSteps=  (4,4)     nSplitsPerBeat=8\n");
}

} // namespace
