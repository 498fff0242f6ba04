/*
 * Checks how the command tables become real Qt actions, menus and tool bars on a main window.
 * Triggering an action, by menu, button or key, ends in one dispatcher callback, which here
 * records the id. States are first stored in the update table and reach the widgets later: by a
 * push for the tool bars, and by the aboutToShow signal for a popup. Texts follow the global
 * language object, which a test changes before it calls ApplyMenuTexts. The fixture saves and
 * restores that object, because it outlives each test.
 */
#include "commands/FrameCommands.h"

#include "commands/CommandIds.h"
#include "commands/CommandTable.h"
#include "texts/LangTexts.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace commands;

// The ids of a menu's or bar's items, kSeparator for a separator.
std::vector<int> ItemIds(const QWidget* widget) {
    // The id is read from the action's data, where the commands store it. Separators carry no id,
    // so they are mapped to kSeparator and the result can be compared with the table's lists.
    std::vector<int> ids;
    for (const QAction* action : widget->actions())
        ids.push_back(action->isSeparator() ? kSeparator : action->data().toInt());
    return ids;
}

// A separator gives an empty string, so its place in the menu is checked along with the texts
// around it.
std::vector<QString> ItemTexts(const QMenu* popup) {
    std::vector<QString> texts;
    for (const QAction* action : popup->actions())
        texts.push_back(action->isSeparator() ? QString() : action->text());
    return texts;
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }

class FrameCommandsTest : public ::testing::Test {
protected:
    void TearDown() override { g_LangTexts() = m_savedTexts; }

    // Sends the signal that Qt sends before it shows a popup. The update of the items runs without
    // a menu on the screen, which would wait for input.
    void Open(QMenu* popup) { emit popup->aboutToShow(); }

    // Shows the window and waits until the application takes it as its active window.
    static bool ShowActive(QWidget* window) {
        // Key shortcuts are matched against the active window, and activation may arrive only
        // after some events. Sending keys without this wait would make the tests depend on timing;
        // the result is false if the wait runs out.
        window->show();
        window->activateWindow();
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    }

    // A full copy, taken when the fixture is built and so before a test can change the language;
    // TearDown assigns it back.
    const CLangTexts m_savedTexts = g_LangTexts();
    QMainWindow m_frame;
    std::vector<int> m_dispatched;
    // Declared after the frame and the list because it uses both. It is also destroyed before
    // them, so its callback cannot meet a list that is already gone.
    CFrameCommands m_commands{&m_frame, [this](int id) { m_dispatched.push_back(id); }};
};

TEST_F(FrameCommandsTest, EveryActionDispatchesItsId) {
    for (const CommandInfo& command : Commands()) {
        // Cleared for each command, so the comparison below fails when an action dispatches twice
        // as well as when it dispatches a wrong id.
        m_dispatched.clear();
        QAction* action = m_commands.Action(command.id);
        ASSERT_NE(action, nullptr) << command.id;
        action->trigger();
        EXPECT_EQ(m_dispatched, std::vector<int>{command.id});
    }
    EXPECT_EQ(m_commands.Action(12345), nullptr);
}

TEST_F(FrameCommandsTest, FrameMenuItemsDispatchTheirIds) {
    std::vector<int> expected;
    for (const QMenu* popup : m_commands.FrameMenu()) {
        for (QAction* item : popup->actions()) {
            if (item->isSeparator())
                continue;
            item->trigger();
            // The expected ids come from the items themselves and are then compared twice: with
            // the fixed list, which checks the menu's content and order, and with what was
            // dispatched, which checks the connections.
            expected.push_back(item->data().toInt());
        }
    }
    EXPECT_EQ(expected, (std::vector<int>{kFileNew, kFileOpen, kAppExit, kViewToolBar, kViewStatusBar, kAppAbout}));
    EXPECT_EQ(m_dispatched, expected);
}

TEST_F(FrameCommandsTest, AcceleratorsSitOnTheirActions) {
    struct Case {
        int id;
        const char* key;
    };
    for (const Case c : {Case{kFileNew, "Ctrl+N"}, Case{kFileOpen, "Ctrl+O"}, Case{kFileSave, "Ctrl+S"},
                         Case{kFilePrint, "Ctrl+P"}, Case{kNextPane, "F6"}, Case{kPrevPane, "Shift+F6"}})
        EXPECT_EQ(m_commands.Action(c.id)->shortcut(), QKeySequence(QString::fromLatin1(c.key))) << c.id;
    EXPECT_TRUE(m_commands.Action(kFileSaveAs)->shortcut().isEmpty());
}

