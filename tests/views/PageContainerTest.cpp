// The page container's arithmetic (the page centred, scroll ranges, the wheel,
// the playing row kept in view, grey-area clicks) and the page view's zoom steps.

#include "views/PageContainerCtrl.h"
#include "views/PageContainerLayout.h"
#include "views/PageViewCtrl.h"
#include "views/tools/ScoreTools.h"

#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/LoopbackEngine.h"
#include "tests/support/SharedPainter.h"
#include "tests/views/RecordedPeers.h"

#include <QCoreApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {


// Centring uses the page's own width, not the view's, which is two pixels larger: (1000 - 600) / 2
// = 200, and an odd client of 1001 rounds down to 200 too. At 500 the sum is negative, so the
// margin of 20 holds. Scrolling is subtracted last: 20 - 35 = -15 across and 20 - 120 = -100 down.
TEST(PageContainerLayout, CentresThePageAtLeastTwentyPixelsIn) {
    const platform::Rect page{0, 0, 600, 800};
    struct Case {
        QSize client;
        int scrollX, scrollY;
        QRect expected;
    };
    for (const Case& c : {Case{{1000, 700}, 0, 0, {200, 20, 602, 802}},
                          Case{{1001, 700}, 0, 0, {200, 20, 602, 802}},
                          Case{{500, 700}, 0, 0, {20, 20, 602, 802}},
                          Case{{500, 700}, 35, 120, {-15, -100, 602, 802}}}) {
        EXPECT_EQ(page_container::ViewGeometry(page, c.client, c.scrollX, c.scrollY), c.expected) << c.client.width();
    }
}

TEST(PageContainerLayout, ScrollPositionsStayInTheirRange) {
    // A range of 840 shown 700 at a time reaches 141.
    EXPECT_EQ(page_container::MaxScroll(840, 700), 141);
    // A page that fits gives 0, not the negative 600 - 700 + 1.
    EXPECT_EQ(page_container::MaxScroll(600, 700), 0);
    // The cases cover both ends and one step outside each, with the last reachable position, 141,
    // kept as it is.
    const struct {
        int position, expected;
    } cases[] = {{-5, 0}, {0, 0}, {100, 100}, {141, 141}, {200, 141}};
    for (const auto& c : cases)
        EXPECT_EQ(page_container::ClampScroll(c.position, 840, 700), c.expected) << c.position;
}

// A negative delta scrolls down. Results are clamped like other positions: 20 - 40 stops at 0, and
// 1490 + 80 stops at 2000 - 500 + 1 = 1501.
TEST(PageContainerLayout, AWheelNotchScrollsFortyPixels) {
    EXPECT_EQ(page_container::WheelScroll(100, -120, 2000, 500), 140);
    EXPECT_EQ(page_container::WheelScroll(100, 120, 2000, 500), 60);
    EXPECT_EQ(page_container::WheelScroll(20, 120, 2000, 500), 0);
    EXPECT_EQ(page_container::WheelScroll(1490, -240, 2000, 500), 1501);
}

TEST(PageContainerLayout, KeepsThePlayingRowInView) {
    // A client 500 high over a page 1100 high.
    struct Case {
        const char* what;
        int top, bottom, position, expected;
    };
    // The top is the page's top, position 0. The first row is 320 high, over 60 % of 500, which is
    // 300. With position 0 the limit is 450, so a row ending at 400 stays while one ending at 470
    // moves the view to 420 - 20 = 400. The last would need 980 but is held at 1100 - 500 + 20 =
    // 620.
    for (const Case& c : {Case{"a row taller than 60 % goes to the top", 400, 720, 300, 0},
                          Case{"a row above the view goes to the top", 100, 150, 200, 0},
                          Case{"a row ending 50 pixels above the bottom stays", 300, 400, 0, 0},
                          Case{"a row lower comes 20 below the top", 420, 470, 0, 400},
                          Case{"as far as the page allows", 1000, 1050, 300, 620}}) {
        EXPECT_EQ(page_container::KeepRowVisible(c.top, c.bottom, c.position, 500, 1100), c.expected) << c.what;
    }
}

// The arguments are the click, the scroll position, the client width and the page width. The
// page's left margin is taken off: 250 - 200 = 50. In a narrow client the margin is 20 and the
// scroll is added: 30 + 100 - 20 = 110.
TEST(PageContainerLayout, AClickOnTheGreyAreaLandsInThePage) {
    EXPECT_EQ(page_container::GreyClickX(10, 0, 1000, 600), 0) << "left of the page: at its left edge";
    EXPECT_EQ(page_container::GreyClickX(250, 0, 1000, 600), 50);
    EXPECT_EQ(page_container::GreyClickX(30, 100, 500, 600), 110);
}

