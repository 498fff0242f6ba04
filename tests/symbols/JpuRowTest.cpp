// The numbered-notation row: when it is shown, its resize band and resizes, its
// chord layers and note hit tests, and what it draws and hands to the program.

#include "model/ChordLayerSpacing.h"
#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NotationLayout.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "model/SongOptions.h"
#include "model/SongPageRecords.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "symbols/JpuRow.h"
#include "symbols/ScoreRowHost.h"

#include "tests/support/RowHost.h"
#include "tests/support/TestScene.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using nvtest::CTestLines;
using nvtest::CTestPageRecords;
using nvtest::CTestRowHost;
using nvtest::CTestSystem;
using nvtest::Log;

// A symbol that notes the rows it is drawn in.
class CDrawnSymbol final : public nvtest::CTestSymbol {
public:
    // Start and end tick are set to the same value, so the symbol covers a single tick and a row
    // takes or skips it by that tick alone. The log is borrowed and touched only in Draw, so it
    // has to live as long as something may still draw the symbol.
    CDrawnSymbol(const CSymbolScene& scene, int id, int tick, int placement, Log& log)
        : CTestSymbol(id, kSymbolLabel, tick), m_log(log) {
        SetEndTick(tick);
        SetPlacement(scene, placement);
    }
    // Adds one line for each call, so the log keeps the drawing order. The ending "in a row"
    // appears when the caller passed a row pointer, which tells drawing through a row from drawing
    // a symbol by itself.
    void Draw(const CSymbolScene&, gdi::CDcState&, const CSymbolRow* row) override {
        m_log.push_back("symbol " + std::to_string(Id()) + (row != nullptr ? " in a row" : ""));
    }

private:
    Log& m_log;
};

// Builds a song with a melody track and a numbered row that spans x 100 to 700 and y 200 to 300.
// With the 30-pixel margin under the base line, that line lies at y 270 at zoom 1, the number
// behind many positions expected below.
class JpuRow : public ::testing::Test {
protected:
    // Four measures of 4/4 at 96 ticks per quarter: 384 ticks each.
    void SetUp() override {
        melody = &nvtest::AddTrack(song);
        // The new track is the last one, so its index is read straight after it is added.
        // Drawn-note records name their track by this index.
        melodyIndex = song.GetTrackCount() - 1;
        CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
        // Meter and key are loaded before the measures are counted, an order that a test must
        // repeat after it changes a signature. The two assertions that follow keep a test body
        // from running on a grid other than the 384-tick one its tick values rely on.
        grid.LoadMeterKeyFromSong();
        grid.UpdateMeasureCount(0, 4);
        ASSERT_GE(grid.GetMeasureCount(), 4);
        ASSERT_EQ(grid.GetMeasure(1).nTicks, 384);
        // The expected log lines speak of "the note colour" and "the row", so the host is given
        // both before a test draws.
        host.noteColour = melody->Settings().GetNoteColor();
        host.rowSeen = &row;
        row.SetPageRect({100, 200, 700, 300});
        row.SetHost(&host);
        row.SetSystem(&system);
        row.SetLine(&lines, 0);
        // Under type 3 the first row shows key and meter; under type 0 it does not. Tests that
        // need another type set it themselves.
        SetScoreType(3);
    }

    // Works on a copy of the options and stores it back whole, so options that a test set before,
    // such as the triplet search, stay as they were.
    void SetScoreType(int type) {
        SongOptions options = song.GetOptions();
        options.scoreType = type;
        song.SetOptions(options);
    }

    // A note on at the tick, drawn in the rectangle in the page view; returns
    // its event index.
    int AddNote(int tick, int length, const platform::Rect& drawn) {
        // The drawn rectangle is recorded under the index that the insertion returned. Tests that
        // add several notes therefore add them in tick order, so that an index already recorded
        // still names its note.
        const int index = midi::InsertNoteInto(melody->GetEvents(), tick, nvtest::NoteOnEvent(0, 60, 90, length));
        host.drawn.Record(CDrawnNotes::Kind::kNumbered, melodyIndex, index,
                          melody->GetEvents()[static_cast<std::size_t>(index)], drawn);
        return index;
    }

