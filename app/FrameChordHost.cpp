/*
 * Answers the accompaniment engine's questions about the frame and carries out what it asks. Calls
 * go straight to the frame's current devices, document, windows and views; nothing is cached, so
 * an answer holds for the moment of the call. CFrameLoadProgress beside it shows a progress window
 * from its construction on.
 */
#include "app/FrameChordHost.h"

#include "app/FrameDevices.h"
#include "app/FrameWindows.h"
#include "app/MainFrame.h"
#include "dialogs/TracksManagerDlg.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "playback/PlaybackEngine.h"
#include "render/ScoreRefresh.h"
#include "shell/ShellServices.h"
#include "views/ScrollViewCtrl.h"

CFrameLoadProgress::CFrameLoadProgress(QWidget* parent) {
    m_window.Create(parent);
    m_window.show();
}

void CFrameLoadProgress::SetPos(int position) { m_window.SetPos(position); }

bool CFrameChordHost::OpenOutputIfClosed() {
    // False when the output was open already as well as when opening fails, so true tells the
    // caller that this call opened it.
    if (m_frame.Engine().OutPort().IsOpen())
        return false;
    return m_frame.Devices().OpenMidiOutDevice() == 1;
}

void CFrameChordHost::CloseOutput() { m_frame.Devices().CloseMidiOutDevice(); }

bool CFrameChordHost::IsSongPlaying() const {
    const midi::CPlaybackEngine& engine = m_frame.Engine();
    return engine.IsPlaying() || engine.IsRecording();
}

int CFrameChordHost::CurrentTrackProgram() const {
    const midi::CMidiTrack* track = m_frame.Services().Song().GetCurrentTrack();
    // Without a current track the program is 0, while CurrentTrackPart answers -1.
    return track != nullptr ? track->Properties().GetFirstProgram() : 0;
}

int CFrameChordHost::CurrentTrackPart() const {
    const midi::CMidiTrack* track = m_frame.Services().Song().GetCurrentTrack();
    return track != nullptr ? track->Accompaniment().GetKind() : -1;
}

int CFrameChordHost::CursorTick() const { return m_frame.Services().Work().CursorTick(); }

void CFrameChordHost::ShowTrackAlone(int track, bool alone) {
    CTracksManagerDlg& tracks = m_frame.Windows().TracksManager();
    // Ending the solo ignores the track number: all tracks are unmuted and shown.
    if (!alone) {
        tracks.UnmuteAllTracks();
        tracks.ShowAllTracks();
        return;
    }
    CMusicScore& song = m_frame.Document().Song();
    if (track < 0 || track >= song.GetTrackCount())
        return;
    const midi::CMidiTrack* shown = song.GetTrack(track);
    tracks.SoloTrack(shown);
    tracks.ShowOnlyTrack(shown);
    if (CScrollViewCtrl* scroll = m_frame.Windows().ScrollView())
        scroll->ResetVScroll();
}

void CFrameChordHost::RefreshViews() { m_frame.RefreshScore(0, 0); }

int CFrameChordHost::BarTick(int bar, int beat) const {
    const CMusicScore& song = m_frame.Document().Song();
    const CMeasureInfo& grid = song.GetMeasureInfo();
    if (bar < 0 || bar >= grid.GetMeasureCount())
        return -1;
    const MeasureStepInfo& measure = grid.GetMeasure(bar);
    // A beat is one denominator note. With 480 ticks per quarter, 6/8 gives 480 * 4 / 8 = 240, so
    // beat 3 of a bar starting at tick 5760 is 5760 + 720 = 6480. Beats count from 0 and are not
    // held to the bar's length; a denominator of 0 falls back to quarters.
    const int beatTicks = measure.denominator > 0 ? song.GetPPQ() * 4 / measure.denominator : song.GetPPQ();
    return measure.nTicks + beat * beatTicks;
}

int CFrameChordHost::FirstShownBar() const {
    const CScrollViewCtrl* scroll = m_frame.Windows().ScrollView();
    return scroll != nullptr ? scroll->GetFirstVisibleBar() : 0;
}

void CFrameChordHost::MoveCursor(int tick, bool scroll) {
    m_frame.Transport().MoveTo(tick);
    if (scroll)
        CScoreRefresh(m_frame.DrawContext()).ScrollToTick(tick);
    m_frame.DrawContext().Views().RedrawScrollView();
}
