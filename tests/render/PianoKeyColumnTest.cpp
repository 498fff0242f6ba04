// The piano roll's key column: where keys and lanes lie, which key a point
// meets, the zoom's bounds, what is drawn, and the key listeners across
// threads.

#include "render/PianoKeyColumn.h"

#include "platform/gdi/DcState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kClientWidth = 800;

class PianoKeyColumnTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(column.SetLayout(0, 127, CPianoKeyColumn::kPressColour, kClientWidth)); }

    const CPianoKey& Key(int key) const { return column.KeyAtIndex(key); }

    CPianoKeyColumn column;
};

TEST_F(PianoKeyColumnTest, KeysAndLanesLieWhereTheOctavesPutThem) {
    EXPECT_EQ(column.WhiteKeyCount(), 75);
    EXPECT_EQ(column.KeyboardLength(), 1125);
    ASSERT_EQ(column.KeyCount(), 128);
    EXPECT_DOUBLE_EQ(Key(0).Start(), 1125.0);
    EXPECT_DOUBLE_EQ(Key(60).Start(), 600.0);
    EXPECT_EQ(column.GetKeyLaneRect(60), (platform::Rect{100, 591, kClientWidth, 600}));
    // Each octave is 28 units of 3.75 pixels.
    EXPECT_DOUBLE_EQ(Key(72).Start(), 600.0 - 28 * 3.75);
    // The top G closes the range with its lane a unit above its start.
    EXPECT_EQ(column.GetKeyLaneRect(127).bottom, static_cast<int>(Key(127).Start() - 3.75));
    EXPECT_EQ(column.GetKeyLaneRect(128), platform::Rect{});
}

TEST_F(PianoKeyColumnTest, LanesFollowEachOtherUpTheColumn) {
    // Each lane is cut to whole pixels on its own, so neighbours meet within a
    // pixel: up to the G at the top, each starts where the one below ends.
    for (int key = 1; key < 127; ++key) {
        const platform::Rect lane = column.GetKeyLaneRect(key);
        EXPECT_LE(std::abs(lane.bottom - column.GetKeyLaneRect(key - 1).top), 1) << "key " << key;
        EXPECT_GE(lane.bottom - lane.top, 8) << "key " << key;
    }
    // Every y of the roll names a key: one whose lane holds it, the lower key
    // where two do, and where cutting left a seam between two lanes the one
    // under it.
    int seams = 0;
    for (int y = column.GetKeyLaneRect(126).top; y < 1125; ++y) {
        const int key = column.KeyAtY(y, -1);
        ASSERT_GE(key, 0) << "y " << y;
        const platform::Rect lane = column.GetKeyLaneRect(key);
        if (lane.top == y + 1) {
            ++seams;
            continue;
        }
        EXPECT_TRUE(lane.top <= y && y < lane.bottom) << "y " << y;
        if (key > 0) {
            const platform::Rect below = column.GetKeyLaneRect(key - 1);
            EXPECT_FALSE(below.top <= y && y < below.bottom) << "y " << y;
        }
    }
    EXPECT_GT(seams, 0) << "the column at height 15 has seams to cover";
    EXPECT_EQ(column.KeyAtY(1036, -1), 9) << "the seam over the lowest A";
}

TEST_F(PianoKeyColumnTest, ALaneHoldsItsTopRowButNotItsBottomRow) {
    // The C sharp's lane ends at y 591, where C's starts.
    EXPECT_EQ(column.GetKeyLaneRect(61).bottom, 591);
    EXPECT_EQ(column.KeyAtY(590, -1), 61);
    EXPECT_EQ(column.KeyAtY(591, -1), 60);
    EXPECT_EQ(column.KeyAtY(599, -1), 60);
    EXPECT_EQ(column.KeyAtY(column.GetKeyLaneRect(61).top, -1), 61);
    // Below the lowest lane and above the highest the caller's key comes back.
    EXPECT_EQ(column.KeyAtY(1125, 60), 60);
    EXPECT_EQ(column.KeyAtY(-1, 42), 42);
}

TEST_F(PianoKeyColumnTest, APointNamesTheKeyOrLaneUnderItAndAMissTheTopKey) {
    EXPECT_EQ(column.KeyIndexAt(QPoint(90, 595)),
              60); // the white key's wide part
    EXPECT_EQ(column.KeyIndexAt(QPoint(30, 586)),
              61);                                      // the black key over C's notch
    EXPECT_EQ(column.KeyIndexAt(QPoint(400, 595)), 60); // C's lane
    EXPECT_EQ(column.KeyIndexAt(QPoint(4000, -4000)), 127);
}

