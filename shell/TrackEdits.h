#pragma once

#include "shell/AppSettings.h"

class CSongAccess;
class CSongEdit;
class CWorkState;

// Track-wide edits for dialogs and palettes, into the calling command's edit,
// which the command commits. User-interface thread only.
class CTrackEdits {
public:
    CTrackEdits(const CSongAccess& song, const CWorkState& work) : m_song(song), m_work(work) {}

    // Gives the notes of the edit selection's track in [start, end) their beat's
    // velocity by the table and mode (CAppSettings::TableVelocity). 1 when a note
    // was given one, else 0; the track is taken into the edit only then.
    int ApplyVelocityTable(CSongEdit& edit, const CAppSettings::VelocityTable& table, int mode) const;
    // The size of the signs (kinds 1 and 12), or the place of every symbol moved
    // by dx, dy, in [from, to) of the track, or with allTracks of every track but
    // the tempo track. 1 when a track had symbols to look at, else 0.
    static int SetSymbolSizeInRange(CSongEdit& edit, int track, int from, int to, int value, bool allTracks);
    static int MoveSymbolsInRange(CSongEdit& edit, int track, int from, int to, int dx, int dy, bool allTracks);
    // Sets (clefs 0 to 3) or removes (4) the current track's clef change at the
    // cursor's measure and updates the measure's head width. 1 when a change
    // there was replaced, else 0.
    int SetClefAtCursor(CSongEdit& edit, int clef) const;
    // The largest numerator of the grid's meter changes; 4 without one.
    int GetMaxMeterNumerator() const;

private:
    const CSongAccess& m_song;
    const CWorkState& m_work;
};
