#pragma once

struct MeasurePos;
class CSelectedNotes;
class CWindowLayer;
class CSongAccess;
class CWorkState;

// Cursor navigation over the current track's beat analysis, and steps of a
// bar-grid position by beats and 32nd steps. The cursor moves tell the
// windows' observer. User-interface thread only.
class CCursorNavigator {
public:
    CCursorNavigator(const CSongAccess& song, CWorkState& work, CWindowLayer& windows, CSelectedNotes& notes)
        : m_song(song), m_work(work), m_windows(windows), m_notes(notes) {}

    // Each query returns 0 without a current track, and the tick itself when
    // its measure or beat lies beyond the analysis.
    // The start of the entry before (after) the tick: its note's own tick, or
    // its grid point for a rest. Backward, the search ends at the song's start.
    int GetPrevNoteTick(int tick) const;
    int GetNextNoteTick(int tick) const;
    // The grid tick of the entry start at or before the tick within its beat,
    // and of the next one after it (model/SplitTicks.h).
    int GetNoteStartAt(int tick) const;
    int GetNextNoteStart(int tick) const;
    // A bar-grid position a beat (to a beat's first step) or a 32nd step back or
    // forward in a grid of measureCount measures; 0 where it cannot move.
    int StepPositionBeat(MeasurePos& pos, int measureCount, bool backward) const;
    int StepPositionStep(MeasurePos& pos, int measureCount, bool backward) const;
    // The cursor to the previous (next) note; the selected notes become those
    // at the new cursor when collect is set, else none. Their count.
    int MoveCursorToPrevNote(bool collect);
    int MoveCursorToNextNote(bool collect);
    // The cursor to the previous or next half beat (step 0 or 4), or a 32nd step.
    int StepCursorHalfBeat(bool backward);
    int StepCursorByStep(bool backward);

private:
    // The cursor to a note's tick; the selected notes emptied, or the note
    // there when collect is set. Their count.
    int MoveCursorToNote(int tick, bool collect);
    // The cursor to the tick, the observer told.
    void MoveCursor(int tick);

    const CSongAccess& m_song;
    CWorkState& m_work;
    CWindowLayer& m_windows;
    CSelectedNotes& m_notes;
};
