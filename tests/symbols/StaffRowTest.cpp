// The staff row and what every page row shares: when it is shown, the head
// width its key needs, its resize handle and resizes, its note hit tests, its
// drawing and its records.

#include "symbols/StaffRow.h"
#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "model/SongOptions.h"
#include "model/TimeGrid.h"
#include "platform/gdi/DcState.h"

#include "tests/support/Records.h"
#include "tests/support/RowHost.h"
#include "tests/support/TestScene.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using nvtest::CTestLines;
using nvtest::CTestPageRecords;
using nvtest::CTestRowHost;
using nvtest::CTestSystem;
using nvtest::Log;

class StaffRow : public ::testing::Test {
protected:
    // Four measures of 4/4 at 96 ticks per quarter.
    void SetUp() override {
        melody = &nvtest::AddTrack(song);
        melodyIndex = song.GetTrackCount() - 1;
        // This call also gives the grid its four measures, so it has to run before anything asks
        // for a bar.
        SetKey(0);
        host.noteColour = melody->Settings().GetNoteColor();
        host.rowSeen = &row;
        row.SetHost(&host);
        row.SetPageRect({100, 200, 700, 300});
        row.SetSystem(&system);
        row.SetLine(&lines, 0);
        SetScoreType(3);
    }

    void SetScoreType(int type) {
        // The options are copied out, changed in one field and set back whole, so what an earlier
        // step put into the others survives.
        SongOptions options = song.GetOptions();
        options.scoreType = type;
        song.SetOptions(options);
    }

    // The song's key from its start, shown as written.
    void SetKey(int key) {
        // The key goes in at tick 0 before the grid reloads meter and key from the song and
        // recounts its bars. The head width test calls this repeatedly on the same song and counts
        // on the latest key being the one in force.
        CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
        grid.InsertKeySignatureAt(0, key, 0);
        grid.LoadMeterKeyFromSong();
        grid.UpdateMeasureCount(0, 4);
        SongOptions options = song.GetOptions();
        options.transposedDisplay = false;
        song.SetOptions(options);
    }

    // A note on at the tick with its staff head drawn in the rectangle in the
    // page view; returns its event index.
    int AddNote(int tick, const platform::Rect& drawn) {
        // The index belongs to the event list as it stands after this insertion. The tests add
        // notes in rising tick order, so an index returned earlier still names its own event.
        const int index = midi::InsertNoteInto(melody->GetEvents(), tick, nvtest::NoteOnEvent(0, 60, 90, 96));
        host.drawn.Record(CDrawnNotes::Kind::kStaff, melodyIndex, index,
                          melody->GetEvents()[static_cast<std::size_t>(index)], drawn);
        return index;
    }

    CMusicScore song;
    // Declaration order matters from here down: the scene is built from the song and the host from
    // the scene. The row comes last and is therefore destroyed first, while the host, system and
    // lines whose addresses it was given still exist.
    nvtest::CTestScene scene{&song};
    CTestRowHost host{scene};
    CTestSystem system;
    CTestLines lines;
    midi::CMidiTrack* melody = nullptr;
    int melodyIndex = -1;
    CStaffRow row;
};

// These are layout units. The height of 100 is the base that GetExtraHeight is measured from in
// the resize test, and the margin of 30 is scaled by the page zoom wherever a handle or a resize
// uses it.
TEST_F(StaffRow, IsARowOfAHundredUnitsWithItsMiddleLineThirtyAboveTheBottom) {
    EXPECT_EQ(row.GetKind(), kSymbolStaffRow);
    EXPECT_EQ(row.GetPageRole(), kOnPage);
    EXPECT_EQ(row.GetPlacement(), kNoRow);
    EXPECT_EQ(row.GetHeight(), 100);
    EXPECT_EQ(row.GetBaseLineMargin(), 30);
    EXPECT_EQ(row.SizeLimits().minWidth, 10);
    EXPECT_EQ(row.GetRowKind(), kStaffRows);
    EXPECT_EQ(row.IsResizable(), 1);
}

