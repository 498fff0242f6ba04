// The measure scale window over the score views: opened by a right click in
// the ruler band above a measure, as the user clicks (the window is made by
// that click, and the click's small moves leave it shown), laying the score
// out again as the trackbar moves, and leaving one undo step when a move in the
// view hides it.
#include "tests/views/PageViewMouseFixture.h"

#include "app/toolwindows/MeasureScaleSettingDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "model/MeasureInfo.h"
#include "render/MeasureWidthTarget.h"
#include "views/ScrollViewCtrl.h"

#include <QSlider>

namespace {

using nvtest::PageViewMouse;

// Sends synthetic mouse events to a score view and checks what the measure scale window does to
// the song: width factors, laid-out edges and the undo count. The frame, the song and the selected
// row are shared state reached through the base fixture, and they are read again at each check
// because the layout changes under the test. A right click has to come first, since the window and
// its trackbar are looked up in the frame and not created here. The parameterised class below
// repeats the gesture on the page view and the scroll view.
class PageMeasureScale : public PageViewMouse {
protected:
    void SetUp() override {
        PageViewMouse::SetUp();
        Frame().OnCommand(commands::kWindowPageView);
        SelectFirstRow();
    }
    void TearDown() override {
        Frame().ToolWindowPart().MeasureWidth().ShowPopup(false);
        PageViewMouse::TearDown();
    }
    // The frame's window, only when something made it.
    CMeasureScaleSettingDlg* Scale() {
        // Null both when no window is registered under the id and when it is of another type, so
        // tests assert the result before they use it.
        return dynamic_cast<CMeasureScaleSettingDlg*>(Frame().ToolWindows().Find(ToolWindowId::kMeasureScaleSetting));
    }
    // Needs the window to exist already. The slider is found by its object name, which is the
    // control id in decimal.
    QSlider& Trackbar() {
        return *Scale()->findChild<QSlider*>(QString::number(CMeasureScaleSettingDlg::kTrackbarId));
    }
    // Row() is looked up on each call, so the same measure gives a new x after the trackbar has
    // moved. Keep the returned number to compare before with after.
    int RowEdgeOf(int measure) {
        return MeasureToX(Song().GetMeasureInfo(), measure, &Row(), CTimeRulerCtrl::kTimeAxisOffset,
                          Context().XScale());
    }
    // Takes the view as an argument, where the fixture's Send is tied to the page view, and it
    // draws nothing first. The event is handled before sendEvent returns, so results can be
    // checked on the next line.
    static void SendTo(QWidget& view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), view.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
};

TEST_F(PageMeasureScale, TheWindowWidensTheRowsMeasureAndAMoveInTheViewMakesItOneStep) {
    ASSERT_TRUE(Global::Instance().Work().IsPageViewActive());
    const std::optional<QPoint> band = RulerBandPoint();
    ASSERT_TRUE(band.has_value());
    Song().SetCurrentTrack(Row().GetTrackIndex());
    // Send, unlike Press, does not draw, so the page is drawn here before the click.
    DrawPage();
    Send(QEvent::MouseButtonPress, *band, Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, *band, Qt::RightButton, Qt::NoButton);
    CMeasureScaleSettingDlg* scale = Scale();
    ASSERT_NE(scale, nullptr) << "made by the click";
    ASSERT_TRUE(scale->isVisible());
    ASSERT_EQ(scale->Target().GetKind(), CMeasureWidthTarget::kWholeMeasure) << "the band's upper part";
    const int measure = scale->Target().GetMeasure();
    ASSERT_GE(measure, Row().GetFirstBar());
    // Together the two checks place the point after the measure's left edge and at or before its
    // right edge.
    ASSERT_LT(RowEdgeOf(measure), band->x());
    ASSERT_GE(RowEdgeOf(measure + 1), band->x()) << "the measure under the point";

    const int steps = Steps();
    const int nextEdge = RowEdgeOf(measure + 1);
    const float rowUnits = Row().GetLayoutWidth();
    // Factor 2.0 at 360 means 180 units per 1.0 on a linear scale. The slider signals only a value
    // that differs from its current one.
    Trackbar().setValue(360);
    EXPECT_FLOAT_EQ(Song().GetMeasureInfo().GetMeasure(measure).widthFactor, 2.0f);
    EXPECT_GT(Row().GetLayoutWidth(), rowUnits) << "the row laid out again at once";
    EXPECT_GT(RowEdgeOf(measure + 1), nextEdge);
    EXPECT_EQ(Steps(), steps);

    Move(nvtest::Centre(Row().GetBounds()));
    EXPECT_FALSE(scale->isVisible());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
}

// The score view a click is made in.
struct ClickedView {
    // Also used as the test name's suffix, so it must be unique and hold only characters a test
    // name allows.
    const char* name;
    int command; // the window command that makes it the editing view
    bool page;
};

// Found by GoogleTest through the argument's namespace; without it the parameter would be printed
// as raw bytes, pointer included.
void PrintTo(const ClickedView& view, std::ostream* out) { *out << view.name; }

// The page flag is resolved in these helpers, so the test body is the same for both views.
class MeasureScaleClick : public PageMeasureScale, public testing::WithParamInterface<ClickedView> {
protected:
    void SetUp() override {
        PageMeasureScale::SetUp();
        Frame().OnCommand(GetParam().command);
        if (GetParam().page) {
            SelectFirstRow();
            Song().SetCurrentTrack(Row().GetTrackIndex());
            DrawPage();
        } else {
            m_rows->ScrollToBar(0);
        }
    }
    QWidget& View() { return GetParam().page ? static_cast<QWidget&>(*m_view) : *m_rows; }
    int EdgeOf(int measure) {
        if (GetParam().page)
            return RowEdgeOf(measure);
        // The scroll view has no row to measure in, so null is passed with that view's own axis
        // offset.
        return MeasureToX(Song().GetMeasureInfo(), measure, nullptr, CScrollViewCtrl::kTimeAxisOffset,
                          Context().XScale());
    }
    // A point of the band's upper part above the second measure.
    std::optional<QPoint> BandPoint() {
        if (GetParam().page)
            return RulerBandPoint();
        // Measures count from zero, so edges 1 and 2 enclose the second one: edges at 200 and 300
        // would give x 250.
        return QPoint((EdgeOf(1) + EdgeOf(2)) / 2, CScrollViewCtrl::kRulerBand / 4);
    }
};

// A click as a hand makes it: the button held while the pointer shakes a pixel
// or two, released a little off the press.
TEST_P(MeasureScaleClick, ARealClickInTheBandOpensTheWindowOverTheMeasureAndItsMovesAreOneStep) {
    const std::optional<QPoint> band = BandPoint();
    ASSERT_TRUE(band.has_value());
    const QPoint at = *band;
    QWidget& view = View();
    // The release comes at the last of these, one pixel below the press, so the click must
    // tolerate a small offset.
    const std::vector<QPoint> shakes = {at + QPoint(1, 0), at + QPoint(1, 1), at + QPoint(0, 1)};
    SendTo(view, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    for (const QPoint& shake : shakes)
        SendTo(view, QEvent::MouseMove, shake, Qt::NoButton, Qt::RightButton);
    SendTo(view, QEvent::MouseButtonRelease, shakes.back(), Qt::RightButton, Qt::NoButton);

    CMeasureScaleSettingDlg* scale = Scale();
    ASSERT_NE(scale, nullptr) << "the click makes the window";
    ASSERT_TRUE(scale->isVisible()) << "shown after the click";
    // A top-level window's frame geometry is in screen coordinates, so the point is mapped to them
    // first.
    EXPECT_TRUE(scale->frameGeometry().contains(view.mapToGlobal(at))) << "placed over the point clicked";
    ASSERT_EQ(scale->Target().GetKind(), CMeasureWidthTarget::kWholeMeasure);
    // Read from the window, since the page's band point lies a third of the way along the row, in
    // whichever measure is there.
    const int measure = scale->Target().GetMeasure();
    ASSERT_LT(EdgeOf(measure), at.x());
    ASSERT_GE(EdgeOf(measure + 1), at.x()) << "the measure under the point";

    const int steps = Steps();
    const int width = EdgeOf(measure + 1) - EdgeOf(measure);
    Trackbar().setValue(2 * CMeasureWidthTarget::kFactorScale);
    EXPECT_FLOAT_EQ(Song().GetMeasureInfo().GetMeasure(measure).widthFactor, 2.0f);
    EXPECT_GT(EdgeOf(measure + 1) - EdgeOf(measure), width) << "the view follows the trackbar";
    // A second value makes the single step meaningful: it has to cover both 2.0 and 3.0.
    Trackbar().setValue(3 * CMeasureWidthTarget::kFactorScale);
    EXPECT_EQ(Steps(), steps) << "nothing recorded while the window is shown";

    // No button is held, and the event goes straight to the view even if the window covers that
    // spot.
    SendTo(view, QEvent::MouseMove, at + QPoint(0, 200), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(scale->isVisible()) << "a move in the view hides it";
    EXPECT_EQ(Steps(), steps + 1) << "the moves are one step";
    EXPECT_FLOAT_EQ(Song().GetMeasureInfo().GetMeasure(measure).widthFactor, 3.0f);

    // Back to 1.0 and not 2.0, so the value in between was not recorded.
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_FLOAT_EQ(Song().GetMeasureInfo().GetMeasure(measure).widthFactor, 1.0f) << "undone in one";
}

INSTANTIATE_TEST_SUITE_P(Views, MeasureScaleClick,
                         testing::Values(ClickedView{"page", commands::kWindowPageView, true},
                                         ClickedView{"scroll", commands::kWindowScrollView, false}),
                         [](const testing::TestParamInfo<ClickedView>& info) { return info.param.name; });

} // namespace