TEST_F(FrameCommandsTest, KeysReachTheDispatcherWhateverMenuTheBarShows) {
    // The frame menu holds neither Save nor Print, yet both keys must work. The shortcuts
    // therefore cannot depend on the child menu being in the bar.
    m_commands.InstallMenus(m_frame.menuBar(), false);
    ASSERT_TRUE(ShowActive(&m_frame));

    QTest::keyClick(&m_frame, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&m_frame, Qt::Key_P, Qt::ControlModifier);

    EXPECT_EQ(m_dispatched, (std::vector<int>{kFileSave, kFilePrint}));
}

TEST_F(FrameCommandsTest, KeysWorkInAModelessToolWindowButNotUnderAModalDialog) {
    ASSERT_TRUE(ShowActive(&m_frame));
    // A dialog is a window of its own even with the frame as parent, so a shortcut limited to the
    // frame's window would not work while it is active.
    QDialog toolWindow(&m_frame);
    ASSERT_TRUE(ShowActive(&toolWindow));

    QTest::keyClick(&toolWindow, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m_dispatched, std::vector<int>{kFileNew});

    // Hidden first, so that only the modal dialog can be the active window in the second half.
    toolWindow.hide();
    QDialog modal(&m_frame);
    modal.setModal(true);
    ASSERT_TRUE(ShowActive(&modal));
    QTest::keyClick(&modal, Qt::Key_O, Qt::ControlModifier);
    // The list still holds only the earlier New. A modal dialog blocks the window behind it, and
    // Ctrl+O must not get past it.
    EXPECT_EQ(m_dispatched, std::vector<int>{kFileNew});
}

TEST_F(FrameCommandsTest, ChildMenuHoldsThePopupsWithTheirItemsInOrder) {
    const QList<QMenu*>& menu = m_commands.ChildMenu();
    ASSERT_EQ(menu.size(), 9);
    for (int position = 0; position < menu.size(); ++position) {
        EXPECT_EQ(menu[position]->title(), Utf8(ChildMenuPopups()[static_cast<std::size_t>(position)].title));
        EXPECT_EQ(ItemIds(menu[position]), PopupItems(position)) << position;
    }
    // The same action object, not a copy with the same id. Text and state set on the command's
    // action therefore show in its child menu without further work.
    EXPECT_EQ(menu[1]->actions().front(), m_commands.Action(kEditUndo));
    EXPECT_EQ(m_commands.Action(kFileNew)->text(), Utf8("新建(&N)\tCtrl+N"));
}

TEST_F(FrameCommandsTest, FrameMenuHoldsItsResourceTexts) {
    const QList<QMenu*>& menu = m_commands.FrameMenu();
    ASSERT_EQ(menu.size(), 3);
    EXPECT_EQ(menu[0]->title(), Utf8("文件(&F)"));
    // Open ends in dots here but not in the child menu, so the frame menu cannot share that
    // command's action and needs items with texts of their own.
    EXPECT_EQ(ItemTexts(menu[0]),
              (std::vector<QString>{Utf8("新建(&N)\tCtrl+N"), Utf8("打开(&O)...\tCtrl+O"), QString(), Utf8("退出(&X)")}));
    EXPECT_EQ(menu[1]->title(), Utf8("视图(&V)"));
    EXPECT_EQ(ItemTexts(menu[1]), (std::vector<QString>{Utf8("工具栏(&T)"), Utf8("状态条(&S)")}));
    EXPECT_EQ(menu[2]->title(), Utf8("帮助(&H)"));
    EXPECT_EQ(ItemTexts(menu[2]), std::vector<QString>{QStringLiteral("&About Notavera...")});
}