    // The drawing commands are copied out before the local device context goes away. The host's
    // log is not cleared here, so a test that draws more than once clears it between calls or gets
    // the earlier lines too.
    Log DrawRow() {
        gdi::CDcState dc;
        row.DrawRow(dc);
        commands = dc.Commands();
        return host.log;
    }

    CMusicScore song;
    // The order of the fields matters: the scene keeps the song's address and the host is built
    // from the scene, and members are constructed in the order in which they are declared.
    nvtest::CTestScene scene{&song};
    CTestRowHost host{scene};
    CTestSystem system;
    CTestLines lines;
    // Points into the song, which owns the track; the fixture must not delete it.
    midi::CMidiTrack* melody = nullptr;
    int melodyIndex = -1;
    CJpuRow row;
    std::vector<gdi::DrawCommand> commands;
};

// A new row has no placement of its own (kNoRow) although its row kind is kNumberedRows, so code
// that sorts rows has to ask for the row kind.
TEST_F(JpuRow, IsARowOfSixtyPixelsWithItsBaseLineThirtyAboveTheBottom) {
    EXPECT_EQ(row.GetKind(), kSymbolNumberedRow);
    EXPECT_EQ(row.GetPageRole(), kOnPage);
    EXPECT_EQ(row.GetPlacement(), kNoRow);
    EXPECT_EQ(row.GetHeight(), 60);
    EXPECT_EQ(row.GetBaseLineMargin(), 30);
    EXPECT_EQ(row.SizeLimits().minWidth, 10);
    EXPECT_EQ(row.GetRowKind(), kNumberedRows);
}

TEST_F(JpuRow, BarsComeFromItsLineOfTheLayout) {
    const struct {
        const CLayoutLines* lines;
        int line;
        int first;
        int count;
        int end;
    } cases[] = {{&lines, 1, 2, 2, 4}, {&lines, 2, 0, -1, -1}, {&lines, -1, 0, -1, -1}, {nullptr, 0, 0, -1, -1}};
    for (const auto& c : cases) {
        row.SetLine(c.lines, c.line);
        EXPECT_EQ(row.GetFirstBar(), c.first) << c.line;
        EXPECT_EQ(row.GetBarCount(), c.count) << c.line;
        EXPECT_EQ(row.GetEndBar(), c.end) << c.line;
    }
}

TEST_F(JpuRow, ShownByItsDisplayModeTheScoreTypeAndBlankRows) {
    const struct {
        bool accompaniment;
        std::int32_t mode;
        int scoreType;
        bool blankBars;
        bool hideBlankRows;
        bool shown;
        std::int32_t modeAfter;
    } cases[] = {
        {true, CRgnSelCtrl::kNeverShown, 1, true, true, true, CRgnSelCtrl::kAlwaysShown},
        {false, CRgnSelCtrl::kAlwaysShown, 1, true, true, true, CRgnSelCtrl::kAlwaysShown},
        {false, CRgnSelCtrl::kNeverShown, 3, false, false, false, CRgnSelCtrl::kNeverShown},
        {false, 3, 1, false, false, true, 3},
        {false, CRgnSelCtrl::kShownAutomatically, 1, false, false, false, CRgnSelCtrl::kShownAutomatically},
        {false, CRgnSelCtrl::kShownAutomatically, 0, true, true, false, CRgnSelCtrl::kShownAutomatically},
        {false, CRgnSelCtrl::kShownAutomatically, 3, true, false, true, CRgnSelCtrl::kShownAutomatically},
        {false, CRgnSelCtrl::kShownAutomatically, 3, false, true, true, CRgnSelCtrl::kShownAutomatically},
    };
    // An accompaniment track shows the row even when its mode says never. Otherwise the always and
    // never modes decide alone, and mode 3 shows the row too. In the automatic mode the score type
    // comes first: types 0 and 1 hide the row, while type 3 shows it in the two cases where blank
    // bars and the hide option do not meet.
    for (const auto& c : cases) {
        // Set to 1 or -1 in every round, because the first case would otherwise leave the track an
        // accompaniment for the rest.
        melody->Accompaniment().SetKind(c.accompaniment ? 1 : -1);
        SetScoreType(c.scoreType);
        CPageRecordsDoor(song).SetRecords(std::make_unique<CTestPageRecords>(c.hideBlankRows));
        row.SetDisplayMode(c.mode);
        EXPECT_EQ(row.IsShown(c.blankBars), c.shown) << c.mode << " type " << c.scoreType << " blank "
                                                     << c.blankBars << " hide " << c.hideBlankRows;
        // Read after IsShown, since the mode can differ from the one set above: on an
        // accompaniment track kNeverShown has become kAlwaysShown.
        EXPECT_EQ(row.GetDisplayMode(), c.modeAfter);
    }
}

