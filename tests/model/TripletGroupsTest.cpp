#include "model/TripletGroups.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

class Triplets : public ::testing::Test {
protected:
    void SetUp() override {
        LookForTriplets(m_song, true);
        nvtest::AddTrack(m_song);
        m_track = &nvtest::AddTrack(m_song);
        CSongBuilder(m_song).SetVisibleTracks({1});
    }

    void Note(int tick, int length, int key = 60) { m_track->InsertNote(tick, nvtest::NoteOnEvent(0, key, 100, length)); }

    const std::vector<TripletGroup>& Analyze() {
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(1, 4);
        CSongBuilder(m_song).MeasureInfo().ResetStepWidths(0);
        CSongBuilder(m_song).MeasureInfo().AnalyzeTracks(0, 0);
        return m_track->Analysis().GetTripletGroups().GetGroups();
    }

    int KeyAt(int event) const { return m_track->GetEvents()[static_cast<std::size_t>(event)].AsChannelMessage()->GetData1(); }

    static void LookForTriplets(CMusicScore& song, bool on) {
        SongOptions options = song.GetOptions();
        options.findTriplets = on;
        song.SetOptions(options);
    }

    CMusicScore m_song;
    midi::CMidiTrack* m_track = nullptr;
};

TEST_F(Triplets, EighthTripletsFormOneGroup) {
    for (int tick : {0, 32, 64})
        Note(tick, 32);
    const std::vector<TripletGroup>& groups = Analyze();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].kind, 1);
    EXPECT_EQ(groups[0].bar, 0);
    EXPECT_EQ(groups[0].beat, 0);
    for (const auto& slot : groups[0].slotNotes)
        EXPECT_EQ(slot.size(), 1u);
    EXPECT_EQ(groups[0].slotFilled, (std::array<std::int32_t, 3>{1, 1, 1}));
    EXPECT_EQ(m_track->GetNotationStructure()[0].beats[0].entries.back().TripletAlone, 0)
        << "the beat's last entry is a triplet note, not an eighth";
}

TEST_F(Triplets, LengthsWithinTwoTicksCount) {
    Note(0, 31);
    Note(32, 32);
    Note(64, 34);
    EXPECT_EQ(Analyze().size(), 1u);
}

TEST_F(Triplets, ALengthThreeTicksOffDoesNotCount) {
    Note(0, 35);
    Note(32, 32);
    Note(64, 32);
    // The first note is no triplet note; the others start a group of their own
    // only where no other note began before them in their beat.
    EXPECT_TRUE(Analyze().empty());
}

TEST_F(Triplets, ANoteOfAnotherLengthDropsTheGroup) {
    Note(0, 32);
    Note(32, 20);
    Note(64, 32);
    EXPECT_TRUE(Analyze().empty());
}

TEST_F(Triplets, ChordsFillSlotsByAscendingPitch) {
    for (int tick : {0, 32, 64}) {
        Note(tick, 32, 67);
        Note(tick, 32, 60);
        Note(tick, 32, 64);
    }
    const std::vector<TripletGroup>& groups = Analyze();
    ASSERT_EQ(groups.size(), 1u);
    for (const auto& slot : groups[0].slotNotes) {
        ASSERT_EQ(slot.size(), 3u);
        EXPECT_EQ(KeyAt(slot[0].event), 60);
        EXPECT_EQ(KeyAt(slot[1].event), 64);
        EXPECT_EQ(KeyAt(slot[2].event), 67);
    }
}

TEST_F(Triplets, SixteenthTripletsInTheSecondHalfOfTheBeat) {
    for (int tick : {48, 64, 80})
        Note(tick, 16);
    const std::vector<TripletGroup>& groups = Analyze();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].kind, 0);
    EXPECT_EQ(groups[0].firstHalf, 0);
    EXPECT_EQ(m_track->Analysis().GetTripletGroups().FindAt(50), 0);
    EXPECT_EQ(m_track->Analysis().GetTripletGroups().FindAt(40), -1);
}

