/*
 * Plays a single pattern or a style section as a preview, with a separate player for each. Both
 * use the same output, and one flag records whether a preview had to open it. Each preview opens
 * the output, starts its player and gives the output back when it is stopped or ends by itself;
 * the output is closed only when neither player is running.
 */
#include "accomp/PatternPreview.h"

#include "accomp/ChordManagerHost.h"
#include "model/MidiMessage.h"

#include <utility>

namespace midi {

CPatternPreview::CPatternPreview(CMidiOutSink& out, platform::CUiPoster& poster, const AccompanimentHosts& hosts)
    : m_out(out), m_hosts(hosts), m_player(out, poster), m_stylePlayer(out, poster) {
    m_player.SetEndHandler([this] { ReleasePreviewOutput(); });
    m_stylePlayer.SetEndHandler([this] { ReleasePreviewOutput(); });
}

CPatternPreview::~CPatternPreview() {
    m_stylePlayer.Stop();
    m_player.Stop();
}

void CPatternPreview::PreviewChordPattern(const CChord& pattern) {
    if (pattern.ArrDatas.empty())
        return;
    // The output is opened before the program change is sent, and that goes out before the first
    // note so the pattern sounds with the track's instrument. Without a frame program 0 is used.
    OpenPreviewOutput();
    const int program = m_hosts.frame != nullptr ? m_hosts.frame->CurrentTrackProgram() : 0;
    // A track without a program change has no instrument to preview with: the
    // channel keeps the one it has.
    if (program >= 0)
        m_out.SendShortMsg(CShortMessage::PackMessage(0xC0, kChordChannel, program), CChordPlayer::kTrack, 0);
    m_player.Play(pattern, kChordChannel, pattern.header.nRoot);
}

void CPatternPreview::PreviewDrumPattern(const CDrum& pattern) {
    if (pattern.ArrDatas.empty())
        return;
    OpenPreviewOutput();
    m_player.Play(pattern, kDrumChannel, 0);
}

void CPatternPreview::StopPatternPreview() {
    if (!m_player.IsPlaying())
        return;
    // The player has to stop first, because the release does nothing while either player is
    // running.
    m_player.Stop();
    ReleasePreviewOutput();
}

void CPatternPreview::PreviewStyleSection(const StyleMeterSet* meterSet, int kind, int variation) {
    // Done before the arguments are checked, so a null meter set or a negative kind or variation
    // simply ends the running section.
    StopStylePreview();
    if (meterSet == nullptr || kind < 0 || variation < 0)
        return;
    OpenPreviewOutput();
    // Stopping releases nothing when no section plays, so a failed start gives the output back
    // here.
    if (!m_stylePlayer.Start(*meterSet, kind, variation) || !m_stylePlayer.StartTimer())
        ReleasePreviewOutput();
}

void CPatternPreview::StopStylePreview() {
    if (!m_stylePlayer.IsPlaying())
        return;
    m_stylePlayer.StopPlayback();
    ReleasePreviewOutput();
}

void CPatternPreview::OpenPreviewOutput() {
    // The flag is only ever set here, not cleared. If a pattern opened the output and a style
    // section then finds it open, the flag stays true and whichever ends last closes it.
    if (m_hosts.frame != nullptr && m_hosts.frame->OpenOutputIfClosed())
        m_previewOpenedOutput = true;
}

// The flag is cleared even when a playing song keeps the output open, so a later preview that
// finds it open will not close it.
void CPatternPreview::ReleasePreviewOutput() {
    // The other preview still plays through it.
    if (m_player.IsPlaying() || m_stylePlayer.IsPlaying())
        return;
    // A song that plays meanwhile has taken the output over.
    if (std::exchange(m_previewOpenedOutput, false) && m_hosts.frame != nullptr && !m_hosts.frame->IsSongPlaying())
        m_hosts.frame->CloseOutput();
}

} // namespace midi