TEST_F(StaffRow, ShownByItsDisplayModeTheScoreTypeAndBlankRows) {
    const struct {
        bool accompaniment;
        std::int32_t mode;
        int scoreType;
        bool blankBars;
        bool hideBlankRows;
        bool shown;
        // The mode expected once IsShown has been asked. It differs from the given mode for an
        // accompaniment track, where the user's choice is replaced by kNeverShown instead of being
        // merely overruled.
        std::int32_t modeAfter;
    } cases[] = {
        // An accompaniment track's staff is never shown, whatever the user chose.
        {true, CRgnSelCtrl::kAlwaysShown, 3, false, false, false, CRgnSelCtrl::kNeverShown},
        {true, CRgnSelCtrl::kShownAutomatically, 1, false, false, false, CRgnSelCtrl::kNeverShown},
        // A mode the user chose holds against the score type and blank bars.
        {false, CRgnSelCtrl::kAlwaysShown, 0, true, true, true, CRgnSelCtrl::kAlwaysShown},
        {false, CRgnSelCtrl::kNeverShown, 3, false, false, false, CRgnSelCtrl::kNeverShown},
        {false, 3, 0, true, true, true, 3},
        // Automatic: hidden in numbered notation alone ...
        {false, CRgnSelCtrl::kShownAutomatically, 0, false, false, false, CRgnSelCtrl::kShownAutomatically},
        // ... and for blank bars only while blank rows are hidden.
        {false, CRgnSelCtrl::kShownAutomatically, 1, true, true, false, CRgnSelCtrl::kShownAutomatically},
        {false, CRgnSelCtrl::kShownAutomatically, 1, true, false, true, CRgnSelCtrl::kShownAutomatically},
        {false, CRgnSelCtrl::kShownAutomatically, 2, false, true, true, CRgnSelCtrl::kShownAutomatically},
        {false, CRgnSelCtrl::kShownAutomatically, 3, false, false, true, CRgnSelCtrl::kShownAutomatically},
    };
    for (const auto& c : cases) {
        // Track kind, score type, page records and mode are all set again for every case, because
        // they live in the shared fixture and the mode may have been changed by the case before.
        melody->Accompaniment().SetKind(c.accompaniment ? 1 : -1);
        SetScoreType(c.scoreType);
        CPageRecordsDoor(song).SetRecords(std::make_unique<CTestPageRecords>(c.hideBlankRows));
        row.SetDisplayMode(c.mode);
        EXPECT_EQ(row.IsShown(c.blankBars), c.shown) << c.accompaniment << " mode " << c.mode << " type " << c.scoreType
                                                     << " blank " << c.blankBars << " hide " << c.hideBlankRows;
        EXPECT_EQ(row.GetDisplayMode(), c.modeAfter);
    }
}

// The system's head grows to fit the key and does not shrink. Seven sharps need 88, so a head of
// 40 becomes 88 but one of 90 stays; no accidentals need 35, so 40 stays 40. Sharps and flats of
// equal number take the same room, as 2 and -2 both give 49. A width of 0 means the system has no
// head, and no key gives it one.
TEST_F(StaffRow, HeadWidthFollowsTheKeyOfTheFirstBar) {
    const struct {
        int key;
        int width; // the system's head width before
        int result;
    } cases[] = {
        {0, 1, 35},  {1, 1, 45},  {-2, 1, 49}, {3, 1, 55},  {-4, 1, 64}, {5, 1, 72}, {6, 1, 81}, {-7, 1, 88},
        {7, 40, 88}, {0, 40, 40}, {2, 40, 49}, {0, 90, 90}, {7, 90, 90}, {3, 0, 0},  {-7, 0, 0},
    };
    for (const auto& c : cases) {
        SetKey(c.key);
        system.keyWidth = c.width;
        EXPECT_EQ(row.UpdateKeySigWidth(system), c.result) << "key " << c.key << " width " << c.width;
        // The result is both returned and stored in the system, so the two are compared with the
        // same number.
        EXPECT_EQ(system.keyWidth, c.result) << "key " << c.key << " width " << c.width;
    }
    // More than seven accidentals take the width of one.
    EXPECT_EQ(CStaffRow::KeySigWidthFor(9), 45);
    EXPECT_EQ(CStaffRow::KeySigWidthFor(-9), 45);
    EXPECT_EQ(CStaffRow::KeySigWidthFor(1), 45);
}

