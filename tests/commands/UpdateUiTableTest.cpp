/*
 * Checks a table that holds enabled, checked, text and availability state per command id and hands
 * it to QActions by two routes. Setters change an entry and mark it dirty; PushToToolBars then
 * writes dirty entries, or all of them when forced, to the actions registered for their ids and
 * clears the mark. ApplyToMenu instead finds its targets by the id in a menu item's data and
 * leaves the mark alone, so a menu can be filled before the tool bars are pushed.
 */
#include "commands/UpdateUiTable.h"

#include "commands/CommandIds.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace commands;

// Actions that carry their command id as a menu item does.
class UpdateUiTableTest : public ::testing::Test {
protected:
    // The item belongs to m_menu, so the returned pointer holds until the menu is cleared or
    // destroyed. It is made checkable because an action that is not cannot show a check mark.
    QAction* AddItem(int id, const QString& text = QStringLiteral("item")) {
        QAction* action = m_menu.addAction(text);
        action->setData(id);
        action->setCheckable(true);
        return action;
    }

    // GoogleTest builds a new fixture for each test, so table and menu start untouched every time.
    CUpdateUiTable m_table;
    QMenu m_menu;
};

TEST_F(UpdateUiTableTest, EntriesStartEnabledUncheckedWithoutTextAndClean) {
    // ASSERT rather than EXPECT: a shorter list would put index 41 or the calls to front() and
    // back() below out of range.
    ASSERT_EQ(CUpdateUiTable::EntryIds().size(), 88u);
    for (int id : CUpdateUiTable::EntryIds()) {
        EXPECT_TRUE(m_table.HasEntry(id));
        EXPECT_TRUE(m_table.IsEnabled(id));
        EXPECT_FALSE(m_table.IsChecked(id));
        EXPECT_TRUE(m_table.Text(id).isEmpty());
        EXPECT_FALSE(m_table.IsDirty(id));
    }
    EXPECT_EQ(CUpdateUiTable::EntryIds().front(), kFileNew);
    EXPECT_EQ(CUpdateUiTable::EntryIds()[41], kPlayToStart);
    EXPECT_EQ(CUpdateUiTable::EntryIds().back(), kAppAbout);
}

TEST_F(UpdateUiTableTest, OnlyAChangeMarksTheEntryDirty) {
    // These three calls repeat the starting values, a null QString counting as the empty text, so
    // the entry must stay clean.
    m_table.Enable(kEditCut, true);
    m_table.SetCheck(kEditCut, false);
    m_table.SetText(kEditCut, QString());
    EXPECT_FALSE(m_table.IsDirty(kEditCut));

    m_table.Enable(kEditCut, false);
    EXPECT_FALSE(m_table.IsEnabled(kEditCut));
    EXPECT_TRUE(m_table.IsDirty(kEditCut));

    // An unforced push clears the mark even though no action is registered for kEditCut here.
    m_table.PushToToolBars(false);
    m_table.SetCheck(kPlayLoop, true);
    m_table.SetText(kFileSave, QStringLiteral("&Save"));
    EXPECT_FALSE(m_table.IsDirty(kEditCut));
    EXPECT_TRUE(m_table.IsChecked(kPlayLoop));
    EXPECT_TRUE(m_table.IsDirty(kPlayLoop));
    EXPECT_EQ(m_table.Text(kFileSave), QStringLiteral("&Save"));
    EXPECT_TRUE(m_table.IsDirty(kFileSave));
}

// A command that is not available shows disabled on its buttons and menu items
// whatever its enabled state, which shows again once the command is available.
TEST_F(UpdateUiTableTest, AnUnavailableEntryShowsDisabledAndKeepsItsEnabledStateForLater) {
    struct Case {
        bool available;
        bool enabled;
        // Equals available && enabled: {false, true} shows false, and the stored true comes back
        // later.
        bool shown;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                         Case{false, false, false}}) {
        CUpdateUiTable table;
        QAction button;
        table.Register(kScoreLayout, &button);
        // clear() deletes the item of the previous case, leaving one item for this id.
        m_menu.clear();
        QAction* item = AddItem(kScoreLayout);

        table.SetAvailable(kScoreLayout, c.available);
        table.Enable(kScoreLayout, c.enabled);
        table.PushToToolBars(false);
        table.ApplyToMenu(&m_menu);

        EXPECT_EQ(table.IsAvailable(kScoreLayout), c.available);
        // IsEnabled answers with the combined state, not with the value last given to Enable.
        EXPECT_EQ(table.IsEnabled(kScoreLayout), c.shown);
        EXPECT_EQ(button.isEnabled(), c.shown);
        EXPECT_EQ(item->isEnabled(), c.shown);

        // Enable is not called again, so the button can get its state only from what the table
        // kept. In the case {false, true} it must go from disabled to enabled on an unforced push,
        // which works only if the return of availability marks the entry dirty.
        table.SetAvailable(kScoreLayout, true);
        table.PushToToolBars(false);
        EXPECT_EQ(button.isEnabled(), c.enabled) << "available " << c.available << " enabled " << c.enabled;
    }
}

