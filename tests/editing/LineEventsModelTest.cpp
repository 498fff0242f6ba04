// The controller lane's values over songs made here: the kinds, the grid a
// stroke is sampled on, the values a stroke gives, the value symbols' place,
// drawing and records, and the commits, each one undo step or none.

#include "editing/LineEventsModel.h"

#include "model/MidiMessage.h"
#include "model/SongBuilder.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"

#include "tests/editing/PianoRollFixture.h"
#include "tests/support/SharedPainter.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nvtest::kRollStep;
using nvtest::kRollTrack;
constexpr int kLaneTop = 0;
constexpr int kLaneBottom = 150; // a value area of 100 pixels, from y 40 to y 140
// The margins of 40 above and 10 below have to match the ones the lane itself uses. A sample at y
// 40 stands for the maximum and one at y 140 for the bottom line.
constexpr int kValueTop = kLaneTop + 40;
constexpr int kValueBottom = kLaneBottom - 10;

struct Controller {
    int tick;
    int number;
    int value;
    int channel = 0;
};

class LineEventsModelTest : public ::testing::Test, protected nvtest::CPianoRollFixture {
protected:
    // The lane asks for a repaint through this callback, and the count stands in for a window.
    // View and client area are set before a test begins, since the mapping between pixels and
    // values needs both.
    LineEventsModelTest() {
        lane.SetView(&scene, [this] { ++repaints; });
        lane.SetClient(kLaneTop, kLaneBottom, kScrollViewOriginX);
    }

    // Notes and controllers put into the channel-0 track as the song's
    // starting state, no undo step left for them; the track's header events
    // (its volume among them) go first, so that only what is given is there.
    void MakeTrack(const std::vector<nvtest::RollNote>& notes, const std::vector<Controller>& controllers) {
        // Events are removed from the front until one is left, which is the track's last.
        // Controllers go in before the notes, and both arrive before a test reads its undo step,
        // so the tests count from there.
        nvtest::EditTrack(document, kRollTrack, [&](midi::CMidiTrack& track) {
            track.AssignChannel(0);
            while (track.GetEventCount() > 1)
                ASSERT_TRUE(track.Events().DeleteEvent(0, 1));
            for (const Controller& c : controllers)
                track.InsertEvent(c.tick, nvtest::ControllerEvent(c.channel, c.number, c.value, c.tick), 1);
        });
        MakeNotes(notes);
    }
    // SetKind chooses what the lane shows and RefreshLane rebuilds the symbols from the track.
    // After MakeTrack the symbols are those of the old content until this has run.
    void ShowKind(int kind) {
        lane.SetKind(kind);
        lane.RefreshLane();
    }
    // "tick:channel:value" of each control change of the number in the track.
    std::vector<std::string> Controllers(int number) {
        std::vector<std::string> found;
        for (const midi::CMidiEvent& event : Track().GetEvents()) {
            // The match is on the kind of message and the controller number, whatever the channel;
            // the channel goes into the text so that tests can tell such events apart.
            if (event.IsLaneEvent(0xB0, number))
                found.push_back(std::to_string(event.GetTick()) + ":" + std::to_string(event.GetChannel()) + ":" +
                                std::to_string(event.AsChannelMessage()->GetData2()));
        }
        return found;
    }
    // A stroke at one height from x `from` to x `to`.
    LanePath Stroke(int from, int to, int y) {
        LanePath path;
        // The samples are indexed by x coordinate, one per pixel from 0. Those outside the stroke
        // lie on the bottom line, which counts as nothing drawn, and 50 spare ones follow the end
        // so that a lookup slightly past it stays inside the vector.
        path.y.assign(static_cast<std::size_t>(to + 50), static_cast<std::int16_t>(kValueBottom));
        for (int x = from; x <= to; ++x)
            path.y[static_cast<std::size_t>(x)] = static_cast<std::int16_t>(y);
        path.rangeStart = from;
        path.rangeEnd = to;
        return path;
    }

    CLineEventsModel lane{{services.Song(), services.SymbolTools(), nvtest::SharedPainter()}};
    int repaints = 0;
};

