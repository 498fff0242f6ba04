#pragma once

#include <QMdiSubWindow>

#include <functional>

class CWorkState;

// One of the main frame's three document windows: the scroll (note) view, the
// page view or the tracks window. They are made once and live as long as the
// frame; the close box only hides them. Their contents (the score forms and the
// tracks panes) are filled by the views and the tracks window.
class CChildFrame : public QMdiSubWindow {
public:
    enum Kind { kTracks, kScroll, kPage };

    // Before hiding, the tracks window asks whether the song's changes may go
    // (false keeps it open).
    CChildFrame(Kind kind, CWorkState& work, std::function<bool()> mayHide);

    Kind GetKind() const { return m_kind; }
    // The window text: the view's text-table row followed directly by the path.
    void SetTitle(const QString& path);
    // Commands the frame does not handle reach the active document window, whose
    // contents handle the commands of their own menus and tool bars. False when
    // nothing took the command.
    using CommandHandler = std::function<bool(int id)>;
    void SetCommandHandler(CommandHandler handler) { m_commandHandler = std::move(handler); }
    bool HandleCommand(int id) const { return m_commandHandler && m_commandHandler(id); }
    // Where the score windows pass their keys, and those their views leave:
    // the key code, its modifiers and whether it repeats.
    using KeyHandler = std::function<void(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)>;
    void SetKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }
    // The panes of the tracks window: the navigator ("TracksNavigator", hidden
    // at first) left of the tracks manager ("TracksManager") above the track
    // property form ("TrackProperty"); the bar between those two does not move.
    void SetTrackPaneSizes(int navigatorWidth, int managerHeight);
    void ShowTrackNavigator(bool shown);
    // The pane of that name: the tracks window's, or the scroll window's lower
    // ones; null when the window has none.
    QWidget* NamedPane(const char* name) const;
    // The scroll window: its control-bar form goes over the lower panes (the
    // piano roll, "PianoRollPane", over the controller lanes, "LanePane").
    void SetScrollForm(QWidget* form);
    // Which panes of the scroll window show: 0 the form only, 1 the lower area
    // only, 2 both; 3 the piano roll only, 4 the lanes only, 5 both in the
    // lower area. The work state's two pane flags follow.
    enum LowerPanes { kFormOnly, kLowerOnly, kFormAndLower, kRollOnly, kLaneOnly, kRollAndLane };
    void ShowLowerPanes(int mode);

protected:
    void closeEvent(QCloseEvent* event) override;
    // The score windows pass their keys to the key handler.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* MakeContents();
    QWidget* MakeScrollContents();

    Kind m_kind;
    CWorkState& m_work;
    std::function<bool()> m_mayHide;
    CommandHandler m_commandHandler;
    KeyHandler m_keyHandler;
};
