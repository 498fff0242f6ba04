#pragma once

#include <QPointer>
#include <QString>

#include <span>
#include <vector>

class QAction;
class QMenu;

namespace commands {

// The frame's command states: for each command of the child menu whether it is
// available, enabled and checked, the text its menu item shows, and whether the
// tool bars still have to see a change. A command that is not available shows
// disabled whatever its enabled state, which holds again once it is available.
// The states reach the screen through the actions registered for an id (pushed
// to the tool bars) and through the menu items, which carry their command id as
// their data and take the states when their popup opens. Every operation
// ignores an id without an entry.
class CUpdateUiTable {
public:
    // Whether ApplyToMenu gives the items the entries' texts; the frame's own
    // menu keeps its resource texts.
    enum class MenuTexts { kApply, kKeep };

    // Every entry available, enabled, unchecked, without text and clean.
    CUpdateUiTable();

    // The ids with an entry, in the table's order.
    static std::span<const int> EntryIds();

    bool HasEntry(int id) const;

    // Each stores the new state and marks the entry dirty when it changed.
    void SetAvailable(int id, bool available);
    void Enable(int id, bool enabled);
    void SetCheck(int id, bool checked);
    void SetText(int id, const QString& text);

    // Without an entry: available, enabled, unchecked, no text, clean.
    bool IsAvailable(int id) const;
    // Available and enabled.
    bool IsEnabled(int id) const;
    bool IsChecked(int id) const;
    QString Text(int id) const;
    bool IsDirty(int id) const;

    // The action shows the entry's enabled and checked states from the next push on.
    void Register(int id, QAction* action);

    // Gives the registered actions of the dirty entries, or of all entries when
    // forced, their enabled and checked states, and clears the dirty marks.
    void PushToToolBars(bool force);

    // Gives each item of the popup that has an entry its enabled state, its check
    // mark and, when asked and the entry has one, its text. For QMenu::aboutToShow.
    void ApplyToMenu(QMenu* popup, MenuTexts texts = MenuTexts::kApply) const;

private:
    struct Entry {
        int id = 0;
        bool available = true;
        bool enabled = true;
        bool checked = false;
        QString text;
        bool dirty = false;
        std::vector<QPointer<QAction>> actions;

        bool Shown() const { return available && enabled; }
    };

    Entry* Find(int id);
    const Entry* Find(int id) const;
    template <typename T>
    void Change(int id, T Entry::*field, const T& value);

    std::vector<Entry> m_entries;
};

} // namespace commands
