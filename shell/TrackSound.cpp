/*
 * Picks the window in which a track's sound is edited and passes the request to the window layer.
 * Both entry points look the track up anew through the song access, so neither keeps a track
 * between calls.
 */
#include "shell/TrackSound.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/SongAccess.h"
#include "shell/WindowLayer.h"

#include <stdexcept>
#include <string>

int CTrackSound::ShowTrackSoundDialog(int track, int slot) const {
    // Checked before the song, so a slot out of range throws even when no song is open.
    if (slot < 0 || slot >= CTrackPluginSlots::kSlotCount)
        throw std::invalid_argument("no sound slot " + std::to_string(slot));
    const midi::CMidiTrack* target = m_song.OpenSong() != nullptr ? m_song.GetTrack(track) : nullptr;
    if (target == nullptr)
        return 0;
    if (target->GetPluginSlots().GetSlot(slot).IsInUse()) {
        return m_windows.ShowTrackPluginWindow(track, slot) ? 1 : 0;
    }
    if (slot != 0)
        return 0;
    return m_windows.EditTrackTones(track, 0) ? 1 : 0;
}

bool CTrackSound::EditCurrentTrackTones(int cursorTick) const {
    const CMusicScore* song = m_song.OpenSong();
    if (song == nullptr || m_song.GetTrack(song->GetCurrentTrack()) == nullptr)
        return false;
    return m_windows.EditTrackTones(song->GetCurrentTrack(), cursorTick);
}
