#pragma once

#include "editing/InsertDurationDialog.h"
#include "model/MusicScore.h"
#include "platform/MessageBox.h"

#include <optional>
#include <utility>
#include <vector>

class CEditSelection;

// What a delete or a cut removes from the edit selection's range.
struct DeleteChoices {
    bool events = true;
    bool symbols = true;
    // The range's time is removed: what follows moves back by its length.
    bool durations = false;
    bool allTracks = false;
};

// How a range edit ended. A failed edit leaves the song's tracks as they were
// and gives the box to show, when the failing step reported one of its own.
struct RangeEditResult {
    enum Outcome { kUnchanged, kChanged, kFailed };
    Outcome outcome = kUnchanged;
    std::optional<platform::MessageBoxRequest> box;
};

// The edits of the Edit menu that change tracks over a tick range: deleting the
// edit selection's range and inserting time. Every track is copied before it
// changes (the undo history keeps the old ones), and an edit that fails midway
// puts the song's own tracks back, so nothing half done remains. The caller
// records the undo step of a change. User-interface thread only.
class CRangeEditor {
public:
    explicit CRangeEditor(CMusicScore& song) : m_song(song) {}

    // Deletes in [start, end) of the selection's track, or of every track: the
    // events but the header ones (a note with its note-off; notes only when the
    // selection's pitch filter takes them) and the symbols. A selection without a
    // track takes the song's current track and keeps it. Unchanged when neither
    // events nor symbols are chosen, the range is empty or there is no track.
    RangeEditResult DeleteRange(CEditSelection& selection, const DeleteChoices& choices);
    // A selection without a track takes the song's current one, when there is one.
    void TakeCurrentTrackIfNone(CEditSelection& selection) const;
    // Inserts the length at the tick into every track or the current one: the
    // events and symbols from the tick on move later.
    RangeEditResult InsertDuration(const InsertDurationChoice& choice);

private:
    // The tracks to edit: all of them, or the one index when it is the song's.
    std::vector<int> TracksToEdit(bool allTracks, int track) const;
    // Runs the edit on a copy of each track; a failure (an exception, or a box
    // the edit returns) puts every track back as it was.
    template <class Edit>
    RangeEditResult EditTracks(const std::vector<int>& tracks, Edit edit);

    CMusicScore& m_song;
};
