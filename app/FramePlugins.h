#pragma once

#include "shell/TrackSound.h"

#include <QPointer>

class CMainFrame;
class CToolWindows;
class CVstDemoDlg;
class CVstEffWndDlg;
class CVstInfoDlg;
class CVstManager;
class QWidget;

// The frame's plug-in windows: the plug-in window in the tool window of its
// own, which shows the editor of a track's slot, and the plug-in test panel
// and information window, made hidden over the frame's engine (empty windows
// when the frame has none). User-interface thread only.
class CFramePlugins final : public CTrackPluginWindow {
public:
    explicit CFramePlugins(CMainFrame& frame) : m_frame(frame) {}

    // The test panel and the information window are made with the middle
    // group of tool windows, the plug-in window with the last group.
    void InstallWindowMaker(CToolWindows& windows);
    void AttachEngine(CVstManager* engine);
    // The windows made so far in the current language, after the tool windows'
    // captions.
    void ApplyTexts() const;

    // Shows the window with the slot's editor; the play lists are built again
    // before the next play.
    void ShowTrackPluginWindow(int track, int slot) override;
    // Before the plug-in of a slot changes: the open editor closed, the window hidden.
    void ClosePluginWindow(int track, int slot);
    // Another track became current: the window is hidden, its editor stays open.
    void HidePluginWindow(int track);
    // Before plug-ins are unloaded: no editor is left open.
    void CloseEditor();
    // The plug-in settings dialog, modal over the parent; an error it raises is
    // shown in the audio settings' error box.
    void RunPluginSettings(QWidget* parent);
    // The window, made now if it was not.
    CVstEffWndDlg* Window() const;
    // The panes, their windows made now if they were not; null without an
    // engine.
    CVstDemoDlg* TestPanel() const;
    CVstInfoDlg* InfoWindow() const;

private:
    CMainFrame& m_frame;
    QPointer<CVstEffWndDlg> m_window;
    QPointer<CVstDemoDlg> m_testPanel;
    QPointer<CVstInfoDlg> m_infoWindow;
};
