// The tab control with its page container: which page shows for which tab,
// refused and vetoed changes, and where the focus goes.
#include "ui/DialogTabCtrl.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Focus moves through the event loop: a generous wait for a busy machine.
constexpr int kFocusWaitMs = 30000;

// Each test starts with three tabs and page 0 shown. pages and edits share the tab's index, so
// edits[i] is the field on pages[i].
class DialogTabCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 200);
        for (int i = 0; i < 3; ++i) {
            // The page starts as a child of the window; adding it to the tab control moves it
            // under the container, which the first test checks through parentWidget().
            auto* page = new QWidget(&window);
            // Each page's first tab stop is its edit; the label before it takes no focus.
            new QWidget(page);
            edits.push_back(new QLineEdit(page));
            new QPushButton(page);
            pages.push_back(page);
            ASSERT_TRUE(tabs.AddDialogPage(i, QStringLiteral("tab %1").arg(i), page));
        }
        tabs.resize(300, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        // A widget has the focus only while its window is active, so without this wait the focus
        // tests could time out.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    CDlgContainerCtrl& Container() { return *tabs.Container(); }

    QWidget window;
    // Declared after window and so destroyed before it. In the other order the window's destructor
    // would delete this member as one of its children.
    CDialogTabCtrl tabs{&window};
    std::vector<QWidget*> pages;
    std::vector<QLineEdit*> edits;
};

TEST_F(DialogTabCtrlTest, TheFirstTabShowsItsPageFillingTheContainer) {
    EXPECT_EQ(tabs.Tabs().count(), 3);
    EXPECT_EQ(Container().PageCount(), 3);
    EXPECT_EQ(Container().CurrentIndex(), 0);
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_FALSE(pages[1]->isVisible());
    EXPECT_EQ(pages[0]->geometry(), Container().rect());
    EXPECT_EQ(pages[0]->parentWidget(), &Container());
}

TEST_F(DialogTabCtrlTest, ChoosingATabShowsItsPageAndHidesTheOld) {
    std::vector<int> told;
    Container().SetPageChanged([&told](int index) { told.push_back(index); });
    tabs.Tabs().setCurrentIndex(2);
    EXPECT_TRUE(pages[2]->isVisible());
    EXPECT_FALSE(pages[0]->isVisible());
    EXPECT_EQ(pages[2]->geometry(), Container().rect());
    EXPECT_EQ(told, std::vector<int>{2});
}

TEST_F(DialogTabCtrlTest, SelectPageAnswersForIndicesOutsideAndTheSamePage) {
    std::vector<int> asked;
    Container().SetPageChanging([&asked](int index) {
        asked.push_back(index);
        return true;
    });
    // The cases run in order on one control, so each starts from the page the last one left. 3 is
    // the first index past the three pages. The second {1, true, 1} asks for the page already
    // shown: it succeeds without a question, which leaves a single 1 in asked.
    const struct {
        int index;
        bool answer;
        int shown;
    } cases[] = {{5, false, 0}, {-1, false, 0}, {3, false, 0}, {0, true, 0}, {1, true, 1}, {1, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Container().SelectPage(c.index), c.answer);
        EXPECT_EQ(Container().CurrentIndex(), c.shown);
        EXPECT_TRUE(pages[static_cast<std::size_t>(c.shown)]->isVisible());
    }
    // Only a real change is asked about.
    EXPECT_EQ(asked, std::vector<int>{1});
}

TEST_F(DialogTabCtrlTest, AVetoedChangeKeepsThePageShown) {
    // Only page 1 is refused, so the later move to page 2 shows that a veto does not block the
    // changes after it.
    Container().SetPageChanging([](int index) { return index != 1; });
    tabs.Tabs().setCurrentIndex(1);
    EXPECT_EQ(Container().CurrentIndex(), 0);
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_FALSE(pages[1]->isVisible());
    EXPECT_FALSE(Container().SelectPage(1));
    EXPECT_TRUE(Container().SelectPage(2));
    EXPECT_TRUE(pages[2]->isVisible());
}

TEST_F(DialogTabCtrlTest, FocusInsideFollowsToTheNewPagesFirstControl) {
    edits[0]->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edits[0]->hasFocus(); }, kFocusWaitMs));
    ASSERT_TRUE(Container().SelectPage(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return edits[1]->hasFocus(); }, kFocusWaitMs));
}

TEST_F(DialogTabCtrlTest, FocusOutsideStaysWhereItIs) {
    QLineEdit outside(&window);
    outside.show();
    outside.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outside.hasFocus(); }, kFocusWaitMs));
    ASSERT_TRUE(Container().SelectPage(2));
    // Lets a focus change still waiting in the queue happen before the check; otherwise a late
    // move into page 2 would go unnoticed.
    QApplication::processEvents();
    EXPECT_TRUE(outside.hasFocus());
}

TEST_F(DialogTabCtrlTest, TheContainerHandsItsFocusToTheShownPage) {
    Container().setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return edits[0]->hasFocus(); }, kFocusWaitMs));
}

TEST_F(DialogTabCtrlTest, APageIsRefusedAtATabIndexOutsideTheTabs) {
    // SetUp adds at index 0, 1 and 2, each time equal to the number of tabs so far. With three
    // tabs, 7 lies beyond that, and the refusal must leave both the tabs and the pages as they
    // were.
    QWidget extra;
    EXPECT_FALSE(tabs.AddDialogPage(7, QStringLiteral("far"), &extra));
    EXPECT_EQ(tabs.Tabs().count(), 3);
    EXPECT_EQ(Container().PageCount(), 3);
}

} // namespace
