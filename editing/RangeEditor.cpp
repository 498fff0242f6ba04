/*
 * Deletes a tick range or inserts time in one track or in all of them, as a single edit that is
 * committed whole or not at all. Each operation checks its input, lists the track indices and
 * gives EditTracks a step to run per track. The step works on tracks obtained from CSongEdit and
 * signals failure by returning a box or throwing, which ends the loop and skips the commit.
 */
#include "editing/RangeEditor.h"

#include "editing/EditSelection.h"
#include "model/MidiTrack.h"

#include <exception>

// An index outside the song, such as -1 for no track, gives an empty list, which EditTracks
// reports as unchanged.
std::vector<int> CRangeEditor::TracksToEdit(bool allTracks, int track) const {
    std::vector<int> tracks;
    if (allTracks) {
        for (int i = 0; i < m_song.GetTrackCount(); ++i)
            tracks.push_back(i);
    } else if (track >= 0 && track < m_song.GetTrackCount()) {
        tracks.push_back(track);
    }
    return tracks;
}

template <class Edit>
RangeEditResult CRangeEditor::EditTracks(const std::vector<int>& tracks, Edit edit) {
    if (tracks.empty())
        return {};
    CSongEdit songEdit(m_song, m_recorder);
    RangeEditResult result{RangeEditResult::kChanged, std::nullopt};
    try {
        for (const int index : tracks) {
            result.box = edit(*songEdit.Track(index));
            if (result.box)
                break;
        }
    } catch (const std::exception&) {
        // An exception carries no message box, so the caller sees kFailed with an empty box.
        result.box.reset();
        result.outcome = RangeEditResult::kFailed;
    }
    if (result.box)
        result.outcome = RangeEditResult::kFailed;
    if (result.outcome == RangeEditResult::kChanged)
        songEdit.Commit();
    return result;
}

// Only the track is filled in; the selection keeps its start and end.
void CRangeEditor::TakeCurrentTrackIfNone(CEditSelection& selection) const {
    if (selection.GetTrack() < 0 && m_song.GetCurrentTrack() >= 0)
        selection.SetRange(m_song.GetCurrentTrack(), selection.GetStart(), selection.GetEnd());
}

RangeEditResult CRangeEditor::DeleteRange(CEditSelection& selection, const DeleteChoices& choices) {
    // The range is copied first because the selection itself is passed into the event deletion
    // below.
    const int start = selection.GetStart();
    const int end = selection.GetEnd();
    if (!(choices.events || choices.symbols) || start >= end)
        return {};
    if (!choices.allTracks)
        TakeCurrentTrackIfNone(selection);
    // Events and symbols get the same flag so that they stay aligned. Closing the gap of 480 to
    // 960 brings what stood at 1000 back to 520.
    const int closeGap = choices.durations ? 1 : 0;
    return EditTracks(TracksToEdit(choices.allTracks, selection.GetTrack()),
                      [&](midi::CMidiTrack& track) -> std::optional<platform::MessageBoxRequest> {
                          if (choices.events) {
                              // A box returns before this track's symbols are touched.
                              if (auto box = track.Events().DeleteEventsInRange(start, end, closeGap, &selection))
                                  return box;
                          }
                          if (choices.symbols)
                              track.Symbols().DeleteInRange(start, end, closeGap);
                          return std::nullopt;
                      });
}

// Inserting 480 ticks at 960 moves what starts at 960 to 1440. A length of zero or less changes
// nothing.
RangeEditResult CRangeEditor::InsertDuration(const InsertDurationChoice& choice) {
    if (choice.length <= 0)
        return {};
    return EditTracks(TracksToEdit(choice.allTracks, m_song.GetCurrentTrack()),
                      [&](midi::CMidiTrack& track) -> std::optional<platform::MessageBoxRequest> {
                          platform::Reported<int> shifted = track.Events().ShiftEventsLater(choice.tick, choice.length);
                          if (shifted.box)
                              return shifted.box;
                          track.Symbols().ShiftLater(choice.tick, choice.length);
                          return std::nullopt;
                      });
}
