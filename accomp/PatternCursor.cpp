/*
 * Moves the song cursor by whole bars and keeps the pattern windows level with it. The host frame
 * turns a bar and beat into a tick, moves the cursor and tells which track is current; without a
 * frame nothing moves and no window changes. Stepping either way runs through one routine, which
 * checks the bar grid first and writes the caller's bar and beat back only once the target has a
 * tick.
 */
#include "accomp/PatternCursor.h"

#include "accomp/PartTrackHost.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"

#include <algorithm>

namespace midi {

void CPatternCursor::FocusPatternTrack(int track, bool focus) {
    if (m_hosts.frame == nullptr)
        return;
    m_hosts.frame->ShowTrackAlone(track, focus);
    m_hosts.frame->RefreshViews();
}

void CPatternCursor::GotoBar(int bar, int beat, int direction) {
    CChordManagerHost* frame = m_hosts.frame;
    if (frame == nullptr)
        return;
    const int tick = frame->BarTick(bar, beat);
    if (tick < 0)
        return;
    const int firstShown = frame->FirstShownBar();
    frame->MoveCursor(tick, direction == 1 ? bar > firstShown : bar < firstShown);
}

int CPatternCursor::StepToBar(int& bar, int& beat, int step) {
    if (m_hosts.song == nullptr || m_hosts.frame == nullptr)
        return -1;
    const CMeasureInfo& grid = m_hosts.song->Song().GetMeasureInfo();
    if (bar < 0 || bar >= grid.GetMeasureCount())
        return -1;
    int target = bar;
    int targetBeat = beat;
    const int unit = grid.GetMeasure(bar).denominator;
    // The target stops at the first bar: from bar 0, beat 2, a step of -1 gives max(-1, 0) = 0, so
    // the cursor goes to beat 0 of bar 0 and its tick is returned, not -1. With another
    // denominator the cursor is set to the bar and beat passed in.
    if (unit == 2 || unit == 4 || unit == 8 || unit == 16) {
        target = std::max(bar + step, 0);
        targetBeat = 0;
    }
    const int tick = m_hosts.frame->BarTick(target, targetBeat);
    if (tick < 0)
        return -1;
    bar = target;
    beat = targetBeat;
    const int firstShown = m_hosts.frame->FirstShownBar();
    // The bar already holds the target here. With bar 5 shown first, a step from 5 to 6 passes
    // true, and so does one from 5 back to 4.
    m_hosts.frame->MoveCursor(tick, step > 0 ? bar > firstShown : bar < firstShown);
    return tick;
}

int CPatternCursor::StepToNextBar(int& bar, int& beat) { return StepToBar(bar, beat, 1); }

int CPatternCursor::StepToPreviousBar(int& bar, int& beat) { return StepToBar(bar, beat, -1); }

void CPatternCursor::RefreshDefineDialogs() {
    if (m_hosts.frame == nullptr)
        return;
    for (CPatternWindow* editor : {m_windows.chordEditor, m_windows.drumEditor}) {
        if (editor != nullptr && editor->IsShown())
            editor->ShowAt(m_hosts.frame->CursorTick());
    }
}

int CPatternCursor::SyncSelectDialogs() {
    CPatternWindow* chords = m_windows.chordBrowser;
    CPatternWindow* drums = m_windows.drumBrowser;
    const auto shown = [](const CPatternWindow* browser) { return browser != nullptr && browser->IsShown(); };
    if (m_hosts.frame == nullptr || (!shown(chords) && !shown(drums)))
        return 0;
    const int part = m_hosts.frame->CurrentTrackPart();
    if (part < 0) {
        // An ordinary track has no patterns to show.
        for (CPatternWindow* browser : {chords, drums}) {
            if (browser != nullptr)
                browser->Hide();
        }
        return 0;
    }
    // One open browser is enough to get here, so going from a drum track to a chord track swaps
    // the drum window for the chord window. The other one hides even when the track's own browser
    // does not exist.
    CPatternWindow* own = part == 0 ? drums : chords;
    CPatternWindow* other = part == 0 ? chords : drums;
    if (other != nullptr)
        other->Hide();
    if (own == nullptr)
        return 0;
    own->ShowAt(m_hosts.frame->CursorTick());
    return 1;
}

} // namespace midi
