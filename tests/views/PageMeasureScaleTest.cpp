// The measure scale window over the page view: aimed from the ruler band of
// the selected row, laying that row out again as the trackbar moves, and
// leaving one undo step when a move in the view hides it.
#include "tests/views/PageViewMouseFixture.h"

#include "app/toolwindows/MeasureScaleSettingDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "model/MeasureInfo.h"
#include "render/MeasureWidthTarget.h"

#include <QSlider>

namespace {

using nvtest::PageViewMouse;

class PageMeasureScale : public PageViewMouse {
protected:
    void SetUp() override {
        PageViewMouse::SetUp();
        Frame().OnCommand(commands::kWindowPageView);
        SelectFirstRow();
        m_scale = dynamic_cast<CMeasureScaleSettingDlg*>(Frame().ToolWindows().Get(ToolWindowId::kMeasureScaleSetting));
        ASSERT_NE(m_scale, nullptr);
    }
    void TearDown() override {
        m_scale->ShowPopup(false);
        PageViewMouse::TearDown();
    }
    int RowEdgeOf(int measure) {
        return MeasureToX(Song().GetMeasureInfo(), measure, &Row(), CTimeRulerCtrl::kTimeAxisOffset,
                          Context().XScale());
    }

    CMeasureScaleSettingDlg* m_scale = nullptr;
};

TEST_F(PageMeasureScale, TheWindowWidensTheRowsMeasureAndAMoveInTheViewMakesItOneStep) {
    ASSERT_TRUE(Global::Instance().Work().IsPageViewActive());
    const std::optional<QPoint> band = RulerBandPoint();
    ASSERT_TRUE(band.has_value());
    Song().SetCurrentTrack(Row().GetTrackIndex());
    DrawPage();
    Send(QEvent::MouseButtonPress, *band, Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, *band, Qt::RightButton, Qt::NoButton);
    ASSERT_TRUE(m_scale->isVisible());
    ASSERT_EQ(m_scale->Target().GetKind(), CMeasureWidthTarget::kWholeMeasure) << "the band's upper part";
    const int measure = m_scale->Target().GetMeasure();
    ASSERT_GE(measure, Row().GetFirstBar());
    ASSERT_LT(RowEdgeOf(measure), band->x());
    ASSERT_GE(RowEdgeOf(measure + 1), band->x()) << "the measure under the point";

    const int steps = Steps();
    const int nextEdge = RowEdgeOf(measure + 1);
    const float rowUnits = Row().GetLayoutWidth();
    m_scale->findChild<QSlider*>(QString::number(CMeasureScaleSettingDlg::kTrackbarId))->setValue(360);
    EXPECT_FLOAT_EQ(Song().GetMeasureInfo().GetMeasure(measure).widthFactor, 2.0f);
    EXPECT_GT(Row().GetLayoutWidth(), rowUnits) << "the row laid out again at once";
    EXPECT_GT(RowEdgeOf(measure + 1), nextEdge);
    EXPECT_EQ(Steps(), steps);

    Move(nvtest::Centre(Row().GetBounds()));
    EXPECT_FALSE(m_scale->isVisible());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
}

} // namespace