TEST_F(StaffRow, HeadWidthWithoutATrackIsFiftyAndLeavesTheSystem) {
    // The song holds a single track, so index 5 names none. The fallback of 50 is returned without
    // being stored, and a head width of 0 wins over the fallback, as the last check shows.
    row.SetTrackIndex(5);
    system.keyWidth = 1;
    EXPECT_EQ(row.UpdateKeySigWidth(system), 50);
    EXPECT_EQ(system.keyWidth, 1);
    system.keyWidth = 0;
    EXPECT_EQ(row.UpdateKeySigWidth(system), 0) << "a system without a head stays without";
}

// The handle's top is the row's bottom less 30 times the zoom: 300 - 30 = 270 at zoom 1, 300 - 60
// = 240 at zoom 2. It is 8 pixels high, so 277 hits and 278 misses. Sideways it keeps clear of the
// row's ends: 106 hits, while 105 and 694 miss.
TEST_F(StaffRow, BottomHandleLiesUnderTheMiddleLineAtThePageZoom) {
    const struct {
        float zoom;
        int x;
        int y;
        int hit;
    } cases[] = {
        {1.0f, 400, 270, kHitBottom}, {1.0f, 400, 277, kHitBottom}, {1.0f, 400, 278, kHitNone},
        {1.0f, 400, 269, kHitNone},   {1.0f, 106, 272, kHitBottom}, {1.0f, 105, 272, kHitNone},
        {1.0f, 694, 272, kHitNone},   {2.0f, 400, 240, kHitBottom}, {2.0f, 400, 270, kHitNone},
    };
    for (const auto& c : cases) {
        host.zoom = c.zoom;
        EXPECT_EQ(row.HitTest(QPoint(c.x, c.y), row.GetBounds(scene, nullptr)), c.hit)
            << c.zoom << " " << c.x << "," << c.y;
    }
}

TEST_F(StaffRow, ResizedTwiceKeepsTheSecondHeightInLayoutUnits) {
    host.zoom = 2.0f;
    // Made current first, so that the later check proves a resize takes that state away.
    row.SetCurrentRow(1);
    // The editor hands the bottom less the zoomed middle-line margin.
    row.SetBounds(scene, 0, 200, 0, 440 - 60, nullptr);
    EXPECT_EQ(row.GetBounds(scene, nullptr).bottom, 440);
    EXPECT_EQ(row.GetHeight(), 120);
    EXPECT_EQ(row.IsCurrentRow(), 0);
    // Now 300 + 60 - 200 = 160 pixels, or 80 units. The extra height is 80 - 100 = -20, counted
    // from the base height and not from the 120 of the first resize, so repeated resizes do not
    // add up.
    row.SetBounds(scene, 0, 200, 0, 360 - 60, nullptr);
    EXPECT_EQ(row.GetHeight(), 80);
    EXPECT_EQ(row.GetExtraHeight(), -20);
    EXPECT_EQ(row.GetBounds(scene, nullptr).top, 200);
    EXPECT_EQ(row.GetBounds(scene, nullptr).left, 100) << "the sides stay";

    // The copy starts as a plain new row, so its height, system and line index can have come from
    // CopyLayout alone. It points at the same system object, which it does not own.
    CStaffRow copy;
    copy.CopyLayout(row);
    EXPECT_EQ(copy.GetHeight(), 80) << "a layout copy takes the height";
    EXPECT_EQ(copy.GetRowSystem(), &system);
    EXPECT_EQ(copy.GetLineIndex(), 0);
}

