#pragma once

#include "dialogs/SelTracksDlg.h"
#include "dialogs/TracksManagerHost.h"

class CMainFrame;

// The tracks manager's and the track property form's road into the main frame:
// the frame's live song and undo history, its playback engine's mute flags and
// MIDI output, the glyph painter's score refresh, the tracks window and the
// track sound dialogs. User-interface thread only.
class CFrameTracksHost final : public CTracksManagerHost, public CTrackPropertyHost {
public:
    explicit CFrameTracksHost(CMainFrame& frame) : m_frame(frame) {}

    CMusicScore& Song() override;
    int IsTrackMuted(int track) const override;
    void MuteTrack(int track, int muted) override;
    void MuteAllTracks(int muted) override;
    bool IsPlayingOrRecording() const override;
    void RebindPlayer() override;
    CSongEdit EditSong() override;
    void RefreshViews() override;
    // The scroll window's rows follow the visible tracks once the score is
    // refreshed; it has no scroll bar of its own yet.
    void UpdateVScrollBar() override;
    // The command states, which the tool bars show.
    void UpdateToolButtons() override;
    void ScrollToPlayPosition() override;
    // The plug-in tool window hides.
    void HidePluginWindow(int track) override;
    void MarkPageTrackRow(int track) override;
    void ArrangeTrackPanel(bool wide) override;
    void ShowNavigator(bool shown) override;

    midi::MidiPreview Preview(int track) override;
    // The instrument script's names for a track in its bank mode while one is
    // loaded, else the General MIDI names.
    midi::PatchNamer PatchNames() const override;
    void RefreshScoreWithNewGrid() override;
    void EditCurrentTrackTones() override;
    void ShowTrackSoundDialog(int track, int slot) override;
    void ChooseSlotPlugin(int track, int slot, int listIndex) override;

private:
    CMainFrame& m_frame;
};

// What the track selection dialog reaches of the frame: the live song, the
// tracks manager, the score views and the frame's note-text export.
class CFrameSelTracksHost final : public CSelTracksHost {
public:
    explicit CFrameSelTracksHost(CMainFrame& frame) : m_frame(frame) {}

    CMusicScore& Song() override;
    CTracksManagerDlg& TracksManager() override;
    midi::PatchNamer PatchNames() const override;
    void ShowChangedTracks() override;
    void RefreshScore() override;
    void ExportNoteText(const std::vector<int>& tracks) override;

private:
    CMainFrame& m_frame;
};
