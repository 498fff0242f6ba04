#pragma once

#include "commands/UpdateUiTable.h"

#include <QList>
#include <QObject>

#include <functional>
#include <map>
#include <span>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QSize;
class QToolBar;

namespace commands {

struct CommandInfo;

// Sets the title of the popup at a position of a menu; false when the menu has
// no popup there. A title of any length is kept whole.
bool SetMenuPopupText(const QList<QMenu*>& menu, int position, const QString& text);

// The main frame's commands on screen: one action per command id, the child
// menu, the frame's own menu and the tool bars, all feeding the ids to one
// dispatcher and taking their states from one update-UI table. The actions, menus
// and bars belong to the frame window; the connections end with this object.
class CFrameCommands : public QObject {
public:
    using Dispatcher = std::function<void(int id)>;

    CFrameCommands(QMainWindow* frame, Dispatcher dispatch);

    CUpdateUiTable& Table() { return m_table; }
    // nullptr for an id the frame does not know.
    QAction* Action(int id) const;
    // Bar 128, 253 or 252, placed in this order in the frame's top bar area;
    // nullptr for any other.
    QToolBar* ToolBar(int bar) const;
    // A new print-preview bar (254), owned by the frame window, not yet placed.
    QToolBar* MakePreviewBar();
    // Starts a new row of bars before each of bars 128, 253 and 252 that would
    // not fit beside the bars before it in the width, so that no bar hides
    // buttons behind its extension button.
    void FitToolBars(int width);

    // The menu of the three child frames, File to Help, and the frame's own
    // menu, File, View and Help.
    const QList<QMenu*>& ChildMenu() const { return m_childMenu; }
    const QList<QMenu*>& FrameMenu() const { return m_frameMenu; }
    // Shows the child menu's popups while a child frame is active, else the frame menu's.
    void InstallMenus(QMenuBar* menuBar, bool childActive) const;

    // The current language's popup titles into the child menu and item texts
    // into the update-UI entries, from which the items take them when they open;
    // the tool-bar tips, the texts of the frame's own menu, where the text table
    // holds them, and the status tips of the commands that are not available.
    void ApplyMenuTexts();

    // Marks each command of the update-UI table available or not as the
    // predicate says. The menu items and buttons of a command that is not
    // available carry a status tip that says so; their tool tips stay their labels.
    void SetAvailability(const std::function<bool(int id)>& available);

private:
    QAction* MakeAction(const CommandInfo& command);
    // Gives the action its id as data and sends the id to the dispatcher when it triggers.
    void ConnectToDispatcher(QAction* action, int id);
    QMenu* MakePopup(const QString& title, CUpdateUiTable::MenuTexts texts);
    // Adds the actions of the ids in order, a separator for each kSeparator.
    void AddActions(QWidget* target, std::span<const int> ids) const;
    QToolBar* MakeToolBar(int bar, const QSize& iconSize);
    void BuildChildMenu();
    void BuildFrameMenu();
    // The status tips of every action that carries a command, in both menus,
    // after the commands' availability in the table.
    void ShowAvailabilityTips();

    QMainWindow* m_frame;
    Dispatcher m_dispatch;
    CUpdateUiTable m_table;
    std::map<int, QAction*> m_actions;
    std::map<int, QToolBar*> m_toolBars;
    QList<QMenu*> m_childMenu;
    QList<QMenu*> m_frameMenu;
};

} // namespace commands
