// Track-wide edit services and score quantisation of the application state.

#include "shell/Global.h"

#include "model/Clef.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"

#include <algorithm>

namespace {

// The track, or with allTracks every track but the tempo track, taken into the
// edit; 1 when the operation found symbols in one of them.
template <class Operation>
int ForTracks(CSongEdit& edit, int track, bool allTracks, Operation operation) {
    int result = 0;
    const int count = edit.ReadSong().GetTrackCount();
    // Track 0 is the tempo track, so with 4 tracks allTracks visits 1 to 3, while track 2 alone
    // visits just 2. A single index outside the song runs no pass: -1 starts at 0 with the end at
    // -1, and one past the end fails the test against count.
    const int first = allTracks ? 1 : track;
    const int last = allTracks ? count - 1 : track;
    for (int i = std::max(first, 0); i <= last && i < count; ++i)
        result |= operation(*edit.Track(i));
    return result;
}

} // namespace

// The three steps hand their work on through m_quantizeList and must run in this order for the
// same track. A track without notes to collect leaves before the plan is made.
int Global::QuantizeTrack(midi::CMidiTrack& track) {
    if (track.IsAccompaniment())
        return 0;
    if (BuildQuantizeList(track) == 0)
        return 0;
    ClassifyQuantizeNotes(track);
    ApplyQuantization(track, GetMeasureInfo(), m_quantizeList);
    return 0;
}

int Global::BuildQuantizeList(const midi::CMidiTrack& track) {
    return CollectQuantizeNotes(track, GetMeasureInfo(), m_quantizeList);
}

// Works on the list BuildQuantizeList left in m_quantizeList, so that call has to come first.
void Global::ClassifyQuantizeNotes(const midi::CMidiTrack& track) {
    PlanQuantization(track, GetMeasureInfo(), GetQuantiseOptions(), m_quantizeList);
}

int Global::ApplyVelocityTable(CSongEdit& edit) {
    const ScoreViewState& view = ViewState();
    // Checked on the song before the edit is asked for the track, so a selection without a valid
    // track takes nothing into the edit.
    if (GetTrack(view.selectionTrack) == nullptr)
        return 0;
    midi::CMidiTrack* track = edit.Track(view.selectionTrack);
    const CMeasureInfo& grid = GetMeasureInfo();
    int changed = 0;
    for (int i = 0; i < track->GetEventCount(); ++i) {
        const midi::CMidiEvent& event = track->GetEvents()[static_cast<std::size_t>(i)];
        // The end tick is outside the selection: with 480 to 960, a note at 480 is changed and one
        // at 960 is not.
        if (!event.IsNoteOn() || event.GetTick() < view.selectionStart || event.GetTick() >= view.selectionEnd)
            continue;
        int measure = 0;
        int beat = 0;
        int tickInBeat = 0;
        // Only the beat decides the velocity; the measure and the tick are required outputs that
        // go unused.
        grid.TickToMeasureBeatTick(event.GetTick(), measure, beat, tickInBeat);
        track->Events().SetNoteVelocity(i, BeatVelocity(beat));
        changed = 1;
    }
    return changed;
}

int Global::SetSymbolSizeInRange(CSongEdit& edit, int track, int from, int to, int value, bool allTracks) {
    return ForTracks(edit, track, allTracks,
                     [&](midi::CMidiTrack& each) { return each.Symbols().SetSizeInRange(from, to, value); });
}

int Global::MoveSymbolsInRange(CSongEdit& edit, int track, int from, int to, int dx, int dy, bool allTracks) {
    return ForTracks(edit, track, allTracks, [&](midi::CMidiTrack& each) {
        return each.Symbols().MoveInRange(from, to, static_cast<float>(dx), static_cast<float>(dy));
    });
}

int Global::SetClefAtCursor(CSongEdit& edit, int clef) {
    if (clef < ClefItem::kTreble || clef > ClefItem::kPercussion)
        return 0;
    midi::CMidiTrack* track = edit.CurrentTrack();
    if (track == nullptr)
        return 0;
    CMeasureInfo& grid = GetMeasureInfo();
    const int measure = grid.TickToMeasure(CursorTick());
    CClef& clefs = track->Settings().GetClefs();
    int replaced = 0;
    // The percussion value places no item but takes away the clef at the cursor's measure, and the
    // result stays 0.
    if (clef == ClefItem::kPercussion)
        clefs.RemoveClefAt(measure);
    else
        replaced = clefs.SetClefAt(measure, ClefItem{measure, clef, 0, 1, 0}) == 1 ? 1 : 0;
    // The measure-0 item always carries the track's own clef; an automatic
    // track keeps the one it has.
    const int initial = track->Settings().GetTrackClef();
    // Done after the change above, because an initial clef of -1 takes the kind of the first item
    // as it now stands.
    clefs.SetInitialClef(initial != -1 || clefs.GetItems().empty() ? initial : clefs.GetItems().front().kind);
    clefs.UpdateMeasureHeadWidth(grid, measure);
    return replaced;
}

int Global::GetMaxMeterNumerator() const {
    int largest = 0;
    for (const MeterKeyEntry& change : GetMeasureInfo().GetChanges())
        largest = std::max(largest, change.numerator);
    // Changes of 3/4 and 6/8 give 6; a song without any change gives 4.
    return largest == 0 ? 4 : largest;
}
