#include "dialogs/SelTracksDlg.h"

#include "model/MusicScore.h"
#include "shell/SongAccess.h"

const std::vector<int>& CSelTracksDlg::GetCheckedTracks() {
    m_tracks.clear();
    if (m_song.Document() != nullptr && m_song.GetCurrentTrack() != nullptr)
        m_tracks.push_back(m_song.GetMusicScore().GetCurrentTrack());
    return m_tracks;
}
