#pragma once

#include "app/ChildFrame.h"
#include "app/FrameScoreViews.h"
#include "app/FrameTracksHost.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class CMainFrame;
class CPageContainerCtrl;
class CPageFormView;
class CPageViewCtrl;
class CLineEventsDlg;
class CLineEventsViewCtrl;
class CPianoRollDlg;
class CPianoRollViewCtrl;
class CScrollFormView;
class CScrollViewCtrl;
class CShellServices;
class CTrackPropertyDlg;
class CTracksManagerDlg;
class CTracksNavigatorDlg;
class QComboBox;
class QMdiArea;

// The main frame's three document windows: the tracks window with the
// navigator and the tracks manager in its panes, the scroll window and the page
// window with their forms and score views, and the score views as the glyph
// painter reaches them. The frame owns it; the windows belong to their Qt
// parents. Each window and view is null until Create. User-interface thread only.
class CFrameWindows {
public:
    CFrameWindows(CMainFrame& frame, CShellServices& services);
    CFrameWindows(const CFrameWindows&) = delete;
    CFrameWindows& operator=(const CFrameWindows&) = delete;

    // The windows in the area, each shown, with their forms and panes.
    void Create(QMdiArea& area);
    // The score views leave the page container and go before the playback
    // engine does (Qt would delete them with the windows, after the engine).
    void DeleteViews();

    CChildFrame* ChildFrame(CChildFrame::Kind kind) const { return m_childFrames[kind]; }
    CPageFormView* PageForm() const { return m_pageForm; }
    CPageContainerCtrl* PageContainer() const { return m_pageContainer; }
    CPageViewCtrl* PageView() const { return m_pageView; }
    CScrollFormView* ScrollForm() const { return m_scrollForm; }
    CScrollViewCtrl* ScrollView() const { return m_scrollView; }
    // The piano roll's window in the scroll window's upper lower pane, and its view.
    CPianoRollDlg* PianoRoll() const { return m_pianoRoll; }
    CPianoRollViewCtrl* PianoRollView() const { return m_pianoRollView; }
    CLineEventsDlg* LineEvents() const { return m_lineEvents; }
    CLineEventsViewCtrl* LineEventsView() const { return m_lineEventsView; }
    CFrameScoreViews* ScoreViews() const { return m_scoreViews.get(); }
    // The tracks manager in the tracks window.
    CTracksManagerDlg& TracksManager() const { return *m_tracksManager; }
    // The track property form under it.
    CTrackPropertyDlg& TrackProperty() const { return *m_trackProperty; }
    // The track property form's plug-in selectors; none before the form is made.
    std::vector<QComboBox*> PluginSelectors() const;

    // After the song was replaced or emptied: a row per track, the first current.
    void RebuildTrackRows();
    // Every window's title ends with the path.
    void SetChildTitles(const QString& path);
    // The score views' forms show the song's tempo as it stands.
    void UpdateTempoDisplays();
    // Both score views show the song from its start: the scroll view its first
    // bar at the top, the page view its first page at the top left.
    void ShowFromStart();
    // Both forms' work-mode and tool buttons follow the state.
    void UpdateFormButtons();
    // The tracks manager's buttons and the property form's controls follow the state.
    void EnableTrackButtons();
    // The forms' Paste buttons follow the clipboard.
    void UpdatePasteCommands();
    // The texts of the current language on the forms and the tracks manager.
    void ApplyTexts();
    // Both forms' master volume sliders in line with the master volume, which
    // stays as it is: each group shows its line again, and the page form's
    // slider stands where the scroll form's does.
    void SyncVolumeSliders();

private:
    void CreateChildFrames(QMdiArea& area);
    // The page window's form with the page view in its container.
    void CreatePageView();
    void CreateScrollView();
    // The piano roll in its pane, scrolling in bars with the scroll view.
    void CreatePianoRoll();
    void CreateLineEvents();
    // The navigator, the tracks manager and the property form, scrolling in its
    // pane, in the tracks window.
    void CreateTrackPanes();

    CMainFrame& m_frame;
    CShellServices& m_services;
    std::array<CChildFrame*, 3> m_childFrames{};
    CPageFormView* m_pageForm = nullptr;
    CPageContainerCtrl* m_pageContainer = nullptr;
    CPageViewCtrl* m_pageView = nullptr;
    CScrollFormView* m_scrollForm = nullptr;
    CScrollViewCtrl* m_scrollView = nullptr;
    CPianoRollDlg* m_pianoRoll = nullptr;
    CPianoRollViewCtrl* m_pianoRollView = nullptr;
    CLineEventsDlg* m_lineEvents = nullptr;
    CLineEventsViewCtrl* m_lineEventsView = nullptr;
    std::unique_ptr<CFrameScoreViews> m_scoreViews;
    CFrameTracksHost m_tracksHost;
    CTracksNavigatorDlg* m_tracksNavigator = nullptr;
    CTracksManagerDlg* m_tracksManager = nullptr;
    CTrackPropertyDlg* m_trackProperty = nullptr;
};