// The band takes y 270 to 277 and x 106 to 693. The lower and right limits are exclusive: 278
// misses, and so does 694, which is 700 minus 6.
TEST_F(JpuRow, ResizeBandLiesUpToEightPixelsBelowTheBaseLineAndSixInFromTheSides) {
    const struct {
        float zoom;
        int x;
        int y;
        int hit;
    } cases[] = {
        {1.0f, 106, 277, kHitBottom}, // 7 below the base line at 270, 6 in from the left
        {1.0f, 100, 277, kHitNone},   // at the very left edge
        {1.0f, 693, 270, kHitBottom},
        {1.0f, 694, 270, kHitNone},
        {1.0f, 400, 278, kHitNone},
        {1.0f, 400, 269, kHitNone},
        {2.0f, 400, 245, kHitBottom}, // the margin counts at the page zoom
        {2.0f, 400, 275, kHitNone},
    };
    for (const auto& c : cases) {
        // The zoom must be set before the bounds are asked for and the point is tested. At zoom 2
        // the margin of 30 becomes 60, which puts the base line at 240: y 245 lies 5 below it and
        // hits, y 275 lies 35 below and misses.
        host.zoom = c.zoom;
        EXPECT_EQ(row.HitTest(QPoint(c.x, c.y), row.GetBounds(scene, nullptr)), c.hit)
            << c.zoom << " " << c.x << "," << c.y;
    }
}

TEST_F(JpuRow, EachResizeKeepsThePreviousTotalAsTheBaseHeight) {
    row.SetPageRect({100, 100, 700, 160});
    row.SetCurrentRow(1);
    // The dragged bottom of 190 is the new base line, so the rectangle ends at 190 + 30 = 220 and
    // is 120 high. The old total of 60 becomes the base height and the other 60 the extra height.
    // The zeros given for the sides leave 100 and 700 alone, and the row stops being the current
    // one.
    row.SetBounds(scene, 0, 100, 0, 190, nullptr);
    EXPECT_EQ(row.GetPageRect(), (platform::Rect{100, 100, 700, 220})) << "the base line goes where the bottom was";
    EXPECT_EQ(row.GetBaseHeight(), 60);
    EXPECT_EQ(row.GetExtraHeight(), 60);
    EXPECT_EQ(row.GetHeight(), 120);
    EXPECT_EQ(row.IsCurrentRow(), 0);

    // At zoom 1.5 the margin is 45, so a bottom of 250 gives 295, and 295 - 90 makes 205 pixels.
    // The extra height is what exceeds the former total: 137 - 120 = 17.
    host.zoom = 1.5f;
    row.SetBounds(scene, 0, 90, 0, 250, nullptr);
    EXPECT_EQ(row.GetPageRect(), (platform::Rect{100, 90, 700, 295}));
    EXPECT_EQ(row.GetBaseHeight(), 120) << "the first resize's total";
    // The 205 pixels dragged at zoom 1.5 are kept as 137 layout units.
    EXPECT_EQ(row.GetExtraHeight(), 17);
    EXPECT_EQ(row.GetHeight(), 137);
}