TEST_F(Triplets, NothingIsLookedForWithTripletInputOff) {
    LookForTriplets(m_song, false);
    for (int tick : {0, 32, 64})
        Note(tick, 32);
    EXPECT_TRUE(Analyze().empty());
}

TEST_F(Triplets, TripletSlotsGetRoom) {
    for (int tick : {96, 128, 160})
        Note(tick, 32);
    Analyze();
    const MeasureStepInfo& bar = m_song.GetMeasureInfo().GetMeasure(0);
    // Beat 1's splits 8..15: the slots at splits 8, 10 (rounded) and 13 get the
    // note spacing; the others 20, and the beat's last split the beat gap.
    EXPECT_EQ(bar.splitWidths[8], 72);
    EXPECT_EQ(bar.splitWidths[9], 20);
    EXPECT_EQ(bar.splitWidths[15], 56);
    EXPECT_EQ(m_track->GetNotationStructure()[0].beats[1].entries[0].reserved, 72);
}

TEST_F(Triplets, SnapToTheNearestInputSlot) {
    constexpr int kEighth = 2;
    Analyze();
    EXPECT_EQ(m_track->Analysis().GetTripletGroups().SnapToSlot(96 + 20, kEighth), 96 + 32);
    EXPECT_EQ(m_track->Analysis().GetTripletGroups().GetInputSlots(), (std::array<int, 3>{96, 128, 160}));
    EXPECT_EQ(m_track->Analysis().GetTripletGroups().SnapToSlot(96 + 40, kEighth), 96 + 32);
    EXPECT_EQ(m_track->Analysis().GetTripletGroups().SnapToSlot(96 + 48, kEighth), -1) << "half way between two slots";
    EXPECT_EQ(m_track->Analysis().GetTripletGroups().SnapToSlot(100, 5), -1) << "no triplet input for that duration";
}

TEST_F(Triplets, SlotsAreRefusedWhereANoteAlreadyStarts) {
    constexpr int kEighth = 2;
    Note(100, 40);
    Analyze();
    EXPECT_EQ(m_track->Analysis().GetTripletGroups().ComputeSlotsAt(110, kEighth), 0);
    EXPECT_EQ(m_track->Analysis().GetTripletGroups().ComputeSlotsAt(200, kEighth), 1);
}

TEST_F(Triplets, EachSongFindsTripletsOfItsOwnTicksPerQuarter) {
    // The same eighth triplet at 96 ticks per quarter here and at 480 in the
    // other song, analysed side by side.
    CMusicScore other;
    ASSERT_TRUE(CSongBuilder(other).SetPPQ(480));
    LookForTriplets(other, true);
    nvtest::AddTrack(other);
    midi::CMidiTrack& fine = nvtest::AddTrack(other);
    CSongBuilder(other).SetVisibleTracks({1});
    for (int i = 0; i < 3; ++i) {
        Note(i * 32, 32);
        fine.InsertNote(i * 160, nvtest::NoteOnEvent(0, 60, 100, 160));
    }
    CSongBuilder(other).MeasureInfo().UpdateMeasureCount(1, 4);
    CSongBuilder(other).MeasureInfo().ResetStepWidths(0);
    CSongBuilder(other).MeasureInfo().AnalyzeTracks(0, 0);
    const std::vector<TripletGroup>& groups = Analyze();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(fine.Analysis().GetTripletGroups().GetGroups().size(), 1u);
    EXPECT_EQ(groups[0].kind, 1);
    EXPECT_EQ(fine.Analysis().GetTripletGroups().GetGroups()[0].kind, 1);
    EXPECT_EQ(fine.Analysis().GetTripletGroups().FindAt(400), 0);
    EXPECT_EQ(m_track->Analysis().GetTripletGroups().FindAt(400), -1) << "past this song's triplet";
}

// A player's notes lie a few ticks off their places and lengths: about a
// 32nd of a beat off the place and a 48th off the length, at each resolution
// songs are kept in.
struct PlayedCase {
    int ticksPerQuarter;
    int kind;
    friend void PrintTo(const PlayedCase& c, std::ostream* os) { *os << c.ticksPerQuarter << " kind " << c.kind; }
};

