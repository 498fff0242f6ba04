#pragma once

#include <QString>

#include <span>
#include <vector>

// The main frame's command vocabulary as data: which menu popup, text-table
// row, resource text, key, tool-bar button and tip belong to each command id.
namespace commands {

// A place in a popup or a tool bar that holds a separator instead of a command.
inline constexpr int kSeparator = 0;

struct CommandInfo {
    int id = 0;
    int popup = -1;               // position in the child menu, 0 to 8; -1 outside it
    int row = -1;                 // text-table row of the menu item; -1 without one
    const char* text = nullptr;   // simplified-Chinese resource text (UTF-8) without the key hint
    const char* key = nullptr;    // portable key text such as "Ctrl+N"
    const char* tip = nullptr;    // tool tip of the tool-bar button, its label without an icon
    int tipRow = -1;              // text-table row of the tip; -1 where the table has none
    const char* icon = nullptr;   // freedesktop theme icon name, where one fits
    bool checkable = false;       // shows a check mark that the update-UI table sets
    bool startsGroup = false;     // a separator stands before the item in its popup
};

struct PopupInfo {
    int titleRow;      // text-table row of the title
    const char* title; // simplified-Chinese resource title (UTF-8)
};

// An item of the frame's own menu; id kSeparator marks a separator. The text
// may end in a tab and the key; row is the text-table row of the text before
// the tab, -1 where the table has none.
struct FrameMenuItem {
    int id;
    const char* text;
    int row = -1;
};

struct FramePopup {
    const char* title;
    int titleRow; // -1 where the table has none
    std::span<const FrameMenuItem> items;
};

// Every command, the child-menu items in menu order first.
std::span<const CommandInfo> Commands();
// nullptr for an id the frame does not know.
const CommandInfo* FindCommand(int id);

// The menu resource's text: the simplified text with the key hint after a tab
// where the command has a key.
QString ResourceText(const CommandInfo& command);

// The nine popups of the child menu, File to Help.
std::span<const PopupInfo> ChildMenuPopups();
// The command ids of the popup at a position in menu order, kSeparator between
// the groups; empty for a position outside the menu.
std::vector<int> PopupItems(int position);

// The three popups of the frame's own menu, shown while no child frame is active.
std::span<const FramePopup> FrameMenuPopups();

// The buttons of tool bar 128, 253, 252 or 254 in order, kSeparator for a
// separator; empty for any other bar.
std::span<const int> ToolBarButtons(int bar);
// The bar that holds the command's button; 0 when it is on none.
int ToolBarOf(int id);

} // namespace commands
