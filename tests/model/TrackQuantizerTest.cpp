#include "model/TrackQuantizer.h"

#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"

#include "model/SongBuilder.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

// At 96 ticks per quarter a 32nd step is 12 ticks and a 4/4 measure 384.
constexpr int kStep = 12;
constexpr QuantizeSwitches kDefaults = {1, 0, 1, 0, 0, 0};
constexpr QuantizeSwitches kQuarterOffBeat = {1, 1, 1, 0, 0, 0};
constexpr QuantizeSwitches kOnlySixteenths = {0, 0, 0, 0, 1, 0};
constexpr QuantizeSwitches kOnlyShortest = {0, 0, 0, 0, 0, 1};

struct Note {
    int tick;
    int key;
    int length;

    friend bool operator==(const Note&, const Note&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Note& n) {
        return os << "{tick " << n.tick << ", key " << n.key << ", length " << n.length << "}";
    }
};

class Quantizer : public ::testing::Test {
protected:
    Quantizer() : m_track(nvtest::AddTrack(m_song)) {}

    CMeasureInfo& Grid() { return CSongBuilder(m_song).MeasureInfo(); }

    void AddNote(int tick, int key, int length) { m_track.InsertNote(tick, nvtest::NoteOnEvent(0, key, 100, length)); }

    std::vector<Note> Notes() const {
        std::vector<Note> notes;
        for (const midi::CMidiEvent& event : m_track.GetEvents()) {
            if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
                notes.push_back({event.GetTick(), note->GetKey(), note->GetNoteLength()});
        }
        return notes;
    }

    // Collects, plans and rewrites; returns the plan.
    std::vector<QuantizeRecord> Quantize(const QuantizeSwitches& switches) {
        std::vector<QuantizeRecord> list;
        CollectQuantizeNotes(m_track, Grid(), list);
        PlanQuantization(m_track, Grid(), switches, list);
        ApplyQuantization(m_track, Grid(), list, m_song.Selection());
        return list;
    }

    CMusicScore m_song;
    midi::CMidiTrack& m_track;
};

struct RuleCase {
    const char* name;
    QuantizeSwitches switches;
    int tick;
    int length;
    Note expected;
};

class QuantizerRule : public Quantizer, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(QuantizerRule, MovesAndResizesTheNote) {
    const RuleCase& c = GetParam();
    Grid().UpdateMeasureCount(0, 4);
    AddNote(c.tick, 60, c.length);
    Quantize(c.switches);
    EXPECT_EQ(Notes(), std::vector<Note>{c.expected});
}

// New lengths are written one tick short: a quarter at 96 ticks per quarter is 95.
INSTANTIATE_TEST_SUITE_P(
    Rules, QuantizerRule,
    ::testing::Values(
        RuleCase{"SevenStepsBecomeAQuarter", kDefaults, 0, 7 * kStep, {0, 60, 95}},
        RuleCase{"NineStepsOnStepFourBecomeAQuarter", kDefaults, 4 * kStep, 9 * kStep, {4 * kStep, 60, 95}},
        RuleCase{"FiveStepsBecomeAnEighth", kDefaults, 0, 5 * kStep, {0, 60, 4 * kStep - 1}},
        RuleCase{"SixStepsOnStepTwoAreKept", kDefaults, 2 * kStep, 6 * kStep, {2 * kStep, 60, 6 * kStep}},
        RuleCase{"FiveStepsOnStepTwoBecomeSix", kDefaults, 2 * kStep, 5 * kStep, {2 * kStep, 60, 6 * kStep - 1}},
        RuleCase{"FifteenStepsBecomeAHalf", kDefaults, 0, 15 * kStep, {0, 60, 16 * kStep - 1}},
        RuleCase{"OffBeatQuarterFromStepThree", kQuarterOffBeat, 3 * kStep, 8 * kStep, {4 * kStep, 60, 95}},
        RuleCase{"OffBeatQuarterFromStepFive", kQuarterOffBeat, 5 * kStep, 8 * kStep, {4 * kStep, 60, 95}},
        RuleCase{"OffBeatQuarterFromTheLastStepToTheNextMeasure", kQuarterOffBeat, 3 * 96 + 7 * kStep, 8 * kStep,
                 {384, 60, 95}},
        RuleCase{"OffBeatQuarterKeptWithTheSwitchOff", kDefaults, 3 * kStep, 8 * kStep, {3 * kStep, 60, 8 * kStep}},
        RuleCase{"ThirtySecondOnTheLastStepBecomesASixteenthOnTheNextBeat", kOnlySixteenths, 7 * kStep, kStep,
                 {96, 60, 2 * kStep - 1}},
        // Only notes shorter than one step become a 32nd; a 16th keeps its length.
        RuleCase{"ShorterThanAStepBecomesAThirtySecond", kOnlyShortest, kStep + 1, 5, {kStep, 60, kStep - 1}},
        RuleCase{"SixteenthIsNoShortNote", kOnlyShortest, kStep, 2 * kStep, {kStep, 60, 2 * kStep}},
        RuleCase{"EighthIsNoShortNote", kOnlyShortest, 0, 4 * kStep, {0, 60, 4 * kStep}}),
    [](const ::testing::TestParamInfo<RuleCase>& c) { return std::string(c.param.name); });

