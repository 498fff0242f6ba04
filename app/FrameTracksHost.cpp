/*
 * Carries the requests of the tracks manager, the track property form and the track selection
 * dialog to the parts of the main frame that do the work. The song, the engine and the windows are
 * fetched through the frame at each call and not kept, so the hosts follow whatever the frame
 * holds at that moment. Most methods are a single forwarded call; ChooseSlotPlugin is the one that
 * changes the song, and its order of steps matters.
 */
#include "app/FrameTracksHost.h"

#include "commands/CommandIds.h"
#include "render/ScoreRefresh.h"
#include "accomp/AppUtil.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"

#include "app/MainFrame.h"
#include "audio/VstManager.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/MessageBox.h"
#include "app/toolwindows/ToolWindows.h"
#include "dialogs/TracksManagerDlg.h"
#include "views/ScrollViewCtrl.h"

#include <optional>
#include <stdexcept>

CMusicScore& CFrameTracksHost::Song() { return m_frame.Document().Song(); }

int CFrameTracksHost::IsTrackMuted(int track) const { return m_frame.Engine().IsTrackMuted(track) ? 1 : 0; }

void CFrameTracksHost::MuteTrack(int track, int muted) { m_frame.Engine().MuteTrack(track, muted != 0); }

// Track -1 addresses the whole song in the engine's mute call.
void CFrameTracksHost::MuteAllTracks(int muted) { m_frame.Engine().MuteTrack(-1, muted != 0); }

bool CFrameTracksHost::IsPlayingOrRecording() const {
    return m_frame.Engine().IsPlaying() || m_frame.Engine().IsRecording();
}

void CFrameTracksHost::RebindPlayer() { m_frame.Engine().SetSong(&m_frame.Document().Song(), 0); }

CSongEdit CFrameTracksHost::EditSong() { return m_frame.Document().Edit(); }

void CFrameTracksHost::RefreshViews() { m_frame.RefreshScore(0, 0); }

void CFrameTracksHost::UpdateVScrollBar() { m_frame.RefreshScore(0, 0); }

void CFrameTracksHost::UpdateToolButtons() { m_frame.UpdateCommandUI(); }

void CFrameTracksHost::ScrollToPlayPosition() {
    CScoreRefresh(m_frame.DrawContext()).ScrollToTick(m_frame.Engine().GetCurrentTick());
}

// Two windows are involved: the track's own plug-in window and the shared effect tool window.
void CFrameTracksHost::HidePluginWindow(int track) {
    m_frame.Plugins().HidePluginWindow(track);
    m_frame.ToolWindows().ShowWindow(ToolWindowId::kVstEffWnd, false);
}

void CFrameTracksHost::MarkPageTrackRow(int track) {
    m_frame.Services().Pages().GetPagesManager().SelectTrackRow(track);
}

void CFrameTracksHost::ArrangeTrackPanel(bool wide) { m_frame.ToolWindowPart().ArrangeTrackPanel(wide); }

void CFrameTracksHost::ShowNavigator(bool shown) {
    m_frame.Windows().ChildFrame(CChildFrame::kTracks)->ShowTrackNavigator(shown);
}

midi::MidiPreview CFrameTracksHost::Preview(int track) { return {&m_frame.Engine().OutPort(), track}; }

namespace {

// A program's name from the instrument script for a track in bank mode while a
// script is loaded, else its General MIDI name.
midi::PatchNamer ScriptPatchNamer(const CMainFrame& frame) {
    // The namer keeps a reference to the script, not a copy, so it must not outlive the settings.
    // Whether the script applies is decided at each call from the bank mode.
    const CInstrumentScript& script = frame.Services().Settings().InstrumentScript();
    return [&script](int instrument, int program, int bankMode) {
        return CAppUtil::GetPatchName(script, instrument, program, CAppUtil::UsesScript(script, bankMode));
    };
}

} // namespace

midi::PatchNamer CFrameTracksHost::PatchNames() const { return ScriptPatchNamer(m_frame); }

void CFrameTracksHost::RefreshScoreWithNewGrid() { m_frame.RefreshScore(0, 1); }

void CFrameTracksHost::EditCurrentTrackTones() { m_frame.OnCommand(commands::kSettingTrackSound); }

void CFrameTracksHost::ShowTrackSoundDialog(int track, int slot) {
    m_frame.Services().TrackSound().ShowTrackSoundDialog(track, slot);
}

void CFrameTracksHost::ChooseSlotPlugin(int track, int slot, int listIndex) {
    CVstManager* engine = m_frame.AudioEngine();
    // Without an audio engine no plug-in can be loaded, so the slot and its window stay as they
    // are.
    if (engine == nullptr)
        return;
    // The slot's window closes before SetPlugin replaces the plug-in it belongs to.
    m_frame.Plugins().ClosePluginWindow(track, slot);
    // Declared outside the try block so that the message is shown after the edit has ended; the
    // box would otherwise wait for the user with the edit still open.
    std::optional<EngineMessage> message;
    try {
        CSongEdit edit = EditSong();
        midi::CMidiTrack* target = edit.Track(track);
        // An unknown track leaves before Commit, as does an index outside the lists through the
        // exception.
        if (target == nullptr)
            return;
        message = target->GetPluginSlots().SetPlugin(slot, listIndex, *engine);
        edit.Commit();
    } catch (const std::out_of_range&) {
        // A selector that holds more than the lists: nothing is chosen.
        return;
    }
    m_frame.Document().Song().SetPlayListsDirty();
    if (message.has_value())
        platform::CMessageBox::Show(message->text, message->caption);
    // A negative index, such as -1, opens no window. Otherwise the slot is read again from the
    // live song, and its window opens only if an effect is really set there.
    if (listIndex >= 0 && m_frame.Document().Song().GetTrack(track)->GetPluginSlots().GetSlot(slot).effect.IsSet())
        m_frame.Plugins().ShowTrackPluginWindow(track, slot);
}

CMusicScore& CFrameSelTracksHost::Song() { return m_frame.Document().Song(); }

CTracksManagerDlg& CFrameSelTracksHost::TracksManager() { return m_frame.Windows().TracksManager(); }

midi::PatchNamer CFrameSelTracksHost::PatchNames() const { return ScriptPatchNamer(m_frame); }

void CFrameSelTracksHost::ShowChangedTracks() {
    // The scroll view has to exist here. Its views are refreshed before the vertical scroll is
    // reset, and the page symbols are laid out again last.
    CScrollViewCtrl& scroll = *m_frame.Windows().ScrollView();
    scroll.RefreshAllViews(0);
    scroll.ResetVScroll();
    CScoreRefresh(m_frame.DrawContext()).RelayoutPageSymbols(1);
}

void CFrameSelTracksHost::RefreshScore() { m_frame.RefreshScore(0, 0); }

void CFrameSelTracksHost::ExportNoteText(const std::vector<int>& tracks) { m_frame.Files().ExportNoteText(tracks); }
