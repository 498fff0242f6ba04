#include "dialogs/SelTracksDlg.h"

#include "model/MusicScore.h"
#include "shell/Global.h"

const std::vector<int>& CSelTracksDlg::GetCheckedTracks() {
    m_tracks.clear();
    const Global& global = Global::Instance();
    if (global.Document() != nullptr && global.GetCurrentTrack() != nullptr)
        m_tracks.push_back(global.GetMusicScore().GetCurrentTrack());
    return m_tracks;
}
