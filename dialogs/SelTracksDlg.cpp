#include "dialogs/SelTracksDlg.h"

#include "model/MusicScore.h"
#include "shell/Global.h"

const std::vector<int>& CSelTracksDlg::GetCheckedTracks() {
    m_tracks.clear();
    const Global& global = Global::Instance();
    if (global.Song().Document() != nullptr && global.Song().GetCurrentTrack() != nullptr)
        m_tracks.push_back(global.Song().GetMusicScore().GetCurrentTrack());
    return m_tracks;
}
