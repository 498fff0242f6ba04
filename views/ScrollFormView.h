#pragma once

#include "views/ScoreControlBar.h"
#include "views/ScoreViewServices.h"

#include <QWidget>

#include <functional>

class CScoreTools;
class CNotationPainter;
class CShellServices;
class CScrollViewCtrl;
class QLabel;
class QToolButton;
namespace midi {
class CPlaybackEngine;
}

// The scroll window's form: the score control bar along its top, in two rows
// (work modes, the lower panes, the frame's score commands, speed, the
// pitch-detect step, smart positioning, zoom, tempo, the master and MIDI
// volume groups), over the scroll view. User-interface thread only.
class CScrollFormView final : public QWidget {
public:
    using FrameAccess = CScoreControlBar::FrameAccess;

    // The control ids.
    enum : int {
        kModeSelect = 2300, kModeNotes = 2301, kModeSymbols = 2302, kModeLyrics = 2303, kModeDelete = 2304,
        kLowerPanes = 1023, kTrackSelection = 1008, kTrackSettings = 1009, kRulerMode = 1022,
        kTempoSetting = 1014, kSpeedSlower = 1013, kSpeedFaster = 1015,
        kPitchDetect = 1010, kPitchDetectText = 1151, kSmartPositioning = 1027,
        kZoomOut = 1007, kZoomIn = 1006, kTempoSlider = 2574, kTempoBox = 1152, kSpeedText = 1153,
        kMasterMute = 1021, kMasterVolume = 1020, kMasterLabel = 2577, kMasterBalance = 1024,
        kMidiVolume = 1026, kMidiMute = 1048, kMidiLabel = 3284, kMidiBalance = 1025
    };
    // How far down the scroll view starts.
    static constexpr int kBandHeight = CScoreControlBar::kHeight;
    // The pitch-detect step's range, in pixels per scale step.
    static constexpr int kMinPitchStep = 3;
    static constexpr int kMaxPitchStep = 8;
    // The lower-pane modes the 1023 button switches between.
    static constexpr int kTopPaneOnly = 0;
    static constexpr int kBothAreas = 2;

    // showLowerPanes is the child frame's ShowLowerPanes; the scroll view
    // hosts the tools and reaches the peers, which outlive the form.
    CScrollFormView(CShellServices& services, CNotationPainter& painter, midi::CPlaybackEngine& engine,
                    const CScoreTools& tools, const ScoreViewServices& peers, FrameAccess frame,
                    std::function<void(int mode)> showLowerPanes,
                    QWidget* parent = nullptr);
    CScrollFormView(const CScrollFormView&) = delete;
    CScrollFormView& operator=(const CScrollFormView&) = delete;

    // The scroll view, a child of the form unless its owner deletes it first
    // (the main frame does, before the playback engine goes).
    CScrollViewCtrl& ScrollView() const { return *m_view; }

    // What a control (or a command routed to the scroll window) does, by id;
    // false for an id the form does not handle.
    bool OnCommand(int id);
    void OnTempoSlider(int position) { m_bar->Controls().OnTempoSlider(position); }
    int GetSpeedStep() const { return m_bar->Controls().GetSpeedStep(); }

    // Exactly the current work mode's button pressed.
    void UpdateToolButtons() { m_bar->UpdateToolButtons(); }

    // The texts of the current language, then the colours and the pitch-detect step.
    void ApplyTexts();
    // Idle work: the Paste command's state.
    void UpdatePasteCommand() { m_bar->Controls().UpdatePasteCommand(); }
    void RefreshMixerControls() { m_bar->Controls().RefreshMixerControls(); }
    // The controls of the master volume group.
    const MixerControlGroup& MasterVolume() const { return m_bar->Controls().Master().controls; }
    // A key sent to the window that takes the form's keys (the scroll view);
    // whether it took it.
    bool RouteKeys(QKeyEvent* event) { return m_bar->RouteKeys(event); }

protected:
    // The scroll view fills the form below the band; resizing the shown form
    // makes the scroll view the editing view.
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void BuildBand();
    void OnPitchDetectStep();
    void ShowPitchDetectStep();
    void OnSmartPositioning();
    void OnLowerPanes();
    void OnZoom(bool in);
    QToolButton* Button(int id) const;

    std::function<void(int mode)> m_showLowerPanes;
    CScoreControlBar* m_bar = nullptr;
    CScrollViewCtrl* m_view = nullptr;
    QLabel* m_pitchText = nullptr;
    // Copied from and to the application state's step.
    int m_pitchStep = 5;
    // Whether the lower panes are shown by the 1023 button.
    bool m_lowerPanesShown = false;
};