TEST_F(JpuRow, ChordLayersAreDigitBandsOneChordStepApart) {
    // Digits 18 high with 0.2 of it above and below: a step of 25.2 from the
    // base line at 270, in a chord of seven notes without octave dots.
    ASSERT_EQ(melody->FontMeasures().noteHeight, 18) << "a track not measured yet";
    for (int key : {60, 62, 64, 65, 67, 69, 71})
        melody->InsertNote(0, nvtest::NoteOnEvent(0, key, 100, 96));
    CSongBuilder(song).SetVisibleTracks({0});
    CSongBuilder(song).MeasureInfo().AnalyzeTracks(0, 0);
    const midi::AnalysisNote& chord = melody->GetNotationStructure().at(0).beats.at(0).entries.at(0);
    // The entry's own note is not among its members, so seven keys at one tick give six members
    // and the layers 0 to 6.
    ASSERT_EQ(chord.members.size(), 6u);
    const midi::NumberedGlyphInk ink{2.0f, 16.0f, 3.0f};
    // The bottom stays at 300, so the base line is still 270, but the row now reaches up to y 100.
    // Layer 6 lies between 100.8 and 118.8 and would be above the fixture's row.
    row.SetPageRect({100, 100, 700, 300});
    const struct {
        int y;
        int layer;
    } cases[] = {{260, 0}, {253, 0}, {270, -1}, {252, -1}, {248, -1}, {240, 1}, {110, 6}, {95, -1}, {280, -1}};
    // Layer 0 lies between 252 and 270, with both of these edges outside it. Layer 1 starts one
    // step higher and covers 226.8 to 244.8, so y 240 hits it while y 248 falls into the gap.
    // Below the base line or above the top layer the answer is -1.
    for (const auto& c : cases)
        EXPECT_EQ(row.GetLayerAtY(c.y, chord, ink), c.layer) << c.y;

    // The space above is a share of the digit height, so the step grows to 18 x (1 + 1 + 0.2) =
    // 39.6. Layer 1 then covers 212.4 to 230.4.
    host.layout.chordNoteSpaceAbove = 1.0f;
    EXPECT_EQ(row.GetLayerAtY(240, chord, ink), -1) << "a step of 39.6 leaves y 240 between the bands";
    EXPECT_EQ(row.GetLayerAtY(220, chord, ink), 1);
}

TEST_F(JpuRow, NoteHitsLookAtTripletNotesFirstThenTheRowsNotes) {
    // A quarter note, then an eighth-note triplet on the second beat, all drawn
    // in the same place, on the second track.
    SongOptions options = song.GetOptions();
    // The option has to be on before the tracks are analysed, because the triplet groups read
    // below come from that analysis.
    options.findTriplets = true;
    song.SetOptions(options);
    midi::CMidiTrack& tuplets = nvtest::AddTrack(song);
    tuplets.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    for (int tick : {96, 128, 160})
        tuplets.InsertNote(tick, nvtest::NoteOnEvent(0, 62, 100, 32));
    CSongBuilder(song).SetVisibleTracks({1});
    CSongBuilder(song).MeasureInfo().AnalyzeTracks(0, 0);
    const platform::Rect drawn{300, 240, 312, 258};
    for (int i = 0; i < tuplets.GetEventCount(); ++i)
        host.drawn.Record(CDrawnNotes::Kind::kNumbered, 1, i, tuplets.GetEvents()[static_cast<std::size_t>(i)], drawn);
    // The first note the groups list.
    int tripletNote = -1;
    // Asks the groups themselves which note they list first instead of assuming it is the one at
    // tick 96. Empty slots are passed over.
    for (const TripletGroup& group : tuplets.Analysis().GetTripletGroups().GetGroups()) {
        for (const std::vector<TripletSlotNote>& notes : group.slotNotes) {
            if (tripletNote < 0 && !notes.empty())
                tripletNote = notes.front().event;
        }
    }
    // Without this the check would prove little: if the triplet note were also the first event, a
    // plain search through the events would find it as well.
    ASSERT_GT(tripletNote, tuplets.Events().FindEventIndex(0, 0)) << "a triplet note after the quarter note";

    row.SetTrackIndex(1);
    // Both outputs start at -2, a value the hit test does not give back here, so a result of -1
    // shows that it was written.
    int track = -2;
    int event = -2;
    EXPECT_TRUE(row.HitTestNote(305, 250, track, event));
    EXPECT_EQ(track, 1);
    EXPECT_EQ(event, tripletNote);
    EXPECT_FALSE(row.HitTestNote(305, 260, track, event));
    EXPECT_EQ(event, -1);
}