// The order of the members matters: m_peers is built from m_global and m_tools from m_peers. The
// guard comes first and so is destroyed last, after the document whose address SetUp gives to the
// global state.
class PageView : public ::testing::Test {
protected:
    void SetUp() override {
        m_global.Song().SetDocument(&m_document);
        m_global.Pages().SetViewZoom(1.0f);
    }

    nvtest::CGlobalStateGuard m_guard;
    Global& m_global = Global::Instance();
    CSongDocument m_document;
    nvtest::CLoopbackEngine m_output;
    nvtest::CRecordedToolPeers m_peers{m_global};
    const CScoreTools m_tools{m_global, m_peers.Peers()};
};

TEST_F(PageView, ZoomStepsBothWaysAndStopAtTheirEnds) {
    CPageViewCtrl view(m_global, nvtest::SharedPainter(), m_output.engine, m_tools, m_peers.ViewPeers());
    int layouts = 0;
    view.SetLayoutCallback([&layouts] { ++layouts; });
    std::vector<float> in;
    // Six presses reach 8.0 and two more go past the end. The layout callback is expected for all
    // eight, even where the zoom no longer changes.
    for (int i = 0; i < 8; ++i) {
        view.ZoomIn();
        in.push_back(m_global.Pages().ViewZoom());
    }
    EXPECT_EQ(in, (std::vector<float>{1.25f, 1.5f, 2.0f, 3.0f, 4.0f, 8.0f, 8.0f, 8.0f}));
    EXPECT_EQ(view.GetZoomIndex(), CPageViewCtrl::kLargestZoomIndex);
    EXPECT_EQ(layouts, 8);

    // The first view now stands at its largest index, so the way down begins with another view and
    // the shared zoom back at 1.
    CPageViewCtrl fresh(m_global, nvtest::SharedPainter(), m_output.engine, m_tools, m_peers.ViewPeers());
    m_global.Pages().SetViewZoom(1.0f);
    m_global.Pages().SetPageGeometry({0, 0, 800, 1100}, {56, 56, 56, 56});
    std::vector<float> out;
    for (int i = 0; i < 9; ++i) {
        fresh.ZoomOut();
        out.push_back(m_global.Pages().ViewZoom());
    }
    EXPECT_EQ(out, (std::vector<float>{0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.125f, 0.125f}));
    // The page follows the zoom.
    const platform::Rect small = m_global.Pages().ViewPageRect();
    // One step up from 0.125 is 0.25, so the page's width must double exactly.
    fresh.ZoomIn();
    const platform::Rect larger = m_global.Pages().ViewPageRect();
    EXPECT_EQ((larger.right - larger.left), 2 * (small.right - small.left));
}

TEST_F(PageView, TheContainerHoldsThePageViewCentredAndScrollsWithTheWheel) {
    CPageContainerCtrl container(m_global.Pages());
    // The view is made with new and not deleted here: as the container's child widget it is
    // deleted with it.
    auto* view = new CPageViewCtrl(m_global, nvtest::SharedPainter(), m_output.engine, m_tools, m_peers.ViewPeers());
    container.SetPageView(view);
    container.resize(1200, 500);
    m_global.Pages().SetPageGeometry({0, 0, 800, 1100}, {56, 56, 56, 56});
    // The layout is asked for after the page's size is set, so that the view is placed for the 800
    // wide page.
    container.UpdateLayout();
    const QSize client = container.ClientSize();
    EXPECT_EQ(view->geometry(), page_container::ViewGeometry(m_global.Pages().PageRect(), client, 0, 0));
    EXPECT_EQ(view->x(), (client.width() - 800) / 2);

    // 120 units of angle are one notch of a usual wheel. The page moves down by 40, which takes
    // the view from its top margin of 20 to y -20.
    QWheelEvent notch(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&container, &notch);
    EXPECT_EQ(m_global.Pages().PageScrollY(), 40);
    EXPECT_EQ(view->y(), 20 - 40);

    // A window wider than the page and its margins scrolls nowhere sideways.
    m_global.Pages().SetPageScroll(30, 40);
    // The sideways position of 30 was set directly, past the scroll bars; the layout is what
    // brings it back into its range, which is only 0 here.
    container.UpdateLayout();
    EXPECT_EQ(m_global.Pages().PageScrollX(), 0);
}

} // namespace
