#pragma once

#include "accomp/ChordDialogs.h"
#include "accomp/ChordManagerHost.h"
#include "accomp/ChordPlayer.h"
#include "accomp/PatternLibrary.h"
#include "model/ChordBase.h"

#include <filesystem>
#include <vector>

namespace platform {
class CUiPoster;
}

namespace midi {

class CMidiMessage;
class CMidiOutSink;

// The accompaniment engine: what outlives a song (the chord and drum pattern
// libraries, the pattern preview), and what the pattern windows share. The
// song's own accompaniment record is CSongAccompaniment. The main frame owns
// one engine for the whole run and installs its host.
//
// Threads: the user-interface thread calls everything; the preview plays on
// the player's timer thread (see CChordPlayer), which reads only its own copy
// of the pattern, so the libraries may change while it plays.
class CChordManager final : public CChordDialogs {
public:
    // Channels of the previews (0-based).
    static constexpr int kChordChannel = 15;
    static constexpr int kDrumChannel = 9;

    // The output (the frame's MIDI output port) and the poster outlive the engine.
    CChordManager(CMidiOutSink& out, platform::CUiPoster& poster);
    ~CChordManager() override;
    CChordManager(const CChordManager&) = delete;
    CChordManager& operator=(const CChordManager&) = delete;

    // Set before the engine is used (not owned; null removes it).
    void SetHost(CChordManagerHost* host) { m_host = host; }
    PatternWindows& Windows() { return m_windows; }

    ChordPatternList ChordLibrary;
    DrumPatternList DrumLibrary;
    // Whether rendered and captured chord patterns fit their keys to the
    // chord's mode (a fixed pattern never does).
    bool AdaptToMode = true;

    // Library files read into a list (replace empties it first, quiet spares the
    // box of a file that cannot be opened) and written from one with every
    // name copied as the second name; the box is the window's to show.
    platform::Reported<int> LoadChordLibrary(const std::filesystem::path& path, ChordPatternList& list, bool replace,
                                             bool quiet);
    platform::Reported<int> LoadDrumLibrary(const std::filesystem::path& path, DrumPatternList& list, bool replace,
                                            bool quiet);
    platform::Reported<int> SaveChordLibrary(const std::filesystem::path& path, const ChordPatternList& list);
    platform::Reported<int> SaveDrumLibrary(const std::filesystem::path& path, const DrumPatternList& list);

    // The preview stops first, then the list is emptied.
    void ClearChordList(std::vector<CChord>& list);
    void ClearDrumList(std::vector<CDrum>& list);

    // With focus the track is soloed and shown alone, without every track is
    // unmuted and shown again; then the views are refreshed.
    void FocusPatternTrack(int track, bool focus);
    // The cursor and the player go to the beat of the bar (nothing past the
    // bar grid); the score scrolls there when the bar lies after the first
    // bar shown (direction 1) or before it (any other direction).
    void GotoBar(int bar, int beat, int direction);

    // The pattern editors that are shown follow the cursor.
    void RefreshDefineDialogs() override;
    // For an accompaniment track while a pattern browser is shown: the
    // browser of the track's kind (drums or chords) shows the cursor's
    // patterns and the other hides; 1 then, else 0.
    int SyncSelectDialogs() override;

    // Plays a copy of the pattern: a chord pattern on channel 15 moved by its
    // root, after the current track's program (none for a track without one),
    // a drum pattern on channel 9 as written. A pattern without events starts
    // nothing. The output is opened when it is closed, and closed again at the
    // end or the stop when the preview opened it and no song plays.
    void PreviewChordPattern(const CChord& pattern);
    void PreviewDrumPattern(const CDrum& pattern);
    void StopPatternPreview();
    bool IsPreviewPlaying() const { return m_player.IsPlaying(); }
    const CChordPlayer& Player() const { return m_player; }

    // The preview player's live-input echo (see CChordPlayer).
    void AllNotesOff() { m_player.AllNotesOff(); }
    void SetHold(int hold) { m_player.SetHold(hold); }
    void EchoInputMessage(const CMidiMessage& message) { m_player.EchoInputMessage(message); }

private:
    // Opens the output for a preview, remembering whether the preview opened it.
    void OpenPreviewOutput();
    // Closes the output when the preview opened it and no song plays.
    void ReleasePreviewOutput();

    CMidiOutSink& m_out;
    CChordManagerHost* m_host = nullptr;
    PatternWindows m_windows;
    bool m_previewOpenedOutput = false;
    // Last: it stops before the rest goes.
    CChordPlayer m_player;
};

} // namespace midi