// Pitch bend is the one kind here with 14-bit values, hence a maximum of 16383 against 127. Kind
// 19 is the last accepted and 20 the first refused; the odd values in the status beforehand show
// that a refusal writes nothing. A minimum equal to the maximum is refused as well, as it would
// leave an empty range of values.
TEST_F(LineEventsModelTest, EachKindNamesItsEventsRangeAndText) {
    struct Case {
        int kind;
        int status;
        int controller;
        bool velocities;
        int maximum;
    };
    const std::array cases = {Case{0, 0x90, 0, true, 127},  Case{1, 0xE0, 0, false, 16383},
                              Case{2, 0xD0, 0, false, 127}, Case{3, 0xB0, 1, false, 127},
                              Case{6, 0xB0, 7, false, 127}, Case{10, 0xB0, 64, false, 127},
                              Case{14, 0xB0, 71, false, 127}, Case{19, 0xB0, 95, false, 127}};
    for (const Case& c : cases) {
        CLineEventsModel::KindStatus status;
        ASSERT_TRUE(lane.KindToStatus(c.kind, status)) << c.kind;
        EXPECT_EQ(status.status, c.status) << c.kind;
        EXPECT_EQ(status.controller, c.controller) << c.kind;
        EXPECT_EQ(status.velocities, c.velocities) << c.kind;
        EXPECT_EQ(lane.GetKind(), c.kind);
        EXPECT_EQ(lane.GetMaximum(), c.maximum) << c.kind;
        EXPECT_EQ(CLineEventsModel::KindTextRow(c.kind), 175 + c.kind);
    }
    CLineEventsModel::KindStatus status{0x12, 34, true};
    EXPECT_FALSE(lane.KindToStatus(20, status));
    EXPECT_EQ(status.status, 0x12) << "an unknown kind leaves the status";
    EXPECT_EQ(CLineEventsModel::KindTextRow(20), -1);
    EXPECT_FALSE(lane.SetMinimum(127, 127));
    EXPECT_TRUE(lane.SetMinimum(3, 127));
    EXPECT_EQ(lane.GetMinimum(), 3);
    EXPECT_EQ(lane.GetPrecision(), 2) << "the lane starts with two points per step";
}

TEST_F(LineEventsModelTest, GridPointsComePrecisionPerStepAndNoneInTheLastStep) {
    // Every 32nd step of the first bar 20 pixels wide in the scroll view.
    CMeasureInfo& grid = CSongBuilder(Song()).MeasureInfo();
    grid.SetLayoutMode(CMeasureInfo::kSplitMode);
    // The inverse of the scroll view's scaling: a layout width that comes out as 20 pixels after
    // zoom and scroll scale, rounded to the nearest integer. The assertion below makes sure that
    // the rounding did hit 20, as the offsets expected later rest on it.
    const int layoutWidth = static_cast<int>(20 / (scene.GetXScale().zoom * grid.GetScrollScale()) + 0.5);
    std::fill(grid.GetMeasure(0).splitWidths.begin(), grid.GetMeasure(0).splitWidths.end(), layoutWidth);
    grid.UpdatePositions();
    const GridXScale scale = scene.GetXScale();
    ASSERT_EQ(SplitWidth(grid, 0, 0, 0, nullptr, kScrollViewOriginX, scale), 20);
    const int x0 = MeasureBeatStepToX(grid, 0, 0, 0, nullptr, kScrollViewOriginX, scale);
    struct Case {
        int precision;
        int from;
        int to;
        std::vector<int> offsets;
    };
    // Points stand a whole number of pixels apart, 20 / 3 = 6, counted anew from the start of each
    // step, so two steps give 0, 6, 12 and 20, 26, 32. A start at offset 5 goes back to the
    // beginning of its step. The step that holds the end gives no points: an end at 45 lies in the
    // third step and leaves two, and an end at 19 lies in the first and leaves none.
    for (const Case& c : {Case{3, x0, x0 + 25, {0, 6, 12}}, Case{3, x0 + 5, x0 + 45, {0, 6, 12, 20, 26, 32}},
                          Case{2, x0, x0 + 19, {}}, Case{1, x0, x0 + 60, {0, 20, 40}},
                          Case{5, x0, x0 + 20, {0, 4, 8, 12, 16}}}) {
        lane.SetPrecision(c.precision);
        std::vector<LaneGridPoint> points;
        EXPECT_EQ(lane.BuildGridPoints(c.from, c.to, points), static_cast<int>(c.offsets.size()));
        std::vector<int> offsets;
        for (const LaneGridPoint& point : points) {
            offsets.push_back(point.x - x0);
            // -1 marks a point without a sample; PickPathValues fills it in later.
            EXPECT_EQ(point.y, -1);
        }
        EXPECT_EQ(offsets, c.offsets) << "precision " << c.precision << " from " << c.from - x0;
    }
}

