#pragma once

#include "app/toolwindows/ToolWindow.h"

#include <QPointer>

#include <array>
#include <functional>

// The main frame's tool windows. The frame opens them in four groups at the
// points of its initialisation where each group's services exist; a window of
// an open group is made when it is first asked for (Get, or shown), not when its
// group opens: most stay hidden for the whole run, and making them all cost the
// start-up a large part of its time. The frame owns the windows as their
// parent; a window not made, failed or gone with the frame is null here, and
// every operation skips it. Every call is on the user-interface thread.
class CToolWindows {
public:
    explicit CToolWindows(QWidget& frame) : m_frame(&frame) {}
    // The windows outlive this object as the frame's children; they tell nobody
    // of their visibility from then on.
    ~CToolWindows();
    CToolWindows(const CToolWindows&) = delete;
    CToolWindows& operator=(const CToolWindows&) = delete;

    // The measure-width editor and the style section bar.
    void CreateFirstGroup();
    // The MIDI keyboard to the plug-in test panel; the MIDI keyboard, the online
    // panel, the keyboard input window and the note-input help are hidden at once.
    void CreateMiddleGroup();
    // The plug-in loading note, which needs the audio engine.
    void CreatePluginNote();
    // The lyric window to the plug-in editor window, after the new song exists.
    void CreateLastGroup();

    // The window, made now when its group is open and it was never made.
    CToolWindow* Get(ToolWindowId id) const;
    // The window only when it was made already: for telling a window of a
    // change, which a window made later reads when it is made.
    CToolWindow* Find(ToolWindowId id) const;
    // No window is made from now on; the frame calls it as it goes.
    void StopMaking() { m_stopped = true; }
    // Whether the window is one of the tool windows the score forms treat as
    // their own: the editors and panels the user works in beside the score.
    bool IsToolDialog(const QWidget* window) const;
    // Hiding a window never made leaves it unmade.
    void ShowWindow(ToolWindowId id, bool visible) const;
    // Whether the window's controls are built, or will be when it is made (a
    // window of an open group with a maker of its own); it makes no window.
    bool HasContent(ToolWindowId id) const;
    // Shows the window only when its controls are built (start-up does not open
    // an empty window).
    void ShowWindowWithContent(ToolWindowId id, bool visible) const;
    // Every made window's caption in the current language; a window made later
    // takes the language as it is made.
    void ApplyTexts() const;
    // A window with controls of its own is made by its maker; the others are
    // empty tool windows. Set before the window's group is created.
    using Maker = std::function<CToolWindow*(const ToolWindowTemplate& windowTemplate, QWidget& frame)>;
    void SetMaker(ToolWindowId id, Maker maker);
    // Told when any window, made now or later, is shown or hidden.
    void SetVisibilityListener(CToolWindow::VisibilityListener listener);

private:
    // The state of one window's making.
    enum class Making { kClosed, kOpen, kMade };

    void Create(ToolWindowId first, ToolWindowId last);
    void Make(std::size_t index) const;

    // Null once the frame is gone: nothing is made after it.
    QPointer<QWidget> m_frame;
    // Made on first use, also through the const accessors: to the frame the
    // window has been there since its group opened.
    mutable std::array<QPointer<CToolWindow>, kToolWindowCount> m_windows;
    mutable std::array<Making, kToolWindowCount> m_making{};
    std::array<Maker, kToolWindowCount> m_makers;
    CToolWindow::VisibilityListener m_visibilityListener;
    bool m_stopped = false;
};