class PlayedTriplets : public Triplets, public ::testing::WithParamInterface<PlayedCase> {
protected:
    void SetUp() override {
        Triplets::SetUp();
        ASSERT_TRUE(CSongBuilder(m_song).SetPPQ(GetParam().ticksPerQuarter));
    }
    int Off() const { return GetParam().ticksPerQuarter / 32; }
    int Held() const { return GetParam().ticksPerQuarter / 48; }
};

TEST_P(PlayedTriplets, FormTheirGroup) {
    const int ppq = GetParam().ticksPerQuarter;
    const int kind = GetParam().kind;
    const int length = TripletLengthsFor(ppq)[static_cast<std::size_t>(kind)];
    // A half triplet fills the second bar; the others start on beat 1, a
    // sixteenth triplet in the beat's second half. The first note comes early.
    const int first = kind == 3 ? 4 * ppq : (kind == 0 ? ppq + 3 * length : ppq);
    Note(first - Off(), length - Held(), 60);
    Note(first + length + Off(), length + Held(), 64);
    Note(first + 2 * length - Off() / 2, length - Held(), 67);
    const std::vector<TripletGroup>& groups = Analyze();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].kind, kind);
    EXPECT_EQ(groups[0].bar, kind == 3 ? 1 : 0);
    EXPECT_EQ(groups[0].beat, kind == 3 ? 0 : 1);
    EXPECT_EQ(groups[0].firstHalf, kind == 0 ? 0 : 1);
    EXPECT_EQ(groups[0].slotFilled, (std::array<std::int32_t, 3>{1, 1, 1}));
}

// Ordinary notes played alike (kind unused).
class PlayedOrdinaryNotes : public PlayedTriplets {};

TEST_P(PlayedOrdinaryNotes, FormNoTriplets) {
    const int ppq = GetParam().ticksPerQuarter;
    // A dotted eighth and a sixteenth, two eighths, four sixteenths, a dotted
    // sixteenth, a 32nd and an eighth.
    const std::vector<int> eighths = {6, 2, 4, 4, 2, 2, 2, 2, 3, 1, 4};
    int tick = 0;
    for (std::size_t i = 0; i < eighths.size(); ++i) {
        const int length = eighths[i] * ppq / 8;
        // Late and early in turn, after a first note on the bar's start.
        const int off = i == 0 ? 0 : (i % 2 == 0 ? Off() : -Off());
        Note(tick + off, length - Held(), i % 2 == 0 ? 60 : 64);
        tick += length;
    }
    EXPECT_TRUE(Analyze().empty());
}

std::vector<PlayedCase> PlayedCases(const std::vector<int>& kinds) {
    std::vector<PlayedCase> cases;
    for (const int ppq : {96, 120, 192, 240, 360})
        for (const int kind : kinds)
            cases.push_back({ppq, kind});
    return cases;
}

std::string PlayedCaseName(const ::testing::TestParamInfo<PlayedCase>& param) {
    const std::string kind = param.param.kind >= 0 ? "Kind" + std::to_string(param.param.kind) : "";
    return "At" + std::to_string(param.param.ticksPerQuarter) + kind;
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PlayedTriplets, ::testing::ValuesIn(PlayedCases({0, 1, 2, 3})), PlayedCaseName);
INSTANTIATE_TEST_SUITE_P(Resolutions, PlayedOrdinaryNotes, ::testing::ValuesIn(PlayedCases({-1})), PlayedCaseName);

TEST_F(Triplets, GridCellsCoveredByGroups) {
    for (int tick : {0, 64, 128})
        Note(tick, 64);
    Analyze();
    std::vector<std::array<int, 2>> cells(4, {-1, -1});
    m_track->Analysis().GetTripletGroups().MarkGrid(0, 4, cells, 4);
    EXPECT_EQ(cells[0][0], 0);
    EXPECT_EQ(cells[1][0], 0);
    EXPECT_EQ(cells[2][0], -1);
}