// A point looks leftwards over the step that ends at it. With points at 0, w, 2w and 3w from x0,
// the second finds the samples at w - 3 and w - 1 and takes the nearer, 80. The one at 2w + 1 is
// past the third point and so belongs to the fourth.
TEST_F(LineEventsModelTest, EachPointTakesTheNearestSampleAtOrLeftOfItInItsStep) {
    lane.SetPrecision(1);
    const int x0 = X(0);
    const int w = X(kRollStep) - x0;
    // The samples are set up to 3 pixels away from a point, so a step has to be wide enough to
    // keep them inside it.
    ASSERT_GT(w, 6);
    LanePath path = Stroke(0, 0, kValueBottom);
    // Stroke sized the samples for a range at 0; they have to reach past the last point here.
    path.y.assign(static_cast<std::size_t>(x0 + 5 * w), static_cast<std::int16_t>(kValueBottom));
    const auto at = [&path](int x, int y) { path.y[static_cast<std::size_t>(x)] = static_cast<std::int16_t>(y); };
    at(x0, 60);            // the first point's own sample
    at(x0 + w - 3, 70);    // left of the second point, inside its step
    at(x0 + w - 1, 80);    // nearer still: this one wins
    at(x0 + 2 * w + 1, 90); // right of the third point: not its sample
    std::vector<LaneGridPoint> points;
    lane.BuildGridPoints(x0, x0 + 4 * w, points);
    ASSERT_EQ(points.size(), 4u);
    lane.PickPathValues(path, points);
    EXPECT_EQ(points[0].y, 60);
    EXPECT_EQ(points[1].y, 80);
    EXPECT_EQ(points[2].y, -1) << "nothing drawn in the step that ends at it";
    EXPECT_EQ(points[3].y, 90);
    // A single point takes nothing.
    std::vector<LaneGridPoint> one{{x0, -1}};
    lane.PickPathValues(path, one);
    EXPECT_EQ(one[0].y, -1);
}

TEST_F(LineEventsModelTest, EveryDrawnPointGivesItsValueAtItsGridTick) {
    // One point per step, each drawn 5 pixels lower than the one before.
    MakeTrack({}, {});
    lane.SetPrecision(1);
    ShowKind(6);
    const int x0 = X(0);
    const int w = X(kRollStep) - x0;
    LanePath path = Stroke(x0, x0, kValueBottom);
    path.y.assign(static_cast<std::size_t>(x0 + 11 * w), static_cast<std::int16_t>(kValueBottom));
    for (int k = 0; k < 10; ++k)
        path.y[static_cast<std::size_t>(x0 + k * w)] = static_cast<std::int16_t>(kValueTop + 5 * k);
    path.rangeStart = x0;
    // The range ends on the eleventh grid line, whose step gives no point, so that exactly the ten
    // drawn ones remain. Point k is 5k pixels below the top: for k = 1 that is 127 x 95 / 100 =
    // 120, the fraction cut off.
    path.rangeEnd = x0 + 10 * w;
    ASSERT_TRUE(lane.PathToValues(path, lane.LaneSymbols()));
    ASSERT_EQ(lane.LaneSymbols().size(), 10u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(lane.LaneSymbols()[static_cast<std::size_t>(k)].GetTick(), k * kRollStep);
        EXPECT_EQ(lane.LaneSymbols()[static_cast<std::size_t>(k)].GetValue(), 127 * (100 - 5 * k) / 100);
    }
}

// A stroke along the bottom line is a way to erase: it removes the two values the first stroke
// left in the range, adds none and still returns true. A path without samples returns false, so a
// caller can tell an erasing stroke from no stroke.
TEST_F(LineEventsModelTest, PitchBendTopLineIsTheMaximumAndTheBottomLineIsNoValue) {
    MakeTrack({}, {});
    ShowKind(1);
    lane.SetPrecision(1);
    LanePath top = Stroke(X(0), X(2 * kRollStep), kValueTop);
    ASSERT_TRUE(lane.PathToValues(top, lane.LaneSymbols()));
    ASSERT_EQ(lane.LaneSymbols().size(), 2u);
    EXPECT_EQ(lane.LaneSymbols()[0].GetValue(), 16383);
    LanePath bottom = Stroke(X(0), X(2 * kRollStep), kValueBottom);
    EXPECT_TRUE(lane.PathToValues(bottom, lane.LaneSymbols()));
    EXPECT_TRUE(lane.LaneSymbols().empty()) << "the stroke's range is cleared and the bottom line gives nothing";
    LanePath empty;
    EXPECT_FALSE(lane.PathToValues(empty, lane.LaneSymbols()));
}

