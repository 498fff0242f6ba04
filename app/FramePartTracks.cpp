/*
 * Gives part-track work its access to the frame's document, files, player and views. Many calls
 * forward directly, but PartTrackAdded puts its work off to the event loop, because it is told of
 * a track while the edit is still open. CloseDocument asks whether the present song may go before
 * it opens a new document; the two InstallSongAsDocument overloads do not ask here.
 */
#include "app/FramePartTracks.h"

#include "accomp/ChordManager.h"
#include "app/FrameFiles.h"
#include "app/FrameWindows.h"
#include "app/MainFrame.h"
#include "dialogs/TracksManagerDlg.h"
#include "fileio/SongContent.h"
#include "model/MusicScore.h"
#include "playback/PlaybackEngine.h"
#include "render/ScoreRefresh.h"

#include <QTimer>

CMusicScore& CFramePartTracks::Song() { return m_frame.Document().Song(); }

CSongEdit CFramePartTracks::EditSong(const QString& what) { return m_frame.Document().Edit(what); }

midi::CSongAccompaniment& CFramePartTracks::SongAccompaniment() { return m_frame.Document().Accompaniment(); }

midi::CStyleDocumentHost::CloseResult CFramePartTracks::CloseDocument() {
    // kCancelled means the present song was not released, kFailed that it was but the new document
    // could not be opened.
    if (!MayCloseDocument())
        return CloseResult::kCancelled;
    return m_frame.Files().OpenNewDocument() ? CloseResult::kClosed : CloseResult::kFailed;
}

void CFramePartTracks::InstallSongAsDocument(const std::filesystem::path& path) {
    m_frame.Files().InstallSongAsDocument(QString::fromStdString(path.string()));
}

void CFramePartTracks::RefreshScore() { m_frame.RefreshScore(0, 1); }

midi::CChordManager& CFramePartTracks::Chords() { return m_frame.Accompaniment().Chords(); }

void CFramePartTracks::AddTrackRow(midi::CMidiTrack* track, int index) {
    m_frame.Windows().TracksManager().AppendTrackRow(track, index);
}

// The frame is the timer's context object, so a call still waiting is dropped if the frame is
// destroyed first.
void CFramePartTracks::PartTrackAdded(int index) {
    // The engine tells of the track inside its edit, which goes on filling the
    // track: the player takes the song, and the views show it, once the edit is over.
    QTimer::singleShot(0, &m_frame, [this, index] {
        // The song may have changed before the timer fires, so the index is tested again: index 3
        // needs at least four tracks.
        if (index >= m_frame.Document().Song().GetTrackCount())
            return;
        // The player gets the song first, since the scroll position below is read from the player.
        m_frame.Engine().SetSong(&m_frame.Document().Song(), 0);
        CScoreRefresh refresh(m_frame.DrawContext());
        refresh.ScrollToTick(m_frame.Engine().GetCurrentTick());
        m_frame.RefreshScore(0, 0);
        m_frame.UpdateCommandUI();
        // The manager is given one less than the song's track index: track 3 is passed as 2.
        m_frame.Windows().TracksManager().SetCurrentTrack(index - 1);
    });
}

void CFramePartTracks::PlayVisibleTracksOnly(std::vector<int> shown) {
    // The rows keep the mute states, which the player takes at every start.
    CTracksManagerDlg& tracks = m_frame.Windows().TracksManager();
    tracks.ApplyTrackSelection(std::move(shown));
    tracks.ApplyMuteStates();
}

midi::CMidiTrack* CFramePartTracks::AddPartTrack(CSongEdit& edit, int part, int channel) {
    return m_frame.Accompaniment().Chords().Parts().AddPartTrack(edit, part, channel);
}

bool CFramePartTracks::MayCloseDocument() { return m_frame.Files().MaySongGo(); }

void CFramePartTracks::InstallSongAsDocument(std::unique_ptr<CMusicScore> song, const QString& source) {
    SongContent content;
    // The options are copied while the present song is still the document, so the new song carries
    // them on once TakeUnsavedSong has it.
    song->SetOptions(m_frame.Document().Song().GetOptions());
    content.song = std::move(song);
    m_frame.Files().TakeUnsavedSong(std::move(content), source);
}
