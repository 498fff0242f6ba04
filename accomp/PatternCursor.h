#pragma once

#include "accomp/AccompanimentContext.h"
#include "accomp/ChordDialogs.h"
#include "accomp/ChordManagerHost.h"

namespace midi {

// The pattern windows kept in step with the cursor, and the cursor moved by
// bars for them. User-interface thread only.
class CPatternCursor final : public CChordDialogs {
public:
    // The hosts outlive the cursor.
    explicit CPatternCursor(const AccompanimentHosts& hosts) : m_hosts(hosts) {}

    PatternWindows& Windows() { return m_windows; }

    // With focus the track is soloed and shown alone, without every track is
    // unmuted and shown again; then the views are refreshed.
    void FocusPatternTrack(int track, bool focus);
    // The cursor and the player go to the beat of the bar (nothing past the
    // bar grid); the score scrolls there when the bar lies after the first
    // bar shown (direction 1) or before it (any other direction).
    void GotoBar(int bar, int beat, int direction);
    // The cursor to the next (previous) bar at beat 0 for the usual beat units;
    // the new tick, -1 past the bar grid.
    int StepToNextBar(int& bar, int& beat);
    int StepToPreviousBar(int& bar, int& beat);

    // The pattern editors that are shown follow the cursor.
    void RefreshDefineDialogs() override;
    // For an accompaniment track while a pattern browser is shown: the
    // browser of the track's kind (drums or chords) shows the cursor's
    // patterns and the other hides; 1 then, else 0.
    int SyncSelectDialogs() override;

private:
    int StepToBar(int& bar, int& beat, int step);

    const AccompanimentHosts& m_hosts;
    PatternWindows m_windows;
};

} // namespace midi