TEST_F(JpuRow, NoteHitsStartAtTheRowsFirstBar) {
    // Both notes share one rectangle, so only the tick where the search begins can decide between
    // them. Tick 800 lies in bar 2, which starts at 768.
    AddNote(0, 96, {300, 240, 312, 258});
    const int inRow = AddNote(800, 96, {300, 240, 312, 258});
    int track = -2;
    int event = -2;
    EXPECT_TRUE(row.HitTestNote(305, 250, track, event));
    EXPECT_EQ(event, 0) << "the first note drawn there";
    row.SetLine(&lines, 1);
    EXPECT_TRUE(row.HitTestNote(305, 250, track, event));
    EXPECT_EQ(event, inRow) << "bar 2 on: the earlier note is not searched";
}

TEST_F(JpuRow, NoNoteHitsOnAnAccompanimentTrackOrWithoutATrack) {
    AddNote(0, 96, {300, 240, 312, 258});
    const struct {
        int trackIndex;
        bool accompaniment;
        int trackOut;
    } cases[] = {{0, true, 0}, {-1, false, -1}, {5, false, 5}};
    for (const auto& c : cases) {
        // The track index is handed back even when nothing is hit, also when it is -1 or names no
        // track of the song. Callers must go by the return value or by the event index of -1.
        row.SetTrackIndex(c.trackIndex);
        melody->Accompaniment().SetKind(c.accompaniment ? 1 : -1);
        int track = -2;
        int event = -2;
        EXPECT_FALSE(row.HitTestNote(305, 250, track, event)) << c.trackIndex;
        EXPECT_EQ(track, c.trackOut);
        EXPECT_EQ(event, -1);
    }
}

TEST_F(JpuRow, NoteSearchThatFailsFindsNothing) {
    AddNote(0, 96, {300, 240, 312, 258});
    // Without measures the row's first bar has no tick.
    CSongBuilder(song).MeasureInfo().RemoveAllMeasures();
    int track = -2;
    int event = -2;
    EXPECT_FALSE(row.HitTestNote(305, 250, track, event));
    // The track is still reported, although the same point hits this note as long as the measures
    // exist.
    EXPECT_EQ(track, 0);
    EXPECT_EQ(event, -1);
}

TEST_F(JpuRow, DrawsTheSymbolsOfNumberedRowsInItsBars) {
    Log drawn;
    const struct {
        int tick;
        int placement;
    } symbols[] = {{0, kNumberedRows}, {800, kNumberedRows}, {900, kStaffRows}, {1200, kNumberedRows},
                   {1600, kNumberedRows}};
    // Symbol 0 ends before the row's bars, symbol 2 stands in them but is placed in staff rows,
    // and symbol 4 starts after tick 1535. That leaves 1 and 3.
    for (int id = 0; id < 5; ++id)
        melody->InsertSymbol(std::make_unique<CDrawnSymbol>(scene, id, symbols[id].tick, symbols[id].placement, drawn));
    row.SetLine(&lines, 1); // bars 2 and 3: ticks 768 to 1535
    gdi::CDcState dc;
    row.Draw(scene, dc, &row);
    EXPECT_EQ(drawn, (Log{"symbol 1 in a row", "symbol 3 in a row"}));
    EXPECT_EQ(row.GetDrawnSymbols(), (std::vector<int>{1, 3}));
}

