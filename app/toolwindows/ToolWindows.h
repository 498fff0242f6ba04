#pragma once

#include "app/toolwindows/ToolWindow.h"

#include <QPointer>

#include <array>

// The main frame's tool windows. The frame creates them in four groups at the
// points of its initialisation where each group's services exist. The frame
// owns the windows as their parent; a window not created, or gone with the
// frame, is null here, and every operation skips it.
class CToolWindows {
public:
    explicit CToolWindows(QWidget& frame) : m_frame(frame) {}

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

private:
    void Create(ToolWindowId first, ToolWindowId last);

    QWidget& m_frame;
    std::array<QPointer<CToolWindow>, kToolWindowCount> m_windows;
};