TEST_F(LineEventsModelTest, AValueSymbolStandsOnTheZeroLineAndReadsBackItsValue) {
    MakeTrack({}, {});
    ShowKind(1);
    CLineEventCtrl centre(&lane.Area());
    // 8192 is the middle of 0 to 16383 and falls on y 90, halfway between 40 and 140. A pitch bend
    // value is drawn from that line up or down, while the other kinds, such as 6 below, stand on
    // the bottom of the area.
    centre.SetValue(8192);
    centre.SetTick(kRollStep);
    const platform::Rect bounds = centre.GetBounds(scene, nullptr);
    EXPECT_EQ(bounds.top, bounds.bottom) << "the centre has no height on an even value area";
    EXPECT_EQ(bounds.bottom, (kValueTop + kValueBottom) / 2);
    EXPECT_EQ(lane.GetBaselineY(kLaneTop, kLaneBottom), bounds.bottom);
    EXPECT_EQ(bounds.left, X(kRollStep));
    EXPECT_EQ(bounds.right, X(kRollStep) + CLineEventCtrl::kWidth);
    // Placed by a point, it takes the value and the tick there, clamped.
    centre.SetBounds(scene, X(2 * kRollStep), kValueTop, 0, 0, nullptr);
    EXPECT_EQ(centre.GetValue(), 16383);
    EXPECT_EQ(centre.GetTick(), 2 * kRollStep);
    // The point lies 30 pixels below the value area; the value stops at 0 instead of going
    // negative.
    centre.SetBounds(scene, X(0), kValueBottom + 30, 0, 0, nullptr);
    EXPECT_EQ(centre.GetValue(), 0);
    ShowKind(6);
    EXPECT_EQ(lane.GetBaselineY(kLaneTop, kLaneBottom), kValueBottom);
}

TEST_F(LineEventsModelTest, ASelectedValueDrawsItsHandleAndItsNumber) {
    MakeTrack({}, {});
    ShowKind(1);
    NewSymbolStyle style;
    style.colour = MakeColorRef(10, 20, 30);
    style.lineWidth = 2.0f;
    CLineEventCtrl symbol(&lane.Area(), style);
    // 100 above the centre, so that the number drawn later, 100, can be told from the stored
    // value, 8292.
    symbol.SetValue(8192 + 100);
    const platform::Rect bounds = symbol.GetBounds(scene, nullptr);
    gdi::CDcState dc;
    symbol.DrawInRect(scene, dc, bounds);
    ASSERT_EQ(dc.Commands().size(), 1u) << "unselected: the line alone";
    EXPECT_EQ(dc.Commands()[0].kind, gdi::DrawCommand::Kind::StrokePath);
    EXPECT_EQ(dc.Commands()[0].colour, MakeColorRef(10, 20, 30));
    EXPECT_EQ(dc.Commands()[0].penWidth, 2.0);
    // The commands pile up in the recorder, so they are cleared before each drawing that is
    // examined.
    dc.ClearCommands();
    symbol.SetSelected(1);
    symbol.DrawInRect(scene, dc, bounds);
    bool handle = false;
    QString text;
    for (const gdi::DrawCommand& command : dc.Commands()) {
        handle = handle || (command.kind == gdi::DrawCommand::Kind::StrokePath && command.colour == 0xFF0000u);
        if (command.kind == gdi::DrawCommand::Kind::Text) {
            text = command.text;
            EXPECT_EQ(command.pos, QPoint(bounds.left + 2, bounds.top - 12));
            EXPECT_EQ(command.colour, 0u);
        }
    }
    EXPECT_TRUE(handle);
    EXPECT_EQ(text, QStringLiteral("100")) << "pitch bend reads from the centre";
    symbol.SetValue(8192);
    dc.ClearCommands();
    symbol.DrawInRect(scene, dc, symbol.GetBounds(scene, nullptr));
    EXPECT_EQ(dc.Commands().back().text, QStringLiteral("0"));
}