TEST_F(PianoKeyColumnTest, ScrollingMovesKeysAndLanesUp) {
    column.SetScrollPosition(450);
    EXPECT_EQ(column.GetKeyLaneRect(60), (platform::Rect{100, 141, kClientWidth, 150}));
    EXPECT_EQ(column.KeyAtY(145, -1), 60);
    // A rebuild keeps the scroll position.
    column.BuildKeyColumn();
    EXPECT_EQ(column.GetKeyLaneRect(60).top, 141);
}

TEST_F(PianoKeyColumnTest, OnlyARangeOfWhiteKeysUpTo127IsTaken) {
    struct Case {
        int low;
        int high;
        bool taken;
    };
    for (const Case& c : {Case{1, 127, false}, Case{0, 128, false}, Case{60, 60, false}, Case{-12, 60, false},
                          Case{72, 60, false}, Case{0, 127, true}, Case{48, 72, true}}) {
        CPianoKeyColumn fresh;
        ASSERT_TRUE(fresh.SetLayout(0, 127, CPianoKeyColumn::kPressColour, kClientWidth));
        EXPECT_EQ(fresh.SetKeyRange(c.low, c.high), c.taken) << c.low << ".." << c.high;
        const int expectedCount = c.taken ? c.high - c.low + 1 : 128;
        EXPECT_EQ(fresh.KeyCount(), expectedCount) << c.low << ".." << c.high;
    }
    CPianoKeyColumn unbuilt;
    EXPECT_FALSE(unbuilt.SetLayout(1, 127, CPianoKeyColumn::kPressColour, kClientWidth));
    EXPECT_EQ(unbuilt.KeyCount(), 0);
}

TEST_F(PianoKeyColumnTest, ARangeFromAnEToAnFEndsInFullKeys) {
    ASSERT_TRUE(column.SetKeyRange(52, 65));
    EXPECT_EQ(column.WhiteKeyCount(), 9);
    EXPECT_NE(dynamic_cast<const CWhiteKeyFull*>(&column.KeyAtIndex(0)), nullptr);
    EXPECT_NE(dynamic_cast<const CWhiteKeyFull*>(&column.KeyAtIndex(column.KeyCount() - 1)), nullptr);
    // A full key's lane is two units high from its start: 135 - 7.5, cut.
    EXPECT_EQ(column.KeyboardLength(), 135);
    EXPECT_EQ(column.GetKeyLaneRect(52), (platform::Rect{100, 127, kClientWidth, 135}));
}

TEST_F(PianoKeyColumnTest, TheWhiteKeyHeightStaysWithinItsBounds) {
    struct Case {
        int asked;
        int held;
    };
    for (const Case& c : {Case{16, 16}, Case{7, 8}, Case{0, 8}, Case{-5, 8}, Case{41, 40}, Case{1000, 40}}) {
        EXPECT_EQ(column.SetWhiteKeyHeight(c.asked), c.held) << c.asked;
        column.SetLayout(0, 127, CPianoKeyColumn::kPressColour, kClientWidth);
        EXPECT_EQ(column.KeyboardLength(), c.held * 75);
        // Even at the bounds every key has a lane of its own.
        EXPECT_LT(column.GetKeyLaneRect(126).top, column.GetKeyLaneRect(126).bottom);
    }
    column.SetWhiteKeyHeight(CPianoKeyColumn::kDefaultWhiteKeyHeight);
    for (int i = 0; i < 3; ++i)
        column.SetWhiteKeyHeight(column.WhiteKeyHeight() + 1);
    column.SetLayout(0, 127, CPianoKeyColumn::kPressColour, kClientWidth);
    EXPECT_EQ(column.WhiteKeyHeight(), 18);
    EXPECT_EQ(column.KeyboardLength(), 1125 + 3 * 75);
}

const gdi::DrawCommand* FindCommand(const gdi::CDcState& dc, gdi::DrawCommand::Kind kind, QPoint pos) {
    for (const gdi::DrawCommand& command : dc.Commands()) {
        if (command.kind == kind && command.pos == pos)
            return &command;
    }
    return nullptr;
}

TEST_F(PianoKeyColumnTest, KeysDrawTheirShapesAndTheCsTheirOctave) {
    gdi::CDcState dc;
    column.DrawKeys(dc);
    const gdi::DrawCommand* label = FindCommand(dc, gdi::DrawCommand::Kind::Text, QPoint(70, 589));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "C5");
    int labels = 0;
    int polygons = 0;
    for (const gdi::DrawCommand& command : dc.Commands()) {
        labels += command.kind == gdi::DrawCommand::Kind::Text ? 1 : 0;
        polygons += command.kind == gdi::DrawCommand::Kind::FillPolygon ? 1 : 0;
    }
    EXPECT_EQ(labels, 11); // C0 .. C10
    EXPECT_EQ(polygons, 128);
    const gdi::DrawCommand* black = FindCommand(dc, gdi::DrawCommand::Kind::FillPolygon, QPoint(0, 581));
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->colour, 0x000000u);
    EXPECT_EQ(black->end, QPoint(56, 588));
}