TEST_F(UpdateUiTableTest, AnIdWithoutAnEntryIsIgnored) {
    QAction action;
    action.setCheckable(true);
    // Disabled beforehand because an unknown id reads as enabled: were that default pushed to the
    // action, the check at the end would see it.
    action.setEnabled(false);
    m_table.Register(kNextPane, &action);
    m_table.Enable(kNextPane, true);
    m_table.SetCheck(kNextPane, true);
    m_table.SetText(kNextPane, QStringLiteral("x"));
    // Forced, so that a clean entry cannot be the reason why the action stays as it was.
    m_table.PushToToolBars(true);

    EXPECT_FALSE(m_table.HasEntry(kNextPane));
    EXPECT_TRUE(m_table.IsEnabled(kNextPane));
    EXPECT_FALSE(m_table.IsChecked(kNextPane));
    EXPECT_TRUE(m_table.Text(kNextPane).isEmpty());
    EXPECT_FALSE(action.isEnabled());
    EXPECT_FALSE(action.isChecked());
}

TEST_F(UpdateUiTableTest, DirtyPushTouchesOnlyChangedEntriesAndForcedPushTouchesAll) {
    QAction cut;
    QAction newSong;
    m_table.Register(kEditCut, &cut);
    m_table.Register(kFileNew, &newSong);
    newSong.setEnabled(false); // behind the table's back

    m_table.Enable(kEditCut, false);
    m_table.PushToToolBars(false);
    EXPECT_FALSE(cut.isEnabled());
    EXPECT_FALSE(newSong.isEnabled());
    EXPECT_FALSE(m_table.IsDirty(kEditCut));

    // The entry is clean after the last push, so this outside change survives an unforced push and
    // is overwritten by the forced one.
    cut.setEnabled(true);
    m_table.PushToToolBars(false);
    EXPECT_TRUE(cut.isEnabled()) << "a clean entry is not pushed again";

    m_table.PushToToolBars(true);
    EXPECT_FALSE(cut.isEnabled());
    EXPECT_TRUE(newSong.isEnabled());
}

TEST_F(UpdateUiTableTest, PushReachesEveryActionOfAnIdAndSkipsDestroyedOnes) {
    QAction button;
    button.setCheckable(true);
    auto gone = std::make_unique<QAction>();
    QAction item;
    item.setCheckable(true);
    m_table.Register(kPlayLoop, &button);
    m_table.Register(kPlayLoop, gone.get());
    m_table.Register(kPlayLoop, &item);
    // The action dies while still registered, between two live ones. The push must step over it
    // and still reach the item registered after it.
    gone.reset();

    m_table.SetCheck(kPlayLoop, true);
    m_table.PushToToolBars(false);
    EXPECT_TRUE(button.isChecked());
    EXPECT_TRUE(item.isChecked());
}

TEST_F(UpdateUiTableTest, ApplyToMenuGivesItemsTheirEntries) {
    QAction* cut = AddItem(kEditCut);
    QAction* loop = AddItem(kPlayLoop);
    QAction* save = AddItem(kFileSave, QStringLiteral("resource"));
    // Carries an id that has no entry. Like the item without an id below, it starts disabled so
    // that a wrongly applied default would show.
    QAction* pane = AddItem(kNextPane, QStringLiteral("pane"));
    pane->setEnabled(false);
    QAction* plain = m_menu.addAction(QStringLiteral("no id"));
    plain->setEnabled(false);
    // A separator is an action in the menu too, again without an id.
    m_menu.addSeparator();

    m_table.Enable(kEditCut, false);
    m_table.SetCheck(kPlayLoop, true);
    m_table.SetText(kEditCut, QStringLiteral("Cu&t"));
    m_table.ApplyToMenu(&m_menu);

    EXPECT_FALSE(cut->isEnabled());
    EXPECT_EQ(cut->text(), QStringLiteral("Cu&t"));
    EXPECT_TRUE(loop->isChecked());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(save->text(), QStringLiteral("resource")) << "an entry without text leaves the item's text";
    EXPECT_FALSE(pane->isEnabled());
    EXPECT_EQ(pane->text(), QStringLiteral("pane"));
    EXPECT_FALSE(plain->isEnabled());
    // Were the mark cleared here, the next unforced push would skip the entry and its buttons
    // would stay enabled.
    EXPECT_TRUE(m_table.IsDirty(kEditCut)) << "the tool bars still have to see the change";
}

TEST_F(UpdateUiTableTest, ApplyToMenuCanKeepTheItemTexts) {
    QAction* statusBar = AddItem(kViewStatusBar, QStringLiteral("状态条(&S)"));
    m_table.SetCheck(kViewStatusBar, true);
    m_table.SetText(kViewStatusBar, QStringLiteral("&Status Bar"));

    // kKeep holds back the text alone; the check state is still applied. Without this argument the
    // entry's text replaces the item's, as the test above shows with "Cu&t".
    m_table.ApplyToMenu(&m_menu, CUpdateUiTable::MenuTexts::kKeep);

    EXPECT_TRUE(statusBar->isChecked());
    EXPECT_EQ(statusBar->text(), QStringLiteral("状态条(&S)"));
}

} // namespace