// A record goes through memory and through a file, and both ways are checked for tool value, line
// width and tick. The width is set as 3.0 and reads back as the integer 3. The value, 77, is
// compared on the clone.
TEST_F(LineEventsModelTest, ValueSymbolRecordsKeepToolValueAndLineWidth) {
    NewSymbolStyle style;
    style.catalogueCode = 4321;
    style.lineWidth = 3.0f;
    CLineEventCtrl symbol(&lane.Area(), style);
    symbol.SetValue(77);
    symbol.SetTick(48);
    EXPECT_EQ(symbol.GetKind(), kSymbolLaneValue);
    const midi::FileContext context;
    // The buffer is made exactly as large as the symbol announces, so the sizes announced, written
    // and read back have to be one and the same. A record field added to one of the three has to
    // be added to the others.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(symbol.GetMemorySize(context)));
    EXPECT_EQ(symbol.WriteToMemory(buffer, context), static_cast<int>(buffer.size()));
    CLineEventCtrl reader;
    int used = 0;
    const std::unique_ptr<CSymbolBase> copy = reader.ReadFromMemory(buffer, used, context);
    EXPECT_EQ(used, static_cast<int>(buffer.size()));
    const auto* read = dynamic_cast<const CLineEventCtrl*>(copy.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetToolValue(), 4321);
    EXPECT_EQ(read->GetLineWidth(), 3);
    EXPECT_EQ(read->GetTick(), 48);
    std::ostringstream os(std::ios::binary);
    symbol.WriteToFile(os, context);
    std::istringstream is(os.str(), std::ios::binary);
    const std::unique_ptr<CLineEventCtrl> fromFile = CLineEventCtrl::ReadFromFile(is, context);
    EXPECT_TRUE(is);
    // A peek that meets the end of the file shows that the reader took as many bytes as the writer
    // put out; a reader that stops short would leave the next record starting at the wrong place.
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof()) << "the record read to its end";
    EXPECT_EQ(fromFile->GetToolValue(), 4321);
    EXPECT_EQ(fromFile->GetLineWidth(), 3);
    EXPECT_EQ(fromFile->GetTick(), 48);
    const std::unique_ptr<CSymbolBase> clone = symbol.Clone();
    EXPECT_EQ(static_cast<const CLineEventCtrl&>(*clone).GetValue(), 77);
}

// The stroke from step 2 to step 5 gives values at steps 2, 3 and 4, ticks 24, 36 and 48, since
// the step holding its end gives none. With the controller already at tick 0 that makes four.
TEST_F(LineEventsModelTest, AControllerStrokeBecomesEventsAtGridTicksOnTheTracksChannel) {
    MakeTrack({{0, 60, 100}}, {{0, 7, 50}});
    lane.SetPrecision(1);
    ShowKind(6);
    ASSERT_EQ(lane.LaneSymbols().size(), 1u);
    const int before = UndoStep();
    // New values take the symbol tool's colour and code.
    services.SymbolTools().SetDefaultSymbolColor(MakeColorRef(0, 128, 255));
    services.SymbolTools().SetCurrentSymbolCode(1234);
    LanePath path = Stroke(X(2 * kRollStep), X(5 * kRollStep), kValueTop);
    // Works on a copy of the symbols, so that the drawn values can be examined while the lane's
    // own list and the track stay as they were until the commit.
    CLineEventsModel::Symbols drawn = lane.LaneSymbols();
    ASSERT_TRUE(lane.PathToValues(path, drawn));
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[1].GetEventIndex(), -1) << "a drawn value stands for no event yet";
    EXPECT_EQ(drawn[1].GetColor(), MakeColorRef(0, 128, 255));
    EXPECT_EQ(drawn[1].GetToolValue(), 1234);
    EXPECT_TRUE(lane.CommitPath(path));
    EXPECT_EQ(UndoStep(), before + 1);
    EXPECT_EQ(Controllers(7), (std::vector<std::string>{"0:0:50", "24:0:127", "36:0:127", "48:0:127"}));
    EXPECT_EQ(lane.LaneSymbols().size(), 4u) << "the lane is rebuilt from the track";
    // After the commit the symbols come from the track, and their index now points at a real event
    // instead of being -1.
    EXPECT_GE(lane.LaneSymbols()[1].GetEventIndex(), 0);
    // The commit uses up the path: no samples remain and the range is empty, so the same stroke
    // cannot be written twice.
    EXPECT_TRUE(path.y.empty());
    EXPECT_EQ(path.rangeStart, path.rangeEnd);
    EXPECT_EQ(Notes().size(), 1u);
    EXPECT_TRUE(document.StepThroughHistory(false));
    EXPECT_EQ(Controllers(7), (std::vector<std::string>{"0:0:50"}));
}