// The handle begins 2 pixels right of the row's edge at 700 and ends 3 short of the page's right
// edge. Vertically it spans 15 pixels either way from the middle line, 270 - 15 to 270 + 15.
TEST_F(StaffRow, SideHandleStandsRightOfTheRowAroundTheMiddleLine) {
    const platform::Rect side = row.GetSideHandleRect();
    EXPECT_EQ(side.left, 702);
    EXPECT_EQ(side.right, host.page.right - 3);
    EXPECT_EQ(side.top, 255);
    EXPECT_EQ(side.bottom, 285);
}

TEST_F(StaffRow, NoteHitsStartAtTheRowsFirstBar) {
    const int first = AddNote(0, {300, 240, 312, 258});
    const int inRow = AddNote(800, {300, 240, 312, 258});
    // Starting at -2 shows that the call wrote its results, since a miss reports -1.
    int track = -2;
    int event = -2;
    EXPECT_TRUE(row.HitTestNote(305, 250, track, event));
    EXPECT_EQ(track, 0);
    EXPECT_EQ(event, first);
    row.SetLine(&lines, 1);
    EXPECT_TRUE(row.HitTestNote(305, 250, track, event));
    EXPECT_EQ(event, inRow) << "bar 2 on: the earlier note is not searched";
    EXPECT_FALSE(row.HitTestNote(305, 290, track, event));
    EXPECT_EQ(event, -1);
}

TEST_F(StaffRow, NoteHitsSkipStaleTripletIndicesAndAccompaniment) {
    // A quarter note, then an eighth-note triplet whose notes an edit removed
    // without the groups being found again.
    SongOptions options = song.GetOptions();
    // Has to be on before AnalyzeTracks runs below, or the analysis has no triplet groups to leave
    // stale.
    options.findTriplets = true;
    song.SetOptions(options);
    midi::CMidiTrack& tuplets = nvtest::AddTrack(song);
    tuplets.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    for (int tick : {96, 128, 160})
        tuplets.InsertNote(tick, nvtest::NoteOnEvent(0, 62, 100, 32));
    CSongBuilder(song).SetVisibleTracks({1});
    CSongBuilder(song).MeasureInfo().AnalyzeTracks(0, 0);
    // Without a group here the rest of the test would pass while proving nothing about stale
    // indices.
    ASSERT_FALSE(tuplets.Analysis().GetTripletGroups().GetGroups().empty());
    const int note = tuplets.Events().FindEventIndex(0, 0);
    ASSERT_GE(note, 0);
    // Everything after the quarter note goes, while the groups still hold indices of the removed
    // events, now past the end of the list. The hit test has to check an index against the list
    // before using it.
    tuplets.GetEvents().erase(tuplets.GetEvents().begin() + note + 1, tuplets.GetEvents().end());
    host.drawn.Record(CDrawnNotes::Kind::kStaff, 1, note, tuplets.GetEvents()[static_cast<std::size_t>(note)],
                      {300, 240, 312, 258});
    row.SetTrackIndex(1);
    int track = -2;
    int event = -2;
    EXPECT_TRUE(row.HitTestNote(305, 250, track, event));
    EXPECT_EQ(event, note);

    tuplets.Accompaniment().SetKind(1);
    EXPECT_FALSE(row.HitTestNote(305, 250, track, event));
    EXPECT_EQ(event, -1);
    // An index past the last track misses without touching any events, and the track is still
    // reported as the row's own index.
    row.SetTrackIndex(3);
    EXPECT_FALSE(row.HitTestNote(305, 250, track, event));
    EXPECT_EQ(track, 3);
}

