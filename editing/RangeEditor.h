#pragma once

#include "editing/InsertDurationDialog.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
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
// edit selection's range and inserting time. Each is one song edit: committed
// to the recorder when it changed something, and when it fails midway the song
// keeps its own tracks, so nothing half done remains. User-interface thread only.
class CRangeEditor {
public:
    CRangeEditor(CMusicScore& song, CEditRecorder& recorder) : m_song(song), m_recorder(recorder) {}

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
    // Runs the edit on each track of one song edit, committed when every track
    // took it; a failure (an exception, or a box the edit returns) commits nothing.
    template <class Edit>
    RangeEditResult EditTracks(const std::vector<int>& tracks, Edit edit);

    CMusicScore& m_song;
    CEditRecorder& m_recorder;
};