// The stroke is one pixel wide and stays inside one step, so the grid has no points for it.
// Although drawn at the top, it writes no 127; it takes away the value at tick 12 that its range
// covers and leaves the one at 120.
TEST_F(LineEventsModelTest, AStrokeOverLessThanTwoPointsClearsItsRangeAsOneStep) {
    MakeTrack({}, {{kRollStep, 7, 50}, {10 * kRollStep, 7, 60}});
    lane.SetPrecision(1);
    ShowKind(6);
    const int before = UndoStep();
    LanePath path = Stroke(X(kRollStep), X(kRollStep) + 1, kValueTop);
    EXPECT_TRUE(lane.CommitPath(path));
    EXPECT_EQ(UndoStep(), before + 1);
    EXPECT_EQ(Controllers(7), (std::vector<std::string>{"120:0:60"}));
}

// The lane shows events of channels 3 and 0 together, and a commit has to write back each one's
// own channel. The new values at 96 and 108 take channel 0, the one MakeTrack assigned to the
// track.
TEST_F(LineEventsModelTest, AControllerOfAnotherChannelKeepsItsChannel) {
    MakeTrack({}, {{0, 1, 40, 3}, {4 * kRollStep, 1, 90, 0}});
    lane.SetPrecision(1);
    ShowKind(3);
    ASSERT_EQ(lane.LaneSymbols().size(), 2u) << "every channel's events show";
    LanePath path = Stroke(X(8 * kRollStep), X(10 * kRollStep), kValueTop);
    EXPECT_TRUE(lane.CommitPath(path));
    EXPECT_EQ(Controllers(1), (std::vector<std::string>{"0:3:40", "48:0:90", "96:0:127", "108:0:127"}));
}

// With kind 0 a commit ignores strokes and takes the selected symbols' values as velocities of
// their notes, which is why the path can be empty. In the texts of the notes the velocity is the
// fourth field: 90 becomes 33, while tick, pitch and length stay.
TEST_F(LineEventsModelTest, AVelocityDragIsOneStepAndKeepsTheNotes) {
    MakeTrack({{0, 60, 100}, {96, 62, 90}, {192, 64, 80}}, {});
    ShowKind(0);
    ASSERT_EQ(lane.LaneSymbols().size(), 3u);
    CLineEventCtrl& second = lane.LaneSymbols()[1];
    second.SetSelectedWithNote(1, &Track(), true, Song().Selection());
    second.SetValue(33);
    const int before = UndoStep();
    LanePath path;
    EXPECT_TRUE(lane.CommitPath(path));
    EXPECT_EQ(UndoStep(), before + 1);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"0:60:96:100:", "96:62:96:33:", "192:64:96:80:"}));
    // Fetched from the lane again, not through `second`: the commit rebuilds the symbols, and a
    // reference taken before it may no longer be valid. The new symbol is selected because its
    // note still is in the song's selection.
    EXPECT_EQ(lane.LaneSymbols()[1].GetValue(), 33);
    EXPECT_EQ(lane.LaneSymbols()[1].GetSelected(), 1) << "the note stays selected";
    // Nothing selected: nothing to write.
    lane.LaneSymbols()[1].SetSelectedWithNote(0, &Track(), true, Song().Selection());
    EXPECT_FALSE(lane.CommitVelocities());
    EXPECT_EQ(UndoStep(), before + 1);
}

// Index 0 is a real event, as -1 is what stands for none; a test for a nonzero index would pass
// over this note. MakeTrack has removed the header events, which is what lets the note come first.
TEST_F(LineEventsModelTest, TheFirstEventsVelocityCanBeSelected) {
    MakeTrack({{0, 60, 100}}, {});
    ShowKind(0);
    ASSERT_EQ(lane.LaneSymbols().size(), 1u);
    ASSERT_EQ(lane.LaneSymbols()[0].GetEventIndex(), 0);
    lane.LaneSymbols()[0].SetSelectedWithNote(1, &Track(), true, Song().Selection());
    EXPECT_TRUE(Song().Selection().IsSelected(*midi::NoteOnOf(Track().GetEvents()[0])));
}