TEST_F(StaffRow, DrawsItsLinesHeadMeterBarsAndSymbolsInOrder) {
    melody->Settings().SetTrackClef(0);
    row.SetCurrentRow(1);
    const int barsStart =
        MeasureBeatStepToX(song.GetMeasureInfo(), 0, 0, 0, &system, kScrollViewOriginX, scene.GetXScale());
    gdi::CDcState dc;
    row.DrawRow(dc);
    const Log expected{"ruler 170 of the row", "staff start clef 0 bar 0 at 105,270",
                       "staff meter 4/4 at " + std::to_string(barsStart - system.meterWidth) +
                           ",270 size 22 in the note colour",
                       "staff bars of the row"};
    // The whole log is compared, so an extra, absent or reordered call to the host fails the test.
    EXPECT_EQ(host.log, expected);
    // The current row's fill, then five staff lines 8 pixels apart around y 270.
    std::vector<int> lineYs;
    for (const gdi::DrawCommand& command : dc.Commands()) {
        if (command.kind == gdi::DrawCommand::Kind::Line)
            lineYs.push_back(command.pos.y());
    }
    // The spacing runs outward from the middle line: 270 - 16, 270 - 8, 270, 270 + 8 and 270 + 16.
    EXPECT_EQ(lineYs, (std::vector<int>{254, 262, 270, 278, 286}));
}

// The number of lines depends on the track's clef value: 0 and 3 give five, 4 gives one, and 5 and
// -1 give none.
TEST_F(StaffRow, OneLineForThePercussionKindAndNoneForOthers) {
    const struct {
        int kind;
        std::size_t lines;
    } cases[] = {{0, 5}, {3, 5}, {4, 1}, {5, 0}, {-1, 0}};
    for (const auto& c : cases) {
        melody->Settings().SetTrackClef(c.kind);
        // A new context in each pass, because commands pile up in it and the counts would
        // otherwise add together.
        gdi::CDcState dc;
        row.DrawRow(dc);
        std::size_t count = 0;
        for (const gdi::DrawCommand& command : dc.Commands())
            count += command.kind == gdi::DrawCommand::Kind::Line ? 1 : 0;
        EXPECT_EQ(count, c.lines) << "kind " << c.kind;
    }
}

TEST_F(StaffRow, LaterLinesAndRowsWithoutATrackDrawNoMeter) {
    row.SetLine(&lines, 1);
    gdi::CDcState dc;
    row.DrawRow(dc);
    EXPECT_EQ(host.log, (Log{"staff start clef 0 bar 2 at 105,270", "staff bars of the row"}));
    // The host keeps appending to its log, so it must be emptied before an empty log can show that
    // a row without a track draws nothing through the host.
    host.log.clear();
    row.SetTrackIndex(4);
    row.DrawRow(dc);
    EXPECT_TRUE(host.log.empty());
}

// The band takes the row's height, 200 up to but not including 300, and runs from x 0, left of the
// row itself, to 700 + 50 = 750, which is already outside.
TEST_F(StaffRow, BandReachesFromThePageEdgeToFiftyPastTheRow) {
    EXPECT_TRUE(row.HitTestBand(QPoint(0, 250)));
    EXPECT_TRUE(row.HitTestBand(QPoint(749, 250)));
    EXPECT_FALSE(row.HitTestBand(QPoint(750, 250)));
    EXPECT_FALSE(row.HitTestBand(QPoint(400, 300)));
    EXPECT_FALSE(row.HitTestBand(QPoint(400, 199)));
}

