/*
 * Runs the track edits and the quantisation that Global offers against a small song and reads the
 * song back. The fixture makes a document the application's current one, and the tests then place
 * notes, symbols or clefs in it. Velocity, symbol and clef changes go through a CSongEdit taken
 * from that document, while quantising is handed the track itself. The tick ranges tested include
 * their start and leave out their end.
 */
#include "model/Clef.h"
#include "model/SongBuilder.h"
#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// A song of a tempo track and one note track over eight 4/4 measures at 96 ticks
// per quarter, open in the application state.
class GlobalTrackServices : public ::testing::Test {
protected:
    void SetUp() override {
        // SetClefAtCursor and GetMaxMeterNumerator are given no song or track, so they rely on the
        // document and the current track set here.
        global.Song().SetDocument(&document);
        nvtest::AddTrack(song);
        nvtest::AddTrack(song);
        song.SetCurrentTrack(1);
        Grid().UpdateMeasureCount(0, 8);
    }

    CMeasureInfo& Grid() { return CSongBuilder(song).MeasureInfo(); }
    // Looks the track up anew on each call, because an edit can put a copy in its place and leave
    // an older reference behind.
    midi::CMidiTrack& Track(int index) { return *CSongBuilder(song).Track(index); }
    void AddNote(int tick, int length = 96) { Track(1).InsertNote(tick, nvtest::NoteOnEvent(0, 60, 100, length)); }
    std::vector<int> Velocities() {
        std::vector<int> velocities;
        for (const midi::CMidiEvent& event : Track(1).GetEvents()) {
            if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
                velocities.push_back(note->GetVelocity());
        }
        return velocities;
    }
    void Select(int start, int end, int track) {
        global.Work().ViewState().selectionStart = start;
        global.Work().ViewState().selectionEnd = end;
        global.Work().ViewState().selectionTrack = track;
    }

    // Members are built in this order and destroyed in reverse: guard outlives document, and song
    // can bind only because document stands before it.
    nvtest::CGlobalStateGuard guard;
    Global& global = Global::Instance();
    CSongDocument document;
    CMusicScore& song = document.Song();
};

// One selection and its outcome. velocities lists all four notes, so the ones outside the
// selection are checked too, at their first value of 100.
struct VelocityCase {
    const char* name;
    int mode;
    int start;
    int end;
    int track;
    int result;
    std::vector<int> velocities;
};

// GlobalTrackServices already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class VelocityTable : public GlobalTrackServices, public ::testing::WithParamInterface<VelocityCase> {};

TEST_P(VelocityTable, GivesTheSelectedNotesTheirBeatsVelocity) {
    const VelocityCase& c = GetParam();
    CAppSettings::VelocityTable table = global.Settings().GetVelocityTable();
    table[0] = 70;
    table[1] = 120;
    table[2] = 90;
    global.Settings().SetVelocityTable(table);
    global.Settings().SetVelocityMode(c.mode);
    for (const int tick : {0, 96, 384, 384 + 96})
        AddNote(tick);
    Select(c.start, c.end, c.track);
    const midi::CMidiTrack* before = song.GetTrack(1);
    CSongEdit edit = document.Edit();
    EXPECT_EQ(global.TrackEdits().ApplyVelocityTable(edit, table, c.mode), c.result);
    EXPECT_EQ(Velocities(), c.velocities);
    EXPECT_EQ(edit.HasChanges(), c.result == 1) << "the track is copied only to change a note";
    EXPECT_EQ(song.GetTrack(1) != before, c.result == 1);
}

