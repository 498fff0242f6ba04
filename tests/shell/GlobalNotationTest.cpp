// Global's notation services: the octave dots of a note, the base line of a
// track's row and the symbols a row of some measures draws.

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "model/TripletGroups.h"
#include "shell/Global.h"
#include "shell/NoteGlyphPlaces.h"
#include "shell/SongDocument.h"

#include "tests/render/TestRow.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

class GlobalNotation : public ::testing::Test {
protected:
    void SetUp() override {
        global.Song().SetDocument(&document);
        track = &nvtest::AddTrack(song);
    }

    // Four measures of 4/4 at 96 ticks per quarter: 384 ticks each.
    void MakeFourMeasures() {
        CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
        grid.InsertTimeSignatureAt(0, 4, 4);
        grid.LoadMeterKeyFromSong();
        grid.UpdateMeasureCount(0, 4);
        ASSERT_EQ(grid.GetMeasureCount(), 4);
        ASSERT_EQ(grid.GetMeasure(1).nTicks, 384);
    }

    // A symbol of the placement from tick to end tick, put at the end of the
    // track's list as it is (the list is kept in tick order by the callers).
    void AddSymbol(int id, int tick, int endTick, int placement) {
        auto symbol = nvtest::Symbol(id, tick, kSymbolLabel, endTick);
        symbol->SetRowBinding(placement);
        track->GetSymbols().push_back(std::move(symbol));
    }

    std::vector<int> Collect(int first, int last, int placement) {
        std::vector<int> out{99};
        global.Drawing().CollectTrackSymbols(out, first, last, *track, placement);
        return out;
    }

    nvtest::CGlobalStateGuard guard;
    Global& global = Global::Instance();
    CSongDocument document;
    CMusicScore& song = document.Song();
    midi::CMidiTrack* track = nullptr;
};

TEST_F(GlobalNotation, HighOctaveDotsCountTheOctavesAboveTheFifth) {
    const struct {
        int octave;
        int dots;
    } cases[] = {{7, 2}, {6, 1}, {5, 0}, {4, 0}, {0, 0}};
    for (const auto& c : cases) {
        midi::CMidiEvent event = nvtest::NoteOnEvent(0, 60, 90, 96);
        midi::NoteOnOf(event)->SetOctave(c.octave);
        track->GetEvents().insert(track->GetEvents().begin(), std::move(event));
        EXPECT_EQ(GetHighOctaveDots(*track, 0), c.dots) << c.octave;
    }
}

TEST_F(GlobalNotation, HighOctaveDotsOfNoNoteAreNoneAndAnIndexPastTheListRaises) {
    midi::CMidiEvent note = nvtest::NoteOnEvent(0, 84, 90, 96);
    midi::NoteOnOf(note)->SetOctave(7);
    track->GetEvents().insert(track->GetEvents().begin(), std::move(note));
    track->GetEvents().insert(track->GetEvents().begin(), nvtest::ControllerEvent(0, 7, 100));
    EXPECT_EQ(GetHighOctaveDots(*track, -1), 0) << "no event";
    EXPECT_EQ(GetHighOctaveDots(*track, 0), 0) << "a controller";
    EXPECT_EQ(GetHighOctaveDots(*track, 1), 2);
    EXPECT_THROW(GetHighOctaveDots(*track, track->GetEventCount()), std::out_of_range);
}

TEST_F(GlobalNotation, RowBaseLineIsTheRowsOrWhereTheScrollViewLaidTheTrackOut) {
    midi::ScrollRowMetrics metrics;
    metrics.numberedY = 120;
    metrics.staffY = 260;
    track->Settings().SetScrollRowMetrics(metrics);
    nvtest::CTestSymbolRow row;
    row.bottom = 400;
    row.margin = 30;
    row.zoom = 1.5f;
    const struct {
        int kind;
        const CSymbolRow* row;
        int baseY;
    } cases[] = {
        {Global::kNumberedRow, nullptr, 120},
        {Global::kStaffRow, nullptr, 260},
        {Global::kNumberedRow, &row, 355}, // the margin counts at the page zoom in both kinds
        {Global::kStaffRow, &row, 355},    // 400 - 30 x 1.5
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetRowBaseY(*track, c.kind, c.row), c.baseY) << c.kind << (c.row != nullptr);
}