TEST_F(StaffRow, RecordsCarryTheFiveSpareWords) {
    // Five different values, one negative and one the largest 32-bit number, so that a swapped,
    // dropped or shortened word shows up.
    row.SetSpareWords({1, -2, 3, 4, 0x7fffffff});
    const midi::FileContext context;
    const int size = row.GetMemorySize(context);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size));
    EXPECT_EQ(row.WriteToMemory(buffer, context), size);

    CStaffRow reader;
    int read = 0;
    const std::unique_ptr<CSymbolBase> copy = reader.ReadFromMemory(buffer, read, context);
    EXPECT_EQ(read, size);
    ASSERT_NE(copy, nullptr);
    const auto* rowCopy = dynamic_cast<const CRgnSelCtrl*>(copy.get());
    ASSERT_NE(rowCopy, nullptr);
    EXPECT_EQ(rowCopy->GetSpareWords(), row.GetSpareWords());

    CStaffRow empty;
    const std::string words = nvtest::FileRecord(row);
    EXPECT_EQ(words.size(), nvtest::FileRecord(empty).size());
    // The words end the file record. The last one, 0x7fffffff, is stored low byte first and so
    // reads ff ff ff 7f.
    EXPECT_EQ(words.substr(words.size() - 4), std::string("\xff\xff\xff\x7f", 4));
    // The qualified call skips virtual dispatch and writes the base part alone. The whole record
    // is longer by exactly 5 * 4 = 20 bytes, so nothing but the spare words follows the base.
    EXPECT_EQ(static_cast<int>(words.size()) - 20, static_cast<int>(nvtest::Written([&](std::ostream& os) {
                                                                        row.CSymbolBase::WriteToFile(os, context);
                                                                    }).size()));
}

// One context is used throughout, so the sizes are running totals: 1 after the input line, still 1
// while previewing, and 3 once playing adds both lines. Playing therefore brings the input line
// back even though the preview flag is still set.
TEST_F(StaffRow, PositionLinesUseTheHostsSettings) {
    host.lines.inputX = 320;
    host.lines.inputWidth = 2;
    host.lines.playX = 330;
    gdi::CDcState dc;
    row.DrawInputPosLine(dc);
    row.DrawPlayLine(dc);
    ASSERT_EQ(dc.Commands().size(), 1u) << "no play line while stopped";
    scene.preview = true;
    row.DrawInputPosLine(dc);
    EXPECT_EQ(dc.Commands().size(), 1u) << "no input line while previewing";
    host.playing = true;
    row.DrawInputPosLine(dc);
    row.DrawPlayLine(dc);
    EXPECT_EQ(dc.Commands().size(), 3u);
}

} // namespace

namespace {

// A song of two bars shown in the row of four: on the page and in print, the
// staff lines end at the song's final bar line, not at the row's end.
TEST_F(StaffRow, LinesEndAtTheFinalBarLine) {
    melody->Settings().SetTrackClef(0);
    // Tick 480 lies in the second bar, which runs from 384 to 767, and so makes the song two bars
    // long within the grid of four.
    melody->InsertNote(4 * 96 + 96, nvtest::NoteOnEvent(0, 60, 90, 96));
    const CMeasureInfo& grid = song.GetMeasureInfo();
    ASSERT_EQ(grid.GetSongMeasureCount(), 2);
    const int finalBar = MeasureToX(grid, 2, &system, kScrollViewOriginX, scene.GetXScale());
    // If the final bar line stood at the row's end, lines that ran on to that end would pass the
    // checks too.
    ASSERT_LT(finalBar, row.GetPageRect().right);
    for (const bool preview : {false, true}) {
        scene.preview = preview;
        gdi::CDcState dc;
        row.DrawRow(dc);
        int staffLines = 0;
        for (const gdi::DrawCommand& command : dc.Commands()) {
            if (command.kind != gdi::DrawCommand::Kind::Line)
                continue;
            ++staffLines;
            EXPECT_GE(command.end.x(), finalBar) << "the lines reach the final bar line";
            // Its thick stroke is 3 wide, 2 right of the bar's x.
            EXPECT_LE(command.end.x(), finalBar + 3) << "and stop at it";
        }
        EXPECT_EQ(staffLines, 5) << (preview ? "in print" : "on the page");
    }
}

} // namespace
