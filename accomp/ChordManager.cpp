/*
 * Previews chord patterns, drum patterns and style sections on the MIDI output, keeps the pattern
 * windows in step with the score's cursor and passes library loads and saves on. A preview first
 * opens the output if it was closed and notes that in m_previewOpenedOutput. Both an explicit stop
 * and a player's end handler lead to ReleasePreviewOutput, which closes the output again only when
 * that flag is set, no other preview sounds and no song plays. Without a host the window and
 * cursor calls do nothing.
 */
#include "accomp/ChordManager.h"

#include "model/MidiMessage.h"

#include <utility>

namespace midi {

CChordManager::CChordManager(CMidiOutSink& out, platform::CUiPoster& poster)
    : m_out(out), m_player(out, poster), m_stylePlayer(out, poster) {
    m_player.SetEndHandler([this] { ReleasePreviewOutput(); });
    m_stylePlayer.SetEndHandler([this] { ReleasePreviewOutput(); });
}

// The end handlers hold this, so both players stop while the members those handlers use still
// exist.
CChordManager::~CChordManager() {
    m_stylePlayer.Stop();
    m_player.Stop();
}

platform::Reported<int> CChordManager::LoadChordLibrary(const std::filesystem::path& path, ChordPatternList& list,
                                                        bool replace, bool quiet) {
    return ReadChordLibrary(path, list, replace, quiet);
}

platform::Reported<int> CChordManager::LoadDrumLibrary(const std::filesystem::path& path, DrumPatternList& list,
                                                       bool replace, bool quiet) {
    return ReadDrumLibrary(path, list, replace, quiet);
}

platform::Reported<int> CChordManager::SaveChordLibrary(const std::filesystem::path& path,
                                                        const ChordPatternList& list) {
    return WriteChordLibrary(path, list, true);
}

platform::Reported<int> CChordManager::SaveDrumLibrary(const std::filesystem::path& path, const DrumPatternList& list) {
    return WriteDrumLibrary(path, list, true);
}

// The preview stops before the list is emptied, so no pattern of it is still sounding when it
// goes.
void CChordManager::ClearChordList(std::vector<CChord>& list) {
    StopPatternPreview();
    list.clear();
}

void CChordManager::ClearDrumList(std::vector<CDrum>& list) {
    StopPatternPreview();
    list.clear();
}

void CChordManager::FocusPatternTrack(int track, bool focus) {
    if (m_host == nullptr)
        return;
    m_host->ShowTrackAlone(track, focus);
    m_host->RefreshViews();
}

void CChordManager::GotoBar(int bar, int beat, int direction) {
    if (m_host == nullptr)
        return;
    const int tick = m_host->BarTick(bar, beat);
    if (tick < 0)
        return;
    const int firstShown = m_host->FirstShownBar();
    // With bar 5 first on screen, going to bar 8 passes true for direction 1 and false for any
    // other direction; going to bar 3 gives the reverse.
    m_host->MoveCursor(tick, direction == 1 ? bar > firstShown : bar < firstShown);
}

void CChordManager::RefreshDefineDialogs() {
    if (m_host == nullptr)
        return;
    for (CPatternWindow* editor : {m_windows.chordEditor, m_windows.drumEditor}) {
        if (editor != nullptr && editor->IsShown())
            editor->ShowAt(m_host->CursorTick());
    }
}

// One open browser is enough: the cursor's track decides which of the two is shown, so moving from
// a drum track to a chord track swaps the windows.
int CChordManager::SyncSelectDialogs() {
    CPatternWindow* chords = m_windows.chordBrowser;
    CPatternWindow* drums = m_windows.drumBrowser;
    const auto shown = [](const CPatternWindow* browser) { return browser != nullptr && browser->IsShown(); };
    if (m_host == nullptr || (!shown(chords) && !shown(drums)))
        return 0;
    const int part = m_host->CurrentTrackPart();
    if (part < 0) {
        // An ordinary track has no patterns to show.
        for (CPatternWindow* browser : {chords, drums}) {
            if (browser != nullptr)
                browser->Hide();
        }
        return 0;
    }
    CPatternWindow* own = part == 0 ? drums : chords;
    CPatternWindow* other = part == 0 ? chords : drums;
    if (other != nullptr)
        other->Hide();
    if (own == nullptr)
        return 0;
    own->ShowAt(m_host->CursorTick());
    return 1;
}

// The program change goes out before Play, so the first note already sounds with the track's
// instrument. Without a host program 0 is used.
void CChordManager::PreviewChordPattern(const CChord& pattern) {
    if (pattern.ArrDatas.empty())
        return;
    OpenPreviewOutput();
    const int program = m_host != nullptr ? m_host->CurrentTrackProgram() : 0;
    // A track without a program change has no instrument to preview with: the
    // channel keeps the one it has.
    if (program >= 0)
        m_out.SendShortMsg(CShortMessage::PackMessage(0xC0, kChordChannel, program), CChordPlayer::kTrack, 0);
    m_player.Play(pattern, kChordChannel, pattern.header.nRoot);
}

void CChordManager::PreviewDrumPattern(const CDrum& pattern) {
    if (pattern.ArrDatas.empty())
        return;
    OpenPreviewOutput();
    m_player.Play(pattern, kDrumChannel, 0);
}

void CChordManager::StopPatternPreview() {
    if (!m_player.IsPlaying())
        return;
    // The player must have stopped first, because ReleasePreviewOutput returns early while one is
    // playing.
    m_player.Stop();
    ReleasePreviewOutput();
}

// The running section stops even when the new request is invalid, so a null set or a negative kind
// or variation simply ends the preview.
void CChordManager::PreviewStyleSection(const StyleMeterSet* meterSet, int kind, int variation) {
    StopStylePreview();
    if (meterSet == nullptr || kind < 0 || variation < 0)
        return;
    OpenPreviewOutput();
    if (!m_stylePlayer.Start(*meterSet, kind, variation) || !m_stylePlayer.StartTimer())
        ReleasePreviewOutput();
}

void CChordManager::StopStylePreview() {
    if (!m_stylePlayer.IsPlaying())
        return;
    m_stylePlayer.StopPlayback();
    ReleasePreviewOutput();
}

// The flag is set here but not cleared: a second preview that finds the output open leaves the
// first one's claim standing.
void CChordManager::OpenPreviewOutput() {
    if (m_host != nullptr && m_host->OpenOutputIfClosed())
        m_previewOpenedOutput = true;
}

void CChordManager::ReleasePreviewOutput() {
    // The other preview still plays through it.
    if (m_player.IsPlaying() || m_stylePlayer.IsPlaying())
        return;
    // A song that plays meanwhile has taken the output over.
    if (std::exchange(m_previewOpenedOutput, false) && m_host != nullptr && !m_host->IsSongPlaying())
        m_host->CloseOutput();
}

} // namespace midi