TEST(GlobalNotationSpan, BeamsSpanFourStepsOnNumberedRowsAndSevenElsewhere) {
    const std::pair<int, int> cases[] = {{Global::kNumberedRow, 4}, {Global::kStaffRow, 7}, {0, 7}, {3, 7}};
    for (const auto& [kind, span] : cases)
        EXPECT_EQ(GetRowKindSpan(kind), span) << "kind " << kind;
}

TEST_F(GlobalNotation, HeadGlyphOffsetsOfAnalysedNotesAndTripletSlots) {
    // Heads by value (the note model keeps no head type) stand where the note
    // is placed, on either side of the stem; rests and empty slots likewise.
    midi::AnalysisNote half;
    half.EvIndex = 0;
    half.DrawCode = 3;
    midi::AnalysisChordNote member;
    member.EvIndex = 1;
    midi::NotationStructure& structure = track->GetNotationStructure();
    structure.AddMeasure();
    structure.AddBeat();
    structure.AddEntry(half);
    structure.AddMember(member);
    structure.AddEntry(midi::AnalysisNote{});
    for (const bool up : {true, false}) {
        EXPECT_EQ(GetNoteGlyphPos(*track, 0, 0, 0, up), QPoint(0, 0)) << up;
        EXPECT_EQ(GetNoteGlyphPos(*track, 0, 0, 1, up), QPoint(0, 0)) << up;
    }
    const struct {
        int measure, beat, entry;
    } outside[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {-1, 0, 0}};
    for (const auto& c : outside)
        EXPECT_THROW(GetNoteGlyphPos(*track, c.measure, c.beat, c.entry, true), std::out_of_range)
            << c.measure << c.beat << c.entry;

    TripletGroup group;
    group.slotNotes[0] = {TripletSlotNote{-2, 0, 0}, TripletSlotNote{2, 0, 1}};
    EXPECT_EQ(GetBeamGroupEndPos(group, 0, true), QPoint(0, 0));
    EXPECT_EQ(GetBeamGroupEndPos(group, 1, false), QPoint(0, 0)) << "an empty slot";
    EXPECT_THROW(GetBeamGroupEndPos(group, 3, true), std::out_of_range);
}

TEST_F(GlobalNotation, SymbolsThatMeetTheMeasuresOfTheirPlacementAreCollected) {
    MakeFourMeasures();
    // Measures 1 and 2 run from tick 384 to 1140, the last step of measure 2.
    AddSymbol(0, 0, 0, kNumberedRows);         // ends before the range
    AddSymbol(1, 100, 384, kNumberedRows);     // reaches into it
    AddSymbol(2, 384, 384, kNumberedRows);     // at its first tick
    AddSymbol(3, 400, 400, kStaffRows);        // another placement
    AddSymbol(4, 1000, 2000, kNumberedRows);   // runs past it
    AddSymbol(5, 1140, 1140, kNumberedRows);   // at its last step
    AddSymbol(6, 1200, 1200, kStaffRows);      // another placement after it: the scan goes on
    AddSymbol(7, 1141, 1141, kNumberedRows);   // after it: the scan stops
    AddSymbol(8, 1100, 1100, kNumberedRows);   // out of order, after the stop
    EXPECT_EQ(Collect(1, 2, kNumberedRows), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(Collect(1, 2, kStaffRows), (std::vector<int>{3}));
}

TEST_F(GlobalNotation, NoSymbolsForMeasuresOutsideTheGrid) {
    MakeFourMeasures();
    AddSymbol(0, 400, 400, kNumberedRows);
    const struct {
        int first;
        int last;
    } cases[] = {{0, 4}, {2, 1}, {0, -1}};
    for (const auto& c : cases)
        EXPECT_TRUE(Collect(c.first, c.last, kNumberedRows).empty()) << c.first << ".." << c.last;
    EXPECT_EQ(Collect(0, 3, kNumberedRows), (std::vector<int>{0}));
}

} // namespace
