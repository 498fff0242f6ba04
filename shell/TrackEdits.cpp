// Track-wide edits for dialogs and palettes.

#include "shell/TrackEdits.h"

#include "model/Clef.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "shell/SongAccess.h"
#include "shell/WorkState.h"

#include <algorithm>

namespace {

// The track, or with allTracks every track but the tempo track, taken into the
// edit; 1 when the operation found symbols in one of them.
template <class Operation> int ForTracks(CSongEdit& edit, int track, bool allTracks, Operation operation) {
    int result = 0;
    const int count = edit.ReadSong().GetTrackCount();
    const int first = allTracks ? 1 : track;
    const int last = allTracks ? count - 1 : track;
    // A track number outside the song runs no pass, so nothing is taken into the edit and the
    // result stays 0; so does allTracks on a song with the tempo track alone. Each track visited
    // is taken into the edit even when the operation returns 0 for it.
    for (int i = std::max(first, 0); i <= last && i < count; ++i)
        result |= operation(*edit.Track(i));
    return result;
}

} // namespace

int CTrackEdits::ApplyVelocityTable(CSongEdit& edit, const CAppSettings::VelocityTable& table, int mode) const {
    const ScoreViewState& view = m_work.ViewState();
    const midi::CMidiTrack* original = edit.ReadSong().GetTrack(view.selectionTrack);
    if (original == nullptr)
        return 0;
    // The end is left out: with a selection of 480 to 960, a note at 480 gets a new velocity and
    // one at 960 keeps its own.
    const auto inRange = [&](const midi::CMidiEvent& event) {
        return event.IsNoteOn() && event.GetTick() >= view.selectionStart && event.GetTick() < view.selectionEnd;
    };
    // The track is copied only when it has a note to change.
    if (std::none_of(original->GetEvents().begin(), original->GetEvents().end(), inRange))
        return 0;
    // From here on the edit's track is read and written, so that the index passed to
    // SetNoteVelocity belongs to the list being walked.
    midi::CMidiTrack* track = edit.Track(view.selectionTrack);
    const CMeasureInfo& grid = m_song.GetMeasureInfo();
    for (int i = 0; i < track->GetEventCount(); ++i) {
        const midi::CMidiEvent& event = track->GetEvents()[static_cast<std::size_t>(i)];
        if (!inRange(event))
            continue;
        int measure = 0;
        int beat = 0;
        int tickInBeat = 0;
        grid.TickToMeasureBeatTick(event.GetTick(), measure, beat, tickInBeat);
        track->Events().SetNoteVelocity(i, CAppSettings::TableVelocity(table, mode, beat));
    }
    return 1;
}

int CTrackEdits::SetSymbolSizeInRange(CSongEdit& edit, int track, int from, int to, int value, bool allTracks) {
    return ForTracks(edit, track, allTracks,
                     [&](midi::CMidiTrack& each) { return each.Symbols().SetSizeInRange(from, to, value); });
}

int CTrackEdits::MoveSymbolsInRange(CSongEdit& edit, int track, int from, int to, int dx, int dy, bool allTracks) {
    return ForTracks(edit, track, allTracks, [&](midi::CMidiTrack& each) {
        return each.Symbols().MoveInRange(from, to, static_cast<float>(dx), static_cast<float>(dy));
    });
}

int CTrackEdits::SetClefAtCursor(CSongEdit& edit, int clef) const {
    // A clef number out of range leaves before the track is taken into the edit.
    if (clef < ClefItem::kTreble || clef > ClefItem::kPercussion)
        return 0;
    midi::CMidiTrack* track = edit.CurrentTrack();
    if (track == nullptr)
        return 0;
    CMeasureInfo& grid = m_song.GetMusicScore().DerivedMeasureInfo();
    const int measure = grid.TickToMeasure(m_work.CursorTick());
    CClef& clefs = track->Settings().GetClefs();
    int replaced = 0;
    // The percussion value stands for removal here, and the result then stays 0 whether or not a
    // change was there.
    if (clef == ClefItem::kPercussion)
        clefs.RemoveClefAt(measure);
    else
        replaced = clefs.SetClefAt(measure, ClefItem{measure, clef, 0, 1, 0}) == 1 ? 1 : 0;
    // The measure-0 item always carries the track's own clef; an automatic
    // track keeps the one it has.
    const int initial = track->Settings().GetTrackClef();
    // With a track clef of 2 this passes 2; with -1 and a first item of kind 1 it passes 1. The
    // empty check keeps front() off an empty list, where -1 itself goes through.
    clefs.SetInitialClef(initial != -1 || clefs.GetItems().empty() ? initial : clefs.GetItems().front().kind);
    // Comes last, so that the width follows the clef list as the steps above left it.
    clefs.UpdateMeasureHeadWidth(grid, measure);
    return replaced;
}

int CTrackEdits::GetMaxMeterNumerator() const {
    // 0 stands for no change seen: numerators 3, 6 and 4 give 6, an empty list gives 4.
    int largest = 0;
    for (const MeterKeyEntry& change : m_song.GetMeasureInfo().GetChanges())
        largest = std::max(largest, change.numerator);
    return largest == 0 ? 4 : largest;
}