TEST_F(FrameCommandsTest, MenuBarShowsTheChildMenuOnlyWhileAChildFrameIsActive) {
    QMenuBar* bar = m_frame.menuBar();
    const auto titles = [bar] {
        std::vector<QString> result;
        for (const QAction* action : bar->actions())
            result.push_back(action->text());
        return result;
    };

    // The order matters: child, frame, then child again. The last step shows that a switch
    // replaces the popups, giving 9 and not 12, and that the popups taken out of the bar were not
    // deleted or emptied.
    m_commands.InstallMenus(bar, true);
    ASSERT_EQ(bar->actions().size(), 9);
    EXPECT_EQ(bar->actions()[3]->menu(), m_commands.ChildMenu()[3]);

    m_commands.InstallMenus(bar, false);
    EXPECT_EQ(titles(), (std::vector<QString>{Utf8("文件(&F)"), Utf8("视图(&V)"), Utf8("帮助(&H)")}));

    m_commands.InstallMenus(bar, true);
    EXPECT_EQ(bar->actions().size(), 9);
    EXPECT_EQ(titles().back(), Utf8("帮助(&H)"));
    EXPECT_EQ(m_commands.ChildMenu()[0]->actions().size(), static_cast<qsizetype>(PopupItems(0).size()))
        << "switching menus leaves the popups whole";
}

TEST_F(FrameCommandsTest, ToolBarsHoldTheirButtonsWithTips) {
    for (const int bar : {kMainToolBar, kWindowToolBar, kTransportToolBar}) {
        QToolBar* toolBar = m_commands.ToolBar(bar);
        ASSERT_NE(toolBar, nullptr) << bar;
        EXPECT_EQ(toolBar->objectName(), QStringLiteral("ToolBar%1").arg(bar));
        EXPECT_EQ(toolBar->iconSize(), QSize(16, 15));
        EXPECT_EQ(m_frame.toolBarArea(toolBar), Qt::TopToolBarArea);
        const auto buttons = ToolBarButtons(bar);
        // Separators are compared too, so a group that moves within a bar is noticed, not just a
        // missing button.
        EXPECT_EQ(ItemIds(toolBar), std::vector<int>(buttons.begin(), buttons.end())) << bar;
        for (const QAction* action : toolBar->actions()) {
            if (!action->isSeparator()) {
                EXPECT_EQ(action->toolTip(), Utf8(FindCommand(action->data().toInt())->tip));
            }
        }
    }
    // The preview bar is not built with the other three; until it is requested, asking for it
    // gives a null pointer.
    EXPECT_EQ(m_commands.ToolBar(kPreviewToolBar), nullptr);
    EXPECT_EQ(m_commands.Action(kEditInsertDurations)->toolTip(), Utf8("插入时值"));
}

TEST_F(FrameCommandsTest, PreviewBarIsMadeOnRequest) {
    QToolBar* preview = m_commands.MakePreviewBar();
    EXPECT_EQ(preview->objectName(), QStringLiteral("ToolBar254"));
    // The frame is the parent and so deletes the bar in the end; the caller of MakePreviewBar must
    // not delete it after the frame is gone.
    EXPECT_EQ(preview->parent(), &m_frame);
    EXPECT_EQ(ItemIds(preview), (std::vector<int>{kFilePrint, kSeparator, kPreviewPrevPage, kPreviewNextPage,
                                                  kPreviewZoomIn, kPreviewZoomOut, kSeparator, kPreviewClose}));
    EXPECT_EQ(m_commands.Action(kPreviewClose)->toolTip(), Utf8("关闭"));
    // The preview's commands go through the same dispatcher as the rest, although their bar was
    // made later.
    m_commands.Action(kPreviewZoomIn)->trigger();
    EXPECT_EQ(m_dispatched, std::vector<int>{kPreviewZoomIn});
}

TEST_F(FrameCommandsTest, AButtonWithoutIconShowsItsTip) {
    QToolBar* bar = m_commands.ToolBar(kTransportToolBar);
    const auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(m_commands.Action(kPlayTransportPanel)));
    ASSERT_NE(button, nullptr);
    // A precondition: the text matters only while this button has no icon. If it is given one,
    // this line stops the test, which then needs another button.
    ASSERT_TRUE(button->icon().isNull());
    EXPECT_EQ(button->text(), Utf8("走带面板"));
}