TEST_F(JpuRow, CurrentRowIsFilledWithItsRulerAndBaseLineThenTheSongStartAndTheBars) {
    row.SetCurrentRow(1);
    const Log log = DrawRow();
    EXPECT_EQ(log, (Log{"ruler 170 of the row", "key 0 at 105,255 size 18 in the note colour",
                        "meter 4/4 at 110,249 size 20 in the note colour", "bars of the row"}));
    // Commands to the device context and calls to the host are recorded apart. The test therefore
    // fixes the order within each list, fill before base line and key before meter before bars,
    // but not the order between the two.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, gdi::DrawCommand::Kind::FillRect);
    EXPECT_EQ(commands[0].pos, QPoint(100, 200));
    EXPECT_EQ(commands[0].colour, MakeColorRef(212, 212, 225));
    EXPECT_EQ(commands[1].kind, gdi::DrawCommand::Kind::Line);
    EXPECT_EQ(commands[1].pos, QPoint(100, 270));
    EXPECT_EQ(commands[1].end, QPoint(700, 270));
    EXPECT_EQ(commands[1].colour, MakeColorRef(183, 189, 193));
    // The number of measures in the song goes to the host along with the bars, as the limit for
    // drawing.
    EXPECT_EQ(host.lastMeasure, song.GetMeasureInfo().GetSongMeasureCount());
}

TEST_F(JpuRow, CurrentRowMarksOnlyWhileEditingThePage) {
    const struct {
        const char* when;
        bool current;
        bool preview;
        bool freePlacement;
        bool playing;
    } cases[] = {{"not current", false, false, false, false},
                 {"previewing", true, true, false, false},
                 {"placing freely", true, false, true, false},
                 {"playing", true, false, false, true}};
    // A song of three measures, so that a preview still draws the first row.
    AddNote(800, 96, {});
    ASSERT_GT(song.GetMeasureInfo().GetSongMeasureCount(), 2);
    // The first case has no current row and the others each break one condition for the marks, so
    // one flag at a time is tested. All four are set in every round, so that nothing carries over.
    for (const auto& c : cases) {
        row.SetCurrentRow(c.current ? 1 : 0);
        scene.preview = c.preview;
        host.freePlacement = c.freePlacement;
        host.playing = c.playing;
        host.log.clear();
        const Log log = DrawRow();
        EXPECT_TRUE(commands.empty()) << c.when;
        ASSERT_FALSE(log.empty()) << c.when;
        // The search at position 0 only matches a log line that begins with "key". It shows that
        // no ruler line came before it.
        EXPECT_EQ(log.front().rfind("key", 0), 0u) << c.when;
        EXPECT_EQ(log.back(), "bars of the row") << c.when;
    }
}

TEST_F(JpuRow, SongStartShowsTheTrackKeyAndTheFirstFullMeter) {
    // A pickup measure of 1/4 before 3/4, in D major, on a track transposed a tone up.
    CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
    grid.InsertTimeSignatureAt(0, 1, 4);
    grid.InsertTimeSignatureAt(96, 3, 4);
    grid.InsertKeySignatureAt(0, 2, 0);
    // The signatures were changed after SetUp, so the grid is loaded and counted again. The pickup
    // runs from tick 0 to 96, and the first full measure starts there.
    grid.LoadMeterKeyFromSong();
    grid.UpdateMeasureCount(0, 4);
    ASSERT_TRUE(grid.HasPickupMeasure());
    melody->GetTranspose().SetInterval(2);
    const int transposed = melody->GetTranspose().TransposeKey(2);
    // If transposing gave 2 again, the log could not show which of the two keys was drawn.
    ASSERT_NE(transposed, 2);

    const Log log = DrawRow();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "key " + std::to_string(transposed) + " at 105,255 size 18 in the note colour");
    EXPECT_EQ(log[1].substr(0, 9), "meter 3/4");

    SongOptions options = song.GetOptions();
    // With the option off the row draws the written key, 2, although the track is still
    // transposed.
    options.transposedDisplay = false;
    song.SetOptions(options);
    host.log.clear();
    EXPECT_EQ(DrawRow().front().substr(0, 6), "key 2 ");
}