TEST_F(Quantizer, ListsNotesWithTheirGridPlaceAndRoundedLength) {
    Grid().UpdateMeasureCount(0, 2);
    AddNote(0, 60, 100);                // 100 / 12 + 0.5 = 8.83: 8 steps
    AddNote(384 + 96 + 5, 62, 5);       // rounds to step 0 of beat 1; at least 1 step
    AddNote(384 + 96 + 6, 64, 18);      // a tie goes to the later step
    AddNote(3 * 384, 65, 300);          // past the grid: 8 steps
    std::vector<QuantizeRecord> list;
    ASSERT_EQ(CollectQuantizeNotes(m_track, Grid(), list), 4);
    const std::vector<std::tuple<int, int, int, int>> places = {{8, 0, 0, 0}, {1, 1, 1, 0}, {2, 1, 1, 1}};
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(std::make_tuple(list[i].length, list[i].measure, list[i].beat, list[i].step), places[i]) << i;
        EXPECT_TRUE(midi::NoteOnOf(m_track.GetEvents()[static_cast<std::size_t>(list[i].event)]) != nullptr);
    }
    EXPECT_EQ(list[3].length, 8);
    EXPECT_GE(list[3].measure, 2);
}

TEST_F(Quantizer, LeavesMeasuresOfEighthBeatsAlone) {
    Grid().ResetMeterKey(0, 4, 4);
    Grid().SetMeterKey({6, 8, 1, 0, 0, 0, 1, 0}, 0);
    Grid().UpdateMeterKeyTicks();
    Grid().UpdateMeasureCount(0, 4);
    AddNote(0, 60, 7 * kStep);
    AddNote(384, 62, 7 * kStep);
    const std::vector<QuantizeRecord> plan = Quantize(kDefaults);
    EXPECT_EQ(plan[1].changed, 0);
    EXPECT_EQ(plan[1].newLength, 7);
    EXPECT_EQ(Notes(), (std::vector<Note>{{0, 60, 95}, {384, 62, 7 * kStep}}));
}

// A note re-inserted before an earlier one shifts that one's index: each note
// is rewritten as itself, keys kept.
TEST_F(Quantizer, RewritesEachPlannedNoteAsItself) {
    Grid().UpdateMeasureCount(0, 4);
    AddNote(49, 62, 7 * kStep);   // step 4: becomes a quarter there
    AddNote(60, 64, 8 * kStep);   // step 5: moves back to step 4
    AddNote(192, 67, 8 * kStep);  // on the beat: untouched
    Quantize(kQuarterOffBeat);
    EXPECT_EQ(Notes(), (std::vector<Note>{{48, 64, 95}, {48, 62, 95}, {192, 67, 8 * kStep}}));
}

// The selection lives beside the track, keyed by the notes: a rewritten note
// takes its original's mark, and an unselected one stays unselected.
TEST_F(Quantizer, RewrittenNotesKeepTheirSelection) {
    Grid().UpdateMeasureCount(0, 4);
    AddNote(49, 62, 7 * kStep);   // selected, rewritten
    AddNote(60, 64, 8 * kStep);   // not selected, rewritten
    AddNote(192, 67, 8 * kStep);  // selected, kept
    CSelectionMarks& marks = m_song.Selection();
    for (const midi::CMidiEvent& event : m_track.GetEvents()) {
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
            marks.Select(m_track, *note, note->GetKey() != 64);
    }
    Quantize(kQuarterOffBeat);
    marks.KeepLiveObjects(m_track);

    std::vector<int> selectedKeys;
    for (const midi::CMidiEvent& event : m_track.GetEvents()) {
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event); note != nullptr && marks.IsSelected(*note))
            selectedKeys.push_back(note->GetKey());
    }
    EXPECT_EQ(selectedKeys, (std::vector<int>{62, 67}));
}

// At a shared tick a rewritten note's on follows the events kept there and its
// off precedes them, as re-inserting the note would place them.
TEST_F(Quantizer, RewrittenNotesTakeTheirPlaceAmongEventsOfTheSameTick) {
    Grid().UpdateMeasureCount(0, 4);
    AddNote(48, 67, 8 * kStep);   // a quarter on step 4: kept
    AddNote(49, 62, 7 * kStep);   // becomes a quarter at 48, its off at 143
    AddNote(143, 69, 8 * kStep);  // kept
    Quantize(kDefaults);
    EXPECT_EQ(nvtest::Describe(m_track), "48:on67 48:on62 143:off62 143:on69 144:off67 239:off69 239:eot");
    EXPECT_TRUE(nvtest::DeltasAreConsistent(m_track.GetEvents()));
}

TEST_F(Quantizer, NoteBeyondTheGridFailsBeforeAnythingChanges) {
    Grid().UpdateMeasureCount(0, 1);
    AddNote(0, 60, 7 * kStep);
    AddNote(5 * 384, 62, 7 * kStep);
    std::vector<QuantizeRecord> list;
    CollectQuantizeNotes(m_track, Grid(), list);
    EXPECT_THROW(PlanQuantization(m_track, Grid(), kDefaults, list), std::invalid_argument);
}

TEST_F(Quantizer, AListThatNamesNoNoteLeavesTheTrackAsItWas) {
    Grid().UpdateMeasureCount(0, 4);
    AddNote(0, 60, 7 * kStep);
    AddNote(96, 62, 7 * kStep);
    std::vector<QuantizeRecord> list;
    CollectQuantizeNotes(m_track, Grid(), list);
    PlanQuantization(m_track, Grid(), kDefaults, list);
    const std::string before = nvtest::Describe(m_track);
    list[0].event = m_track.GetEventCount() - 1;  // the End of Track
    EXPECT_THROW(ApplyQuantization(m_track, Grid(), list, m_song.Selection()), std::invalid_argument);
    list[0] = list[1];
    EXPECT_THROW(ApplyQuantization(m_track, Grid(), list, m_song.Selection()), std::invalid_argument) << "one note twice";
    EXPECT_EQ(nvtest::Describe(m_track), before);
    EXPECT_EQ(Notes(), (std::vector<Note>{{0, 60, 7 * kStep}, {96, 62, 7 * kStep}}));
}

} // namespace
