#pragma once

#include "dialogs/CtlColored.h"
#include "shell/ScoreViewPeers.h"
#include "views/FormControls.h"

#include <QWidget>

#include <functional>

class CShellServices;

class CScrollViewCtrl;
class QLabel;
namespace midi {
class CPlaybackEngine;
}

// The scroll window's control bar: a band of controls along its top (work
// modes, the lower panes, the frame's score commands, speed, the pitch-detect
// step, smart positioning, zoom, tempo, the master and MIDI volume groups) over
// the scroll view. It is the scroll view's score form. User-interface thread only.
class CScrollFormView final : public QWidget, public CScoreForm {
public:
    using FrameAccess = CFormControls::FrameAccess;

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
    static constexpr int kBandHeight = 60;
    // The pitch-detect step's range, in pixels per scale step.
    static constexpr int kMinPitchStep = 3;
    static constexpr int kMaxPitchStep = 8;
    // The lower-pane modes the 1023 button switches between.
    static constexpr int kTopPaneOnly = 0;
    static constexpr int kBothAreas = 2;

    // showLowerPanes is the child frame's ShowLowerPanes.
    CScrollFormView(CShellServices& services, midi::CPlaybackEngine& engine, FrameAccess frame,
                    std::function<void(int mode)> showLowerPanes, QWidget* parent = nullptr);
    CScrollFormView(const CScrollFormView&) = delete;
    CScrollFormView& operator=(const CScrollFormView&) = delete;

    // The scroll view, a child of the form unless its owner deletes it first
    // (the main frame does, before the playback engine goes).
    CScrollViewCtrl& ScrollView() const { return *m_view; }

    // What a control (or a command routed to the scroll window) does, by id;
    // false for an id the form does not handle.
    bool OnCommand(int id);
    void OnTempoSlider(int position) { m_controls.OnTempoSlider(position); }
    int GetSpeedStep() const { return m_controls.GetSpeedStep(); }

    // CScoreForm: exactly the current work mode's button pressed.
    void UpdateToolButtons() override;
    void ShowTempo(int microsecondsPerQuarter) override { m_controls.ShowTempo(microsecondsPerQuarter); }

    // The texts of the current language, then the colours and the pitch-detect step.
    void ApplyTexts();
    // The dialog colour on the form and its controls.
    void ApplyColors();
    // Idle work: the Paste command's state.
    void UpdatePasteCommand() { m_controls.UpdatePasteCommand(); }
    void RefreshMixerControls() { m_controls.RefreshMixerControls(); }
    // A key sent to the window that takes the form's keys (the scroll view);
    // whether it took it.
    bool RouteKeys(QKeyEvent* event);

protected:
    // The scroll view fills the form below the band; resizing the shown form
    // makes the scroll view the editing view.
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void BuildBand();
    QWidget* AddRow(QWidget* band);
    void OnInitDialog();
    // Icons and tool tips, the initial checks, and the work mode set to Select.
    void SetupButtons();
    void ApplyToolTips();
    void OnWorkModeButton(int id);
    void OnPitchDetectStep();
    void ShowPitchDetectStep();
    void OnSmartPositioning();
    void OnLowerPanes();
    void OnZoom(bool in);
    template <class T>
    T* Control(int id) const;

    CFormControls m_controls;
    std::function<void(int mode)> m_showLowerPanes;
    CCtlColored m_colours{*this};
    QWidget* m_band = nullptr;
    CScrollViewCtrl* m_view = nullptr;
    QLabel* m_pitchText = nullptr;
    // Copied from and to the application state's step.
    int m_pitchStep = 5;
    // Whether the lower panes are shown by the 1023 button.
    bool m_lowerPanesShown = false;
};