// In mode 1 the beat picks the table entry: ticks 0 and 384 are beat 1 and take table[1] = 120,
// tick 96 is beat 2 and takes 90, and tick 480 equals the selection's end and stays at 100. In
// mode 0 both notes from 96 to 400 take table[0] = 70. A start past the end, a range without notes
// and a track that does not exist give 0.
INSTANTIATE_TEST_SUITE_P(
    Selections, VelocityTable,
    ::testing::Values(VelocityCase{"BeatVelocities", 1, 0, 384 + 96, 1, 1, {120, 90, 120, 100}},
                      VelocityCase{"OneVelocityInModeZero", 0, 96, 400, 1, 1, {100, 70, 70, 100}},
                      VelocityCase{"ReversedSelection", 1, 384, 0, 1, 0, {100, 100, 100, 100}},
                      VelocityCase{"EmptyRange", 1, 100, 300, 1, 0, {100, 100, 100, 100}},
                      VelocityCase{"NoTrack", 1, 0, 1000, 5, 0, {100, 100, 100, 100}}),
    [](const ::testing::TestParamInfo<VelocityCase>& c) { return std::string(c.param.name); });

// A measure longer than the table's sixteen beats: from beat 17 on, notes
// take the constant velocity.
TEST_F(GlobalTrackServices, BeatsPastTheTableTakeTheConstantVelocity) {
    Grid().ResetMeterKey(0, 18, 4);
    Grid().UpdateMeasureCount(1, 4);
    CAppSettings::VelocityTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<CAppSettings::VelocityTable::value_type>(40 + i);
    // Index 0 is beat 1 and takes table[1] = 41, index 15 takes table[16] = 56, and indexes 16 and
    // 17 fall back to table[0] = 40.
    for (const int beat : {0, 15, 16, 17})
        AddNote(beat * 96);
    Select(0, 18 * 96, 1);
    CSongEdit edit = document.Edit();
    EXPECT_EQ(global.TrackEdits().ApplyVelocityTable(edit, table, 1), 1);
    EXPECT_EQ(Velocities(), (std::vector<int>{41, 56, 40, 40}));
}

// With the last argument true, tracks 1 and 2 change whatever existing track number is passed, and
// track 0 keeps its values. With false, only the given track changes.
TEST_F(GlobalTrackServices, SymbolsOfEveryTrackButTheTempoTrack) {
    nvtest::AddTrack(song);
    for (int t = 0; t < 3; ++t)
        Track(t).InsertSymbol(nvtest::Symbol(t, 96, kSymbolSymbol));
    const auto size = [&](int t) { return static_cast<nvtest::CTestSymbol&>(*Track(t).GetSymbols()[0]).Size(); };
    const auto x = [&](int t) { return Track(t).GetSymbols()[0]->GetXOffset(); };
    CSongEdit edit = document.Edit();

    // The result 1 does not mean that a symbol changed: this range misses the symbol at tick 96
    // and still gives 1.
    EXPECT_EQ(global.TrackEdits().SetSymbolSizeInRange(edit, 2, 0, 96, 30, false), 1);
    EXPECT_EQ(size(2), 0) << "the range ends before the symbol";
    EXPECT_EQ(global.TrackEdits().SetSymbolSizeInRange(edit, 2, 0, 97, 30, false), 1);
    EXPECT_EQ((std::vector<int>{size(0), size(1), size(2)}), (std::vector<int>{0, 0, 30}));
    EXPECT_EQ(global.TrackEdits().SetSymbolSizeInRange(edit, 0, 0, 97, 24, true), 1);
    EXPECT_EQ((std::vector<int>{size(0), size(1), size(2)}), (std::vector<int>{0, 24, 24}));

    EXPECT_EQ(global.TrackEdits().MoveSymbolsInRange(edit, 0, 96, 97, 3, -2, true), 1);
    EXPECT_DOUBLE_EQ(x(0), 0.0);
    EXPECT_DOUBLE_EQ(x(1), 3.0);
    EXPECT_DOUBLE_EQ(Track(2).GetSymbols()[0]->GetYOffset(), -2.0);
    EXPECT_EQ(global.TrackEdits().MoveSymbolsInRange(edit, 9, 0, 97, 1, 1, false), 0) << "no such track";
}

