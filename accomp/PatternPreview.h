#pragma once

#include "accomp/AccompanimentContext.h"
#include "accomp/ChordPlayer.h"
#include "accomp/StylePlayer.h"

namespace platform {
class CUiPoster;
}

namespace midi {

class CChord;
class CDrum;
class CMidiMessage;
class CMidiOutSink;

// The previews of a pattern and of a style's section through the frame's
// MIDI output, which a preview opens when it is closed and closes again when
// it opened it and no song plays.
//
// Threads: the user-interface thread calls everything; the previews play on
// their players' timer threads (see CChordPlayer and CStylePlayer), which read
// only their own copies, so libraries and styles may change while they play.
class CPatternPreview {
public:
    // Channels of the previews (0-based).
    static constexpr int kChordChannel = 15;
    static constexpr int kDrumChannel = 9;

    // The output (the frame's MIDI output port), the poster and the hosts outlive the preview.
    CPatternPreview(CMidiOutSink& out, platform::CUiPoster& poster, const AccompanimentHosts& hosts);
    ~CPatternPreview();
    CPatternPreview(const CPatternPreview&) = delete;
    CPatternPreview& operator=(const CPatternPreview&) = delete;

    // Plays a copy of the pattern: a chord pattern on channel 15 moved by its
    // root, after the current track's program (none for a track without one),
    // a drum pattern on channel 9 as written. A pattern without events starts
    // nothing.
    void PreviewChordPattern(const CChord& pattern);
    void PreviewDrumPattern(const CDrum& pattern);
    void StopPatternPreview();
    bool IsPreviewPlaying() const { return m_player.IsPlaying(); }
    const CChordPlayer& Player() const { return m_player; }

    // The pattern player's live-input echo (see CChordPlayer).
    void AllNotesOff() { m_player.AllNotesOff(); }
    void SetHold(int hold) { m_player.SetHold(hold); }
    void EchoInputMessage(const CMidiMessage& message) { m_player.EchoInputMessage(message); }

    // Stops the section preview, then plays the section's variation of the
    // meter set with all its parts (nothing for a null set or a negative kind
    // or variation).
    void PreviewStyleSection(const StyleMeterSet* meterSet, int kind, int variation);
    void StopStylePreview();
    bool IsStylePreviewPlaying() const { return m_stylePlayer.IsPlaying(); }
    const CStylePlayer& StylePlayer() const { return m_stylePlayer; }
    CStylePlayer& StylePlayer() { return m_stylePlayer; }

private:
    // Opens the output for a preview, remembering whether the preview opened it.
    void OpenPreviewOutput();
    // Closes the output when the preview opened it and no song plays.
    void ReleasePreviewOutput();

    CMidiOutSink& m_out;
    const AccompanimentHosts& m_hosts;
    bool m_previewOpenedOutput = false;
    // Last: they stop before the rest goes.
    CChordPlayer m_player;
    CStylePlayer m_stylePlayer;
};

} // namespace midi
