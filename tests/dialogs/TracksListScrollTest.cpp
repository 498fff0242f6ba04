// The scrolling arithmetic of the tracks list: rows stacked with gaps, the
// offset kept inside the content, the scroll bar, the wheel and dragging.
#include "dialogs/TracksListScroll.h"

#include <gtest/gtest.h>

namespace {

using Action = CTracksListScroll::BarAction;

// These sizes give a pitch of 30, so n rows make a content height of 30 * n + 6.
constexpr int kGap = 3;
constexpr int kRowHeight = 27;
constexpr int kRowWidth = 240;
// A row and the gap below it.
constexpr int kPitch = kGap + kRowHeight;

// A list of `rows` rows whose page is `page` pixels high.
CTracksListScroll MakeList(int rows, int page) {
    // Rows go in before OnSize, so the page height is applied to the finished list. The width of
    // 300 leaves room beside the 246 that the rows and their gaps take.
    CTracksListScroll list(kGap);
    for (int i = 0; i < rows; ++i)
        list.AddRow(kRowWidth, kRowHeight);
    list.OnSize(300, page);
    return list;
}

TEST(TracksListScroll, RowsStackWithGapsAboveBetweenAndBelow) {
    CTracksListScroll list = MakeList(3, 400);
    // The tops are 3, 33 and 63. The last row ends at 90 and two gaps follow it, its own and the
    // closing one, which makes the content 96 high.
    EXPECT_EQ(list.RowTops(), (std::vector<int>{kGap, kGap + kPitch, kGap + 2 * kPitch}));
    EXPECT_EQ(list.ContentHeight(), kGap + 3 * kPitch + kGap);
    EXPECT_EQ(list.WidestRow(), kRowWidth + 2 * kGap);
    EXPECT_EQ(list.Bar().maximum, 400) << "the range is at least the page";
    EXPECT_EQ(list.Bar().page, 400);
}

TEST(TracksListScroll, ContentThatFitsKeepsOffsetZeroWhateverScrolls) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*act)(CTracksListScroll&);
    };
    const Case cases[] = {
        {"line down", [](CTracksListScroll& l) { l.OnBarAction(Action::kLineDown, 0); }},
        {"page down", [](CTracksListScroll& l) { l.OnBarAction(Action::kPageDown, 0); }},
        {"thumb", [](CTracksListScroll& l) { l.OnBarAction(Action::kThumbPosition, 50); }},
        {"resize", [](CTracksListScroll& l) { l.OnSize(300, 200); }},
        {"wheel", [](CTracksListScroll& l) { l.OnWheel(-120); l.Layout(); }},
        {"drag", [](CTracksListScroll& l) { l.OnPress(10, 50); l.OnDrag(10); }},
    };
    for (const Case& c : cases) {
        CTracksListScroll list = MakeList(3, 400);
        c.act(list);
        EXPECT_EQ(list.Offset(), 0) << c.name;
        EXPECT_EQ(list.RowTops().front(), kGap) << c.name;
    }
}

// The maximum is the content height less one, 606 - 1 = 605, and the last position is 605 - 100 +
// 1 = 506. From 50 a line moves 10 and a page moves 100, so page up would reach -50 and is held at
// 0. kTop and kBottom leave the offset alone.
TEST(TracksListScroll, TheScrollBarStepsAndIsHeldInsideItsRange) {
    // 20 rows: range 0..605 with a page of 100, so positions 0..506.
    struct Case {
        Action action;
        int thumb;
        int offset;
    };
    const Case cases[] = {
        {Action::kLineDown, 0, 60},      {Action::kLineUp, 0, 40},     {Action::kPageDown, 0, 150},
        {Action::kPageUp, 0, 0},         {Action::kThumbTrack, 120, 120}, {Action::kThumbPosition, 900, 506},
        {Action::kTop, 0, 50},           {Action::kBottom, 0, 50},
    };
    for (const Case& c : cases) {
        CTracksListScroll list = MakeList(20, 100);
        ASSERT_EQ(list.Bar().maximum, 20 * kPitch + 5);
        // Starts away from both ends, so that steps in either direction show and an ignored action
        // differs from a jump to the start.
        list.OnBarAction(Action::kThumbPosition, 50);
        list.OnBarAction(c.action, c.thumb);
        EXPECT_EQ(list.Offset(), c.offset) << static_cast<int>(c.action);
        EXPECT_EQ(list.Bar().position, c.offset);
        EXPECT_EQ(list.RowTops().front(), kGap - c.offset);
    }
    CTracksListScroll list = MakeList(20, 100);
    list.OnBarAction(Action::kThumbPosition, 50);
    list.OnBarAction(Action::kEnd, 0);
    EXPECT_EQ(list.Offset(), 50) << "the end of a scroll changes nothing";
}