TEST_F(Triplets, TripletGridPositions) {
    CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(1, 4);
    const CMeasureInfo& grid = m_song.GetMeasureInfo();
    EXPECT_TRUE(IsOnTripletGrid(grid, 96 + 64, {1, 32}));
    EXPECT_TRUE(IsOnTripletGrid(grid, 96 + 32, {2, 32}));
    EXPECT_FALSE(IsOnTripletGrid(grid, 96 + 20, {2, 32}));
    EXPECT_TRUE(IsOnTripletGrid(grid, 96 + 64, {3, 64}));
    EXPECT_FALSE(IsOnTripletGrid(grid, 96, {0, 32}));
}

} // namespace

namespace {

// How triplet groups are drawn: staff positions (treble clef), stems and beams.
class TripletDrawing : public Triplets {
protected:
    const TripletGroup& OnlyGroup(const std::vector<std::pair<int, int>>& notes, int length) {
        m_track->Settings().SetTrackClef(0);
        for (const auto& [tick, key] : notes)
            Note(tick, length, key);
        m_track->Events().UpdateNotation();
        const std::vector<TripletGroup>& groups = Analyze();
        EXPECT_EQ(groups.size(), 1u);
        return groups.at(0);
    }
};

TEST_F(TripletDrawing, EighthTripletsRisingUnderOneBeam) {
    // E4, G4, B4: below and on the middle line, so the stems go up; the beam
    // starts at the highest end (B4 + 6) and rises half a step per slot.
    const TripletGroup& group = OnlyGroup({{0, 64}, {32, 67}, {64, 71}}, 32);
    EXPECT_EQ(group.slotNotes[0].front().staffPosition, -4);
    EXPECT_EQ(group.slotNotes[2].front().staffPosition, 0);
    EXPECT_EQ(group.beamCount, 1);
    EXPECT_EQ(group.bracket, 0);
    EXPECT_EQ(group.separateStems, 0);
    EXPECT_EQ(group.stemsUp, 1);
    EXPECT_EQ(group.slotStemsUp, (std::array<std::int32_t, 3>{1, 1, 1}));
    EXPECT_EQ(group.slope, 4);
    EXPECT_EQ(group.slotStemEnds, (std::array<float, 3>{6.0f, 6.5f, 7.0f}));
}

TEST_F(TripletDrawing, QuarterTripletsHaveOwnStemsAndABracket) {
    // E4 (stem up), C6 (down), B4 (a tie: down); most slots point down.
    const TripletGroup& group = OnlyGroup({{0, 64}, {64, 84}, {128, 71}}, 64);
    EXPECT_EQ(group.beamCount, 0);
    EXPECT_EQ(group.bracket, 1);
    EXPECT_EQ(group.separateStems, 1);
    EXPECT_EQ(group.slotStemsUp, (std::array<std::int32_t, 3>{1, 0, 0}));
    EXPECT_EQ(group.stemsUp, 0);
    // Stems reach the middle line at least: E4 up to 2, C6 down to 0, B4 down to -6.
    EXPECT_EQ(group.slotStemEnds, (std::array<float, 3>{2.0f, 0.0f, -6.0f}));
    EXPECT_EQ(group.slope, 4) << "lowest notes, by the group's direction";
}

TEST_F(TripletDrawing, ALoneSlotTakesTheLongerStemAndNoSlope) {
    // One sixteenth triplet note: its own stem, 7 steps long.
    const TripletGroup& group = OnlyGroup({{0, 64}}, 16);
    EXPECT_EQ(group.headKind, 0);
    EXPECT_EQ(group.beamCount, 2);
    EXPECT_EQ(group.bracket, 1);
    EXPECT_EQ(group.separateStems, 1);
    EXPECT_EQ(group.slope, 0);
    EXPECT_EQ(group.stemsUp, 1);
    EXPECT_EQ(group.slotStemEnds, (std::array<float, 3>{3.0f, -7.0f, -7.0f}));
}

} // namespace