TEST_F(PianoKeyColumnTest, LanesFillInTheirShapesColours) {
    gdi::CDcState dc;
    column.DrawLanes(dc);
    struct Case {
        int key;
        std::uint32_t colour;
        int shorter;
    };
    for (const Case& c : {Case{60, 0xABA8A3, 1}, Case{65, 0xE5DED5, 1}, Case{61, 0xDBD4CB, 0}, Case{62, 0xF2F0E1, 0},
                          Case{67, 0xF2F0E1, 0}}) {
        const platform::Rect lane = column.GetKeyLaneRect(c.key);
        const gdi::DrawCommand* fill = FindCommand(dc, gdi::DrawCommand::Kind::FillRect, QPoint(lane.left, lane.top));
        ASSERT_NE(fill, nullptr) << c.key;
        EXPECT_EQ(fill->colour, c.colour) << c.key;
        EXPECT_EQ(fill->end, QPoint(lane.right - 1, lane.bottom - 1 - c.shorter)) << c.key;
    }
    // E and B lanes are left to the background.
    const platform::Rect e = column.GetKeyLaneRect(64);
    EXPECT_EQ(FindCommand(dc, gdi::DrawCommand::Kind::FillRect, QPoint(e.left, e.top)), nullptr);
}

// Records what it is told, in order.
class CRecordingListener final : public CPianoKeyListener {
public:
    void OnKeyDown(const CPianoKeyColumn&, int key) override { events.push_back(key); }
    void OnKeyUp(const CPianoKeyColumn&, int key) override { events.push_back(-key); }
    std::vector<int> events;
};

TEST_F(PianoKeyColumnTest, PressedKeysDrawInThePressColourAndTellTheListeners) {
    CRecordingListener listener;
    column.AddKeyListener(&listener);
    EXPECT_FALSE(column.PressKey(60).isEmpty());
    EXPECT_TRUE(column.KeyAtIndex(60).IsPressed());
    gdi::CDcState dc;
    column.KeyAtIndex(60).DrawKey(dc);
    ASSERT_FALSE(dc.Commands().empty());
    EXPECT_EQ(dc.Commands().front().colour, CPianoKeyColumn::kPressColour);
    column.ReleaseKey(60);
    EXPECT_TRUE(column.PressKey(128).isEmpty());
    column.PressKey(61);
    EXPECT_FALSE(column.ResetKeys().isEmpty());
    EXPECT_FALSE(column.KeyAtIndex(61).IsPressed());
    EXPECT_EQ(listener.events, (std::vector<int>{60, -60, 61}));
    column.RemoveKeyListener(&listener);
}

TEST(PianoKeyListenersTest, EveryEntryOfARemovedListenerGoes) {
    CPianoKeyColumn column;
    CRecordingListener twice;
    CRecordingListener other;
    column.AddKeyListener(&twice);
    column.AddKeyListener(&other);
    column.AddKeyListener(&twice);
    column.NotifyKeyDown(5);
    EXPECT_EQ(twice.events, (std::vector<int>{5, 5}));
    column.RemoveKeyListener(&twice);
    column.NotifyKeyUp(5);
    EXPECT_EQ(twice.events.size(), 2u);
    EXPECT_EQ(other.events, (std::vector<int>{5, -5}));
}

// Counts from whichever thread tells it.
class CCountingListener final : public CPianoKeyListener {
public:
    void OnKeyDown(const CPianoKeyColumn&, int) override { ++downs; }
    void OnKeyUp(const CPianoKeyColumn&, int) override { ++ups; }
    std::atomic<int> downs{0};
    std::atomic<int> ups{0};
};

TEST(PianoKeyListenersTest, ListenersComeAndGoWhileKeysAreTold) {
    CPianoKeyColumn column;
    CCountingListener staying;
    column.AddKeyListener(&staying);
    constexpr int kRounds = 2000;
    std::thread churn([&column] {
        CCountingListener passing;
        for (int i = 0; i < kRounds; ++i) {
            column.AddKeyListener(&passing);
            column.RemoveKeyListener(&passing);
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        column.NotifyKeyDown(60);
        column.NotifyKeyUp(60);
    }
    churn.join();
    EXPECT_EQ(staying.downs.load(), kRounds);
    EXPECT_EQ(staying.ups.load(), kRounds);
}

} // namespace
