#pragma once

#include "views/ScoreControlBar.h"
#include "views/ScoreViewServices.h"

#include <QWidget>

class CNotationPainter;
class CShellServices;

class CPageContainerCtrl;
class CPageViewCtrl;
class CScoreTools;
class QCheckBox;
class QLineEdit;
namespace midi {
class CPlaybackEngine;
}

// The page window's form: the score control bar along its top (work modes,
// zoom, the frame's score commands, playback speed, page steps, tempo, the
// master and MIDI volume groups, the preview check box) over the page
// container with the page view. User-interface thread only.
class CPageFormView final : public QWidget {
public:
    // What the form asks of the main frame: to run one of its commands, and to
    // enable or disable one in the frame's command states.
    using FrameAccess = CScoreControlBar::FrameAccess;

    // The control ids.
    enum : int {
        kModeSelect = 2571, kModeNotes = 2572, kModeSymbols = 2573, kModeLyrics = 2574, kModeDelete = 2575,
        kZoomOut = 2589, kZoomIn = 2590, kTrackSelection = 2588, kTrackSettings = 3030, kRulerMode = 3029,
        kTempoSetting = 3031, kSpeedSlower = 3033, kSpeedFaster = 3032,
        kFirstPage = 1005, kPreviousPage = 1002, kNextPage = 1003, kLastPage = 1004, kPageText = 2988,
        kTempoBox = 2593, kTempoSlider = 3017, kSpeedText = 2597,
        kMasterLabel = 3127, kMasterVolume = 2599, kMasterBalance = 2600, kMasterMute = 3022,
        kMidiLabel = 3285, kMidiVolume = 3016, kMidiBalance = 2601, kMidiMute = 3023,
        kPreviewCheck = 3024,
        // Ids of the band that only switch symbol placement to the page.
        kFirstPlacementId = 2576, kLastPlacementId = 2602
    };
    // How far down the page container starts.
    static constexpr int kBandHeight = CScoreControlBar::kHeight;

    // The page view hosts the tools and reaches the peers, which outlive the form.
    CPageFormView(CShellServices& services, CNotationPainter& painter, midi::CPlaybackEngine& engine,
                  const CScoreTools& tools, const ScoreViewServices& peers, FrameAccess frame,
                  QWidget* parent = nullptr);
    CPageFormView(const CPageFormView&) = delete;
    CPageFormView& operator=(const CPageFormView&) = delete;

    // The page view, which lives as a child of the container unless its owner
    // deletes it first (the main frame does, before the playback engine goes).
    CPageViewCtrl& PageView() const { return *m_view; }
    CPageContainerCtrl& Container() const { return *m_container; }

    // What a control (or a command routed to the page window) does, by id; false
    // for an id the form does not handle.
    bool OnCommand(int id);
    // The tempo slider moved to the position (beats per minute): the user's tempo
    // overrides the song's tempo events from now on.
    void OnTempoSlider(int position) { m_bar->Controls().OnTempoSlider(position); }
    int GetSpeedStep() const { return m_bar->Controls().GetSpeedStep(); }
    // The check box's state becomes the saved preview flag and the preview mode
    // that drawing reads; the box is enabled.
    void OnPreviewCheck();

    // Exactly the current work mode's button pressed (playing and recording
    // press Select).
    void UpdateToolButtons() { m_bar->UpdateToolButtons(); }

    void EnablePreviewCheck(bool enable);
    // The texts of the current language, and the dialog colour.
    void ApplyTexts();
    // Idle work: the Paste command's state, and the page text.
    void UpdatePasteCommand();
    // Each mixer line that exists shows its state in its group again.
    void RefreshMixerControls() { m_bar->Controls().RefreshMixerControls(); }
    // The controls of the master volume group.
    const MixerControlGroup& MasterVolume() const { return m_bar->Controls().Master().controls; }
    // A key sent to the window that takes the form's keys (the page view);
    // whether it took it.
    bool RouteKeys(QKeyEvent* event) { return m_bar->RouteKeys(event); }

protected:
    // The container fills the form below the band; resizing the shown form
    // makes the page view the editing view.
    void resizeEvent(QResizeEvent* event) override;
    // Keys the form's controls leave go where RouteKeys sends them, once.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void BuildBand();
    void OnPageButton(int id);
    void ShowPageText();

    CScoreControlBar* m_bar = nullptr;
    CPageContainerCtrl* m_container = nullptr;
    CPageViewCtrl* m_view = nullptr;
    QLineEdit* m_pageText = nullptr;
    QCheckBox* m_previewCheck = nullptr;
};