// Clearing kind 0 would mean deleting the notes, so it is refused without an undo step. Clearing
// kind 3 takes controller 1 off channels 3 and 0 alike and leaves controller 7. A second clear
// finds nothing and must not add a step that undoes nothing.
TEST_F(LineEventsModelTest, ClearingVelocitiesRecordsNothingAndClearingAControllerIsUndone) {
    MakeTrack({{0, 60, 100}}, {{0, 1, 40, 3}, {kRollStep, 1, 50}, {2 * kRollStep, 7, 60}});
    const int before = UndoStep();
    EXPECT_FALSE(lane.CommitClear(0));
    EXPECT_EQ(UndoStep(), before);
    EXPECT_EQ(Notes().size(), 1u);
    EXPECT_TRUE(lane.CommitClear(3));
    EXPECT_EQ(UndoStep(), before + 1);
    EXPECT_TRUE(Controllers(1).empty());
    EXPECT_EQ(Controllers(7).size(), 1u);
    EXPECT_TRUE(lane.LaneSymbols().empty());
    EXPECT_FALSE(lane.CommitClear(3)) << "nothing left to clear";
    EXPECT_EQ(UndoStep(), before + 1);
    EXPECT_TRUE(document.StepThroughHistory(false));
    EXPECT_EQ(Controllers(1), (std::vector<std::string>{"0:3:40", "12:0:50"}));
}

// Three deletes share one range object. The range is emptied by a refused delete too, so it is set
// anew each time. Ticks 48 to 96 lie between the values at 12 and 120 and hold none, hence no
// step; ticks 0 to 48 hold the one at 12.
TEST_F(LineEventsModelTest, ARangeDeleteRecordsAStepOnlyWhenTheTrackChanged) {
    MakeTrack({{0, 60, 100}}, {{kRollStep, 7, 50}, {10 * kRollStep, 7, 60}});
    ShowKind(0);
    const int before = UndoStep();
    LanePath range;
    range.rangeStart = X(0);
    range.rangeEnd = X(4 * kRollStep);
    EXPECT_FALSE(lane.CommitRangeDelete(range));
    EXPECT_EQ(UndoStep(), before);
    EXPECT_EQ(Notes().size(), 1u);
    EXPECT_EQ(range.rangeStart, range.rangeEnd);
    ShowKind(6);
    range.rangeStart = X(4 * kRollStep);
    range.rangeEnd = X(8 * kRollStep);
    EXPECT_FALSE(lane.CommitRangeDelete(range)) << "no value in the range";
    EXPECT_EQ(UndoStep(), before);
    range.rangeStart = X(0);
    range.rangeEnd = X(4 * kRollStep);
    EXPECT_TRUE(lane.CommitRangeDelete(range));
    EXPECT_EQ(UndoStep(), before + 1);
    EXPECT_EQ(Controllers(7), (std::vector<std::string>{"120:0:60"}));
}

TEST_F(LineEventsModelTest, TheUndoSnapshotBeforeACommitIsUnchanged) {
    MakeTrack({}, {{kRollStep, 7, 50}});
    lane.SetPrecision(1);
    ShowKind(6);
    // Kept across the commit on purpose: the undo history goes on holding this track while the
    // song moves on to an edited copy. An edit in place would change what an undo brings back.
    const midi::CMidiTrack* kept = &Track();
    const std::string before = nvtest::Describe(*kept);
    LanePath path = Stroke(X(2 * kRollStep), X(4 * kRollStep), kValueTop);
    ASSERT_TRUE(lane.CommitPath(path));
    EXPECT_NE(&Track(), kept) << "the edit wrote into a copy";
    EXPECT_EQ(nvtest::Describe(*kept), before);
    EXPECT_TRUE(document.StepThroughHistory(false));
    EXPECT_EQ(nvtest::Describe(Track()), before);
}

TEST_F(LineEventsModelTest, EveryRebuildRepaintsTheLane) {
    MakeTrack({}, {{kRollStep, 7, 50}});
    const int before = repaints;
    ShowKind(6);
    EXPECT_EQ(repaints, before + 1);
    // A range of ticks removes its symbols, both ends included.
    EXPECT_EQ(CLineEventsModel::RemoveSymbolsInRange(0, kRollStep, lane.LaneSymbols()), 1);
    EXPECT_EQ(CLineEventsModel::FindSymbolSlot(5, lane.LaneSymbols()), 0);
}

} // namespace
