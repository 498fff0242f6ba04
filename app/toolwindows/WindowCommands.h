#pragma once

#include "app/toolwindows/ToolWindows.h"

#include <functional>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class CShellServices;

// The main frame's three child windows; all of them exist.
struct FrameChildWindows {
    QMdiSubWindow* tracks;
    QMdiSubWindow* scroll;
    QMdiSubWindow* page;
};

// What the window commands ask of the frame.
struct FrameServices {
    // Whether a song exists in the views (set by New, Open and imports).
    std::function<bool()> documentOpen;
    // Command states, work-mode buttons, tracks window and title.
    std::function<void()> refreshAll;
};

// The frame's commands that show tool windows, switch between the score views
// and the tracks window, arrange the child windows and toggle the status bar.
class CWindowCommands {
public:
    // The tracks list's width beside the active view, expanded and narrow.
    static constexpr int kExpandedTrackPanelWidth = 606;
    static constexpr int kNarrowTrackPanelWidth = 276;

    CWindowCommands(QMainWindow& frame, QMdiArea& mdiArea, const FrameChildWindows& children, CToolWindows& tools,
                    FrameServices services, CShellServices& shell);

    void OnTransportPanel() const;
    void OnAccompanimentSetup() const;
    void OnChordSelect() const;
    void OnDrumSelect() const;
    void OnChordDefine() const;
    void OnDrumDefine() const;
    void OnStyleFromMidi() const;
    void OnAnalysisTool() const;
    void OnKaraokeControl() const;
    void OnSongList() const;
    // Also makes the keyboard open at the next start.
    void OnMidiKeyboard() const;
    void OnOnlineLibrary() const;
    void OnSelectShownTracks() const;

    // With no document open the view commands do nothing. The page view command
    // is also the first step of the commands that work on pages.
    void OnPageView() const;
    void OnScrollView() const;
    void OnTrackView() const;

    void OnWindowCascade() const;
    // Wide windows stacked one above the other.
    void OnWindowTileHorz() const;
    // Tall windows side by side.
    void OnWindowTileVert() const;
    // Shows or hides the status bar; returns the new visibility for the check mark.
    bool OnViewStatusBar() const;

    // Places the tracks window at the left of the frame, as wide as its list, and
    // the active score view beside it; the other score view is hidden at the
    // same place. Called when the tracks list changes width.
    void ArrangeTrackPanel(bool expanded) const;
    // Shows the chord or the drum selection panel for the current track's
    // accompaniment part at the cursor tick and hides the other; an ordinary
    // track hides both.
    // Returns 1 when a panel was shown.
    int UpdateAccompanimentDialogs() const;

private:
    void SwitchEditingView(int view) const;
    void ShowTool(ToolWindowId id) const { m_tools.ShowWindow(id, true); }
    // A pattern editor shown afresh from the cursor.
    void ShowEditor(ToolWindowId id) const;
    // A chord or drum selection window: set to the cursor tick, then shown.
    void ShowAtCursor(ToolWindowId id) const;

    QMainWindow& m_frame;
    QMdiArea& m_mdiArea;
    FrameChildWindows m_children;
    CToolWindows& m_tools;
    FrameServices m_services;
    CShellServices& m_shell;
};
