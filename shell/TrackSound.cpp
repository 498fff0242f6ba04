#include "shell/TrackSound.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/ShellLinks.h"
#include "shell/SongAccess.h"

#include <stdexcept>
#include <string>

int CTrackSound::ShowTrackSoundDialog(int track, int slot) const {
    if (slot < 0 || slot >= CTrackPluginSlots::kSlotCount)
        throw std::invalid_argument("no sound slot " + std::to_string(slot));
    const midi::CMidiTrack* target = m_song.OpenSong() != nullptr ? m_song.GetTrack(track) : nullptr;
    if (target == nullptr)
        return 0;
    if (target->GetPluginSlots().GetSlot(slot).IsInUse()) {
        CTrackPluginWindow* window = m_links.PluginWindow();
        if (window == nullptr)
            return 0;
        window->ShowTrackPluginWindow(track, slot);
        return 1;
    }
    if (slot != 0)
        return 0;
    CTrackToneEditor* editor = m_links.ToneEditor();
    if (editor == nullptr)
        return 0;
    editor->EditTrackTones(track, 0);
    return 1;
}

bool CTrackSound::EditCurrentTrackTones(int cursorTick) const {
    const CMusicScore* song = m_song.OpenSong();
    CTrackToneEditor* editor = m_links.ToneEditor();
    if (song == nullptr || editor == nullptr || m_song.GetTrack(song->GetCurrentTrack()) == nullptr)
        return false;
    editor->EditTrackTones(song->GetCurrentTrack(), cursorTick);
    return true;
}
