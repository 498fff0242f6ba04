/*
 * Turns a slider position into a percent and hands it to the mixers' system volume. Reading and
 * setting both pass the InSystemMode test first, which also keeps a null volume from being used.
 */
#include "shell/MasterVolume.h"

#include "model/MusicScore.h"
#include "playback/mixer/SystemVolume.h"
#include "shell/AudioDevices.h"
#include "shell/SongAccess.h"

#include <algorithm>

namespace {

constexpr int kFullPercent = 100;

} // namespace

bool CMasterVolume::InSystemMode() const {
    return m_devices.CoreAudioMode() == 1 && m_devices.Mixers().SystemVolume() != nullptr;
}

int CMasterVolume::GetSystemVolume() const {
    return InSystemMode() ? m_devices.Mixers().SystemVolume()->GetVolume() : 0;
}

int CMasterVolume::SetSystemVolume(int percent) const {
    if (!InSystemMode())
        return 0;
    m_devices.Mixers().SystemVolume()->SetVolume(percent);
    return 1;
}

int CMasterVolume::ApplyMasterVolumeSlider(int position, bool notInverted) const {
    const int shown = std::clamp(position, 0, kFullPercent);
    // Clamping comes first, so the inverted value stays within 0 to 100 too: position 30 gives 70,
    // position 130 gives 0.
    const int percent = notInverted ? shown : kFullPercent - shown;
    SetSystemVolume(percent);
    if (CMusicScore* song = m_song.OpenSong())
        song->SetPlayListsDirty();
    return percent;
}