TEST_F(FrameCommandsTest, StatesReachTheButtonsThroughThePush) {
    const QWidget* stopButton =
        m_commands.ToolBar(kTransportToolBar)->widgetForAction(m_commands.Action(kPlayStop));
    // Enable and SetCheck only record the wanted state. The button must stay enabled until
    // PushToToolBars, which carries all recorded states over at once.
    m_commands.Table().Enable(kPlayStop, false);
    m_commands.Table().SetCheck(kPlayLoop, true);
    EXPECT_TRUE(stopButton->isEnabled()) << "nothing reaches the screen before the push";

    m_commands.Table().PushToToolBars(false);

    EXPECT_FALSE(stopButton->isEnabled());
    // Setting a check mark also has to make the action checkable, because Qt ignores setChecked on
    // an action that is not.
    EXPECT_TRUE(m_commands.Action(kPlayLoop)->isCheckable());
    EXPECT_TRUE(m_commands.Action(kPlayLoop)->isChecked());
}

TEST_F(FrameCommandsTest, OpeningAPopupAppliesTheStatesOfItsItems) {
    m_commands.Table().Enable(kEditCut, false);
    // Still enabled, since the new state only waits in the table. A popup fetches the states of
    // its items at the moment it opens, so nothing has to be pushed for menus.
    EXPECT_TRUE(m_commands.Action(kEditCut)->isEnabled());

    Open(m_commands.ChildMenu()[1]);
    EXPECT_FALSE(m_commands.Action(kEditCut)->isEnabled());

    m_commands.Table().SetCheck(kViewStatusBar, true);
    QMenu* view = m_commands.FrameMenu()[1];
    // The frame menu has its own view popup, which must read the same table. Its second item is
    // the status bar toggle.
    Open(view);
    EXPECT_TRUE(view->actions()[1]->isCheckable());
    EXPECT_TRUE(view->actions()[1]->isChecked());
}

TEST_F(FrameCommandsTest, MenuTextsFollowTheLanguage) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    m_commands.ApplyMenuTexts();
    QMenu* file = m_commands.ChildMenu()[0];
    // The texts of child menu items are read after their popups open. Tips and the frame menu's
    // texts are read again further down without a new opening, so ApplyMenuTexts alone must bring
    // those up to date.
    Open(file);
    Open(m_commands.ChildMenu()[1]);
    Open(m_commands.FrameMenu()[0]);

    EXPECT_EQ(file->title(), QStringLiteral("&File"));
    EXPECT_EQ(m_commands.ChildMenu()[8]->title(), QStringLiteral("&Help"));
    EXPECT_EQ(m_commands.Action(kFileSave)->text(), QStringLiteral("&Save"));
    EXPECT_EQ(m_commands.Action(kFileRecordMp3)->text(), QStringLiteral("Record Au&dio MP3..."));
    EXPECT_EQ(m_commands.Action(kEditInsertDurations)->text(), g_LangTexts().Row(264));
    EXPECT_EQ(m_commands.Action(kEditInsertDurations)->text(), QStringLiteral("Insert M&easure"));
    EXPECT_EQ(m_commands.FrameMenu()[0]->title(), QStringLiteral("&File"));
    // The frame menu keeps the key hint in every language tried here, while the child item above
    // is now plain "&Save" without the tab and key it had at the start.
    EXPECT_EQ(m_commands.FrameMenu()[0]->actions()[0]->text(), QStringLiteral("&New...\tCtrl+N"));
    EXPECT_EQ(m_commands.FrameMenu()[0]->actions()[1]->text(), QStringLiteral("&Open...\tCtrl+O"));
    EXPECT_EQ(m_commands.FrameMenu()[1]->title(), QStringLiteral("&View"));
    EXPECT_EQ(m_commands.FrameMenu()[1]->actions()[0]->text(), QStringLiteral("&Toolbar"));
    EXPECT_EQ(m_commands.FrameMenu()[2]->actions()[0]->text(), QStringLiteral("&About Notavera..."));
    // Tips without a row of their own take the menu text, bare.
    const struct {
        int id;
        const char* tip;
    } englishTips[] = {{kFileOpen, "Open"}, {kFileSave, "Save"}, {kFileNew, "New"},
                       {kWindowTracks, "Track Window"}, {kPlayToEnd, "Goto End"}};
    // The tip loses the mark for the underlined letter: the menu text "&Save" gives the tip
    // "Save".
    for (const auto& expected : englishTips)
        EXPECT_EQ(m_commands.Action(expected.id)->toolTip(), Utf8(expected.tip)) << expected.id;

    g_LangTexts().SetLanguage(CLangTexts::kTraditionalChinese);
    m_commands.ApplyMenuTexts();
    EXPECT_EQ(m_commands.Action(kFileNew)->toolTip(), Utf8("新增"));
    EXPECT_EQ(m_commands.Action(kWindowTracks)->toolTip(), Utf8("音軌窗口"));

    // Going back must restore the first titles and tips, so a change of language may not overwrite
    // the source they come from.
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    m_commands.ApplyMenuTexts();
    Open(file);
    EXPECT_EQ(file->title(), Utf8("文件(&F)"));
    EXPECT_EQ(m_commands.Action(kFileSave)->text(), Utf8("保存(&S)"));
    EXPECT_EQ(m_commands.FrameMenu()[0]->actions()[0]->text(), Utf8("新建(&N)\tCtrl+N"));
    EXPECT_EQ(m_commands.FrameMenu()[0]->actions()[1]->text(), Utf8("打开(&O)...\tCtrl+O"));
    EXPECT_EQ(m_commands.FrameMenu()[1]->title(), Utf8("视图(&V)"));
    EXPECT_EQ(m_commands.Action(kFileOpen)->toolTip(), Utf8("打开"));
    EXPECT_EQ(m_commands.Action(kPlayToEnd)->toolTip(), Utf8("到最后"));
}

