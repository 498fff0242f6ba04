#pragma once

#include "model/SongDifference.h"

#include <optional>

namespace midi {

class CMidiTrack;

// What a track's notation must agree with once the track or the bar grid has
// changed, so that the beat analysis and the drawing only read it: every note
// carries the keys of the bar it stands in and is spelled in them
// (MeasureNoteKeys::Place; an accompaniment part's notes are all spelled
// again from their pitch), its program-change list is the one its events give
// on the bar grid, and a track whose staff clef is still automatic gets the
// clef its notes want, which it keeps from then on.
//
// A committed edit settles the tracks it changed (CSongEdit::Commit); a song
// from a file gets settled copies of its tracks before their first analysis
// (CMusicScore::SettleTrack).

// Whether Settle would change the track.
bool NeedsSettling(const CMidiTrack& track);
// The same for an edit's copy of a settled track (`before`) that changed its
// notation only within the ticks: only the notes of their bars are looked at,
// unless the track's transposition or accompaniment kind changed too.
bool NeedsSettling(const CMidiTrack& track, const CMidiTrack& before, TickSpan changed);
// Returns the ticks of the notes it spelled again; none when it spelled none.
std::optional<TickSpan> Settle(CMidiTrack& track);

// The clef the track's notes want: bass when more of its notes lie below the
// treble staff's reach (staff line -6) than not, else treble.
int AutomaticClef(const CMidiTrack& track);
// The clef the staff is laid out in: the track's own, or the automatic one
// while the track has none set.
int StaffClef(const CMidiTrack& track);

} // namespace midi