TEST(TracksListScroll, AWheelNotchMovesTheRowsSixtyAndTheBarFortyOnAListTwiceThePage) {
    // Ten rows: content 306, a page of 153.
    CTracksListScroll list = MakeList(10, 153);
    ASSERT_EQ(list.ContentHeight(), 2 * list.PageHeight());
    // About the middle of the positions 0..153, so a notch either way is not cut short at an end.
    list.OnBarAction(Action::kThumbPosition, 76);
    ASSERT_EQ(list.Offset(), 76);
    const int top = list.RowTops().front();

    // The bar moves by a third of the delta, 120 / 3 = 40, while the rows move 60. Until the next
    // layout the rows are thus 20 further than the offset says: their top is at -13, and Layout()
    // brings it to 3 - 36 = -33.
    list.OnWheel(120);
    EXPECT_EQ(list.RowTops().front(), top + 60) << "the rows move at once";
    EXPECT_EQ(list.Bar().position, 76 - 40);
    EXPECT_EQ(list.Offset(), 76 - 40);
    list.Layout();
    EXPECT_EQ(list.RowTops().front(), kGap - 36) << "the rows follow the bar at the next layout";

    list.OnWheel(-120);
    EXPECT_EQ(list.Offset(), 36 + 40);
    list.OnWheel(2);
    EXPECT_EQ(list.Offset(), 76) << "less than four: the rows stay, a third of it rounds to nothing";
}

// The factor is content over page, 606 / 101 = 6, so a drag of 10 pixels moves the offset by 60.
// Dragging rows pulls the content along with the pointer, and dragging the strip moves the offset
// in the pointer's direction, so the signs are opposite.
TEST(TracksListScroll, DraggingTheRowsMovesThemWithThePointerAndTheStripWorksLikeABar) {
    struct Case {
        const char* name;
        int pressX;
        int toY;
        int offset;
    };
    // Twenty rows, content 606 over a page of 101: a pixel moves six.
    const Case cases[] = {
        {"rows dragged down go to the start", 20, 60, 300 - 60},
        {"rows dragged up go to the end", 20, 40, 300 + 60},
        {"strip dragged down goes to the end", kRowWidth + 2 * kGap, 60, 300 + 60},
        {"strip dragged up goes to the start", 400, 40, 300 - 60},
    };
    for (const Case& c : cases) {
        CTracksListScroll list = MakeList(20, 101);
        ASSERT_EQ(list.ContentHeight(), 606);
        list.OnBarAction(Action::kThumbPosition, 300);
        list.OnPress(c.pressX, 50);
        list.OnDrag(c.toY);
        EXPECT_EQ(list.Offset(), c.offset) << c.name;
        EXPECT_EQ(list.RowTops().front(), kGap - c.offset) << c.name;
    }
    CTracksListScroll list = MakeList(20, 101);
    list.OnPress(20, 50);
    list.OnDrag(500);
    EXPECT_EQ(list.Offset(), 0) << "held at the start";
    // A new press sets a new starting point for the drag. 500 pixels up would ask for 3000, far
    // beyond the last offset of 505.
    list.OnPress(20, 500);
    list.OnDrag(0);
    EXPECT_EQ(list.Offset(), 606 - 101) << "held at the end";
}

// The drag factor divides by the page height, so a page of 0 has to be handled apart; neither the
// offset nor the rows may move.
TEST(TracksListScroll, WithoutAPageNothingScrolls) {
    CTracksListScroll list = MakeList(20, 0);
    list.OnWheel(-120);
    list.OnPress(20, 50);
    list.OnDrag(10);
    EXPECT_EQ(list.Offset(), 0);
    EXPECT_EQ(list.RowTops().front(), kGap);
}

TEST(TracksListScroll, RemovingRowsUntilTheyFitResetsTheOffset) {
    CTracksListScroll list = MakeList(10, 153);
    list.OnBarAction(Action::kThumbPosition, 100);
    ASSERT_EQ(list.Offset(), 100);
    EXPECT_FALSE(list.RemoveRow(10)) << "no such row";
    // Four rows are the first count that fits: 4 * 30 + 6 = 126 in a page of 153, while five need
    // 156. The offset falls back to 0 without a call to Layout() here, so RemoveRow has to settle
    // it.
    while (list.RowCount() > 4)
        EXPECT_TRUE(list.RemoveRow(0));
    EXPECT_EQ(list.Offset(), 0);
    EXPECT_EQ(list.RowTops().front(), kGap);
}

TEST(TracksListScroll, ARowIsBroughtIntoViewWithAGapAroundIt) {
    CTracksListScroll list = MakeList(20, 101);
    list.OnBarAction(Action::kThumbPosition, 100);
    // Top and bottom are measured from the top of the page, not of the content, so -20 is a row
    // starting 20 above the visible part. The offset becomes 100 - 20 - 3 = 77.
    list.MakeVisible(-20, 7);
    EXPECT_EQ(list.Offset(), 100 - 20 - kGap) << "a row above the page";
    list.MakeVisible(90, 120);
    // The bottom and its gap reach 123 in a page of 101, so the offset grows by just the missing
    // 22, from 77 to 99.
    EXPECT_EQ(list.Offset(), 77 + 120 + kGap - 101) << "a row below the page";
    const int offset = list.Offset();
    list.MakeVisible(10, 40);
    EXPECT_EQ(list.Offset(), offset) << "a row in the page";
}

} // namespace