TEST_F(JpuRow, SongStartOnlyInTheFirstRowOfScoresThatShowStaves) {
    const struct {
        const char* when;
        int scoreType;
        int line;
        int keyWidth;
        int meterWidth;
        Log log;
    } cases[] = {
        {"numbered notation alone", 0, 0, 36, 30, {"bars of the row"}},
        {"a later row", 3, 1, 36, 30, {"bars of the row"}},
        {"no key area", 2, 0, 0, 30, {"meter 4/4 at 110,249 size 20 in the note colour", "bars of the row"}},
        {"no meter area", 2, 0, 36, 0, {"key 0 at 105,255 size 18 in the note colour", "bars of the row"}},
    };
    for (const auto& c : cases) {
        SetScoreType(c.scoreType);
        row.SetLine(&lines, c.line);
        // A width of 0 leaves out that part alone. The meter stays at x 110 when the key is gone,
        // so the two positions do not depend on each other.
        system.keyWidth = c.keyWidth;
        system.meterWidth = c.meterWidth;
        host.log.clear();
        EXPECT_EQ(DrawRow(), c.log) << c.when;
    }
}

TEST_F(JpuRow, PreviewDrawsNothingFromTheSongsEndOn) {
    AddNote(0, 96, {});
    const int measures = song.GetMeasureInfo().GetSongMeasureCount();
    ASSERT_LE(measures, 2);
    scene.preview = true;
    // The row is made current to show that its fill and ruler are left out too. The host still
    // receives the song's measure count.
    row.SetCurrentRow(1);
    row.SetLine(&lines, 1); // bar 2, past the song's one measure
    EXPECT_TRUE(DrawRow().empty());
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(host.lastMeasure, measures);
}

TEST_F(JpuRow, WithoutTheTrackOnlyTheBackgroundAndNoBars) {
    row.SetCurrentRow(1);
    // The song has no track 1. The fill and the base line need no track and are drawn, whereas
    // key, meter and bars are not.
    row.SetTrackIndex(1);
    EXPECT_EQ(DrawRow(), (Log{"ruler 170 of the row"}));
    EXPECT_EQ(commands.size(), 2u);
}

TEST_F(JpuRow, TailRectLiesRightOfTheRowAroundItsBaseLine) {
    host.page = {0, 0, 760, 1100};
    // The area starts 2 pixels right of the row, ends 3 before the page edge at 760, and reaches
    // from 25 above the base line at 270 to 5 below it.
    EXPECT_EQ(row.GetTailRect(), (platform::Rect{702, 245, 757, 275}));
}

TEST_F(JpuRow, CopyLayoutTakesTheOtherRowsPlaceAndHeight) {
    CJpuRow other;
    other.SetSystem(&system);
    other.SetLine(&lines, 1);
    other.SetDisplayMode(CRgnSelCtrl::kNeverShown);
    other.SetTrackIndex(3);
    other.SetPageRect({0, 0, 600, 60});
    other.SetHost(&host);
    other.SetBounds(scene, 0, 0, 0, 100, nullptr);
    // Must follow SetBounds, which clears the current-row flag. The dragged bottom of 100 plus the
    // margin of 30 gives the height of 130 expected of the copy.
    other.SetCurrentRow(1);
    CJpuRow copy;
    EXPECT_EQ(copy.CopyLayout(other), 1);
    EXPECT_EQ(copy.GetRowSystem(), &system);
    EXPECT_EQ(copy.GetFirstBar(), 2);
    EXPECT_EQ(copy.GetDisplayMode(), CRgnSelCtrl::kNeverShown);
    EXPECT_EQ(copy.GetTrackIndex(), 3);
    EXPECT_EQ(copy.IsCurrentRow(), 1);
    EXPECT_EQ(copy.GetHeight(), 130);
    EXPECT_EQ(copy.GetPageRect(), platform::Rect{}) << "the page rectangle is not part of the layout";
}

TEST_F(JpuRow, PropertiesGoToTheHostsDialogAndAreRefusedWithoutOne) {
    // A result of 0 differs from the 1 returned without a program, so the test can tell that the
    // dialog's own answer is passed on.
    host.dialogResult = 0;
    EXPECT_EQ(row.EditProperties(scene, nullptr, 1), 0);
    EXPECT_EQ(host.log, (Log{"dialog of the row"}));
    CEmptyRowHost noProgram(scene);
    row.SetHost(&noProgram);
    EXPECT_EQ(row.EditProperties(scene, nullptr, 1), 1);
}

} // namespace