TEST_F(GlobalTrackServices, ClefChangesAtTheCursorsMeasure) {
    Track(1).Settings().SetTrackClef(ClefItem::kTreble);
    Track(1).Settings().GetClefs().SetInitialClef(ClefItem::kTreble);
    // Tick 868 lies inside measure 2, counted from 0.
    global.Work().SetCursorTick(2 * 384 + 100);
    const std::vector<ClefItem> before = Track(1).Settings().GetClefs().GetItems();
    CSongEdit edit = document.Edit();

    // kPercussion serves as the request to remove the measure's clef change. The result is 0 for
    // an insertion, a removal and nothing to remove alike, so the clef items are compared as well;
    // 1 means that a change was replaced.
    EXPECT_EQ(global.TrackEdits().SetClefAtCursor(edit, ClefItem::kPercussion), 0);
    EXPECT_EQ(Track(1).Settings().GetClefs().GetItems(), before) << "no change to remove";

    EXPECT_EQ(global.TrackEdits().SetClefAtCursor(edit, ClefItem::kBass), 0) << "inserted";
    EXPECT_EQ(Track(1).Settings().GetClefs().IsClefChangeAt(2), 1);
    EXPECT_EQ(global.TrackEdits().SetClefAtCursor(edit, ClefItem::kAlto), 1) << "replaced";
    ClefItem item;
    Track(1).Settings().GetClefs().GetClefItemAt(2, item);
    EXPECT_EQ(item.kind, ClefItem::kAlto);

    EXPECT_EQ(global.TrackEdits().SetClefAtCursor(edit, ClefItem::kPercussion), 0);
    EXPECT_EQ(Track(1).Settings().GetClefs().GetItems(), before);
}

TEST_F(GlobalTrackServices, LargestMeterNumerator) {
    Grid().ResetMeterKey(0, 3, 4);
    EXPECT_EQ(global.TrackEdits().GetMaxMeterNumerator(), 3);
    Grid().SetMeterKey({6, 8, 1, 0, 0, 0, 2, 0}, 0);
    EXPECT_EQ(global.TrackEdits().GetMaxMeterNumerator(), 6);
}

TEST_F(GlobalTrackServices, QuantisesWithTheOptionsAndKeepsTheListPerTrack) {
    AddNote(0, 100);
    AddNote(96, 7 * 12);
    ASSERT_EQ(global.Quantization().BuildQuantizeList(Track(1)), 2);
    EXPECT_EQ(global.Quantization().QuantizeList()[0].length, 8) << "100 ticks: 100 / 12 + 0.5 truncated";

    global.Quantization().SetQuantiseOptions({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(global.Quantization().QuantizeTrack(Track(1), song.Selection()), 0);
    EXPECT_EQ(Track(1).GetEvents()[1].GetTick(), 96);
    EXPECT_EQ(midi::NoteOnOf(Track(1).GetEvents()[1])->GetNoteLength(), 7 * 12) << "every switch off";

    global.Quantization().SetQuantiseOptions({1, 0, 1, 0, 0, 0});
    // The options stay the same for both calls, so the kind alone decides: with 0 the note keeps
    // its 84 ticks, with -1 it grows to 95, one short of a quarter.
    Track(1).Accompaniment().SetKind(0);
    global.Quantization().QuantizeTrack(Track(1), song.Selection());
    EXPECT_EQ(midi::NoteOnOf(Track(1).GetEvents()[1])->GetNoteLength(), 7 * 12) << "an accompaniment part";

    Track(1).Accompaniment().SetKind(-1);
    global.Quantization().QuantizeTrack(Track(1), song.Selection());
    EXPECT_EQ(midi::NoteOnOf(Track(1).GetEvents()[1])->GetNoteLength(), 95);
    EXPECT_EQ(global.Quantization().QuantizeList()[1].changed, 1);
}

TEST_F(GlobalTrackServices, QuantisingANoteBeyondTheGridLeavesTheTrackAsItWas) {
    AddNote(0, 7 * 12);
    // Eight measures end at tick 8 * 384 = 3072 and this note starts at 7680. The note at 0 is
    // inside the grid, so comparing the whole track also shows that nothing was altered before the
    // throw.
    AddNote(20 * 384, 7 * 12);
    const std::string before = nvtest::Describe(Track(1));
    EXPECT_THROW(global.Quantization().QuantizeTrack(Track(1), song.Selection()), std::invalid_argument);
    EXPECT_EQ(nvtest::Describe(Track(1)), before);
}

} // namespace