// The bars go to new rows where the width cannot hold them side by side.
TEST_F(FrameCommandsTest, BarsTakeAsManyRowsAsTheWidthNeeds) {
    // Reads for each bar, in the order of kFrameToolBars, whether it starts a new row.
    const auto breaks = [this] {
        std::vector<bool> result;
        for (const int bar : kFrameToolBars)
            result.push_back(m_frame.toolBarBreak(m_commands.ToolBar(bar)));
        return result;
    };
    int total = 0;
    // The widths are measured rather than written down, because they depend on the style and the
    // font in use.
    for (const int bar : kFrameToolBars)
        total += m_commands.ToolBar(bar)->sizeHint().width();
    const int first = m_commands.ToolBar(kMainToolBar)->sizeHint().width();
    const int lastTwo = total - first;

    m_commands.FitToolBars(total);
    EXPECT_EQ(breaks(), (std::vector<bool>{false, false, false}));
    // An exact fit still counts as fitting, so one pixel less than the total is enough to push the
    // last bar, and only that one, to a second row.
    m_commands.FitToolBars(total - 1);
    EXPECT_EQ(breaks(), (std::vector<bool>{false, false, true}));
    m_commands.FitToolBars(first);
    // The first bar fills its row exactly, so the second has to start a new one. The third joins
    // it there only if both together are no wider than the first; the expected value is computed
    // because that depends on the measured widths.
    EXPECT_EQ(breaks(), (std::vector<bool>{false, true, lastTwo > first}));
    // Breaks set by the earlier calls have to be removed again, or the bars would stay in separate
    // rows on a screen wide enough for one.
    m_commands.FitToolBars(total);
    EXPECT_EQ(breaks(), (std::vector<bool>{false, false, false})) << "a wider screen joins them again";
}

// Positions count from zero, so with two popups 2 is the first invalid one. A position outside the
// list, a negative one or an empty list returns false and changes nothing. The long title shows
// that 200 characters arrive uncut.
TEST(SetMenuPopupTextTest, WritesAnExistingPositionOnly) {
    QMenu first(QStringLiteral("first"));
    QMenu second(QStringLiteral("second"));
    const QList<QMenu*> menu{&first, &second};
    const QString longTitle(200, u'x');

    EXPECT_TRUE(SetMenuPopupText(menu, 1, longTitle));
    EXPECT_EQ(second.title(), longTitle);
    EXPECT_EQ(first.title(), QStringLiteral("first"));
    EXPECT_FALSE(SetMenuPopupText(menu, 2, QStringLiteral("x")));
    EXPECT_FALSE(SetMenuPopupText(menu, -1, QStringLiteral("x")));
    EXPECT_FALSE(SetMenuPopupText({}, 0, QStringLiteral("x")));
}

} // namespace
