#pragma once

#include "app/toolwindows/ToolWindow.h"

#include <QPointer>

#include <array>
#include <functional>

// The main frame's tool windows. The frame creates them in four groups at the
// points of its initialisation where each group's services exist. The frame
// owns the windows as their parent; a window not created, or gone with the
// frame, is null here, and every operation skips it.
class CToolWindows {
public:
    explicit CToolWindows(QWidget& frame) : m_frame(frame) {}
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

    CToolWindow* Get(ToolWindowId id) const;
    // Whether the window is one of the tool windows the score forms treat as
    // their own: the editors and panels the user works in beside the score.
    bool IsToolDialog(const QWidget* window) const;
    void ShowWindow(ToolWindowId id, bool visible) const;
    // Whether the window exists and its controls are built.
    bool HasContent(ToolWindowId id) const;
    // Shows the window only when its controls are built (start-up does not open
    // an empty window).
    void ShowWindowWithContent(ToolWindowId id, bool visible) const;
    // Every window's caption in the current language.
    void ApplyTexts() const;
    // A window with controls of its own is made by its maker; the others are
    // empty tool windows. Set before the window's group is created.
    using Maker = std::function<CToolWindow*(const ToolWindowTemplate& windowTemplate, QWidget& frame)>;
    void SetMaker(ToolWindowId id, Maker maker);
    // Told when any window, made now or later, is shown or hidden.
    void SetVisibilityListener(CToolWindow::VisibilityListener listener);

private:
    void Create(ToolWindowId first, ToolWindowId last);

    QWidget& m_frame;
    std::array<QPointer<CToolWindow>, kToolWindowCount> m_windows;
    std::array<Maker, kToolWindowCount> m_makers;
    CToolWindow::VisibilityListener m_visibilityListener;
};
