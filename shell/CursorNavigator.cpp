// Cursor navigation: positions from the current track's beat analysis, and
// steps of a bar-grid position by beats and 32nd steps.

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NotationStructure.h"
#include "model/SplitTicks.h"
#include "model/TimeGrid.h"
#include "shell/CursorNavigator.h"
#include "shell/DocumentObserver.h"
#include "shell/SelectedNotes.h"
#include "shell/WindowLayer.h"
#include "shell/SongAccess.h"
#include "shell/WorkState.h"

#include <optional>

namespace {

using midi::AnalysisBeat;
using midi::AnalysisNote;
using midi::NotationStructure;

// A measure past the grid's end takes the last measure's count, so that the end position can still
// be stepped. The grid needs at least one measure.
int BeatsIn(const CMeasureInfo& grid, int measure) {
    return grid.GetMeasure(std::min(measure, grid.GetMeasureCount() - 1)).numerator;
}

int StepsIn(const CMeasureInfo& grid, int measure) {
    return grid.GetMeasure(std::min(measure, grid.GetMeasureCount() - 1)).nSplitsPerBeat;
}

// Null means that the position lies outside the analysis, whose measures and beats are counted
// apart from the grid's.
const AnalysisBeat* AnalysedBeat(const NotationStructure& structure, int measure, int beat) {
    if (measure < 0 || measure >= static_cast<int>(structure.size()))
        return nullptr;
    const auto& beats = structure[static_cast<std::size_t>(measure)].beats;
    if (beat < 0 || beat >= static_cast<int>(beats.size()))
        return nullptr;
    return &beats[static_cast<std::size_t>(beat)];
}

// The analysed beat before the position's, across measures; false at the first.
bool PrevAnalysedBeat(const NotationStructure& structure, int& measure, int& beat) {
    // A loop, because a measure without analysed beats leaves beat at 0 and the search must go on.
    // From measure 2, beat 0, with measure 1 empty and four beats in measure 0, the result is
    // measure 0, beat 3.
    while (beat == 0) {
        if (measure == 0)
            return false;
        --measure;
        beat = static_cast<int>(structure[static_cast<std::size_t>(measure)].beats.size());
    }
    --beat;
    return true;
}

// The analysed beat after the position's; false past the last analysed measure.
bool NextAnalysedBeat(const NotationStructure& structure, int& measure, int& beat) {
    ++beat;
    // Measures without beats are passed over here too. The test of the measure must come first, as
    // it guards the index in the second one.
    while (measure < static_cast<int>(structure.size()) &&
           beat >= static_cast<int>(structure[static_cast<std::size_t>(measure)].beats.size())) {
        ++measure;
        beat = 0;
    }
    return measure < static_cast<int>(structure.size());
}

// An entry's start: its note's own tick, its grid point for a rest.
int EntryStart(const midi::CMidiTrack& track, const CMeasureInfo& grid, int measure, int beat,
               const AnalysisNote& entry) {
    // The event's tick is preferred because it need not lie on the grid; an index outside the
    // event list leaves only the grid point.
    if (entry.EvIndex >= 0 && entry.EvIndex < track.GetEventCount())
        return track.GetEvents()[static_cast<std::size_t>(entry.EvIndex)].GetTick();
    return MeasureBeatStepToTick(grid, measure, beat, entry.StartSplit);
}

// The current track with the tick's grid position; null without a track.
const midi::CMidiTrack* TrackAndPosition(const CSongAccess& song, int tick, MeasurePos& pos) {
    const midi::CMidiTrack* track = song.GetCurrentTrack();
    // Truncating gives the step the tick lies in, so a tick between two steps counts as the
    // earlier one.
    if (track != nullptr)
        TickToMeasurePos(song.GetMeasureInfo(), pos, tick, GridRounding::kTruncate);
    return track;
}

const AnalysisNote* LastWithLength(const AnalysisBeat& beat) {
    for (auto it = beat.entries.rbegin(); it != beat.entries.rend(); ++it) {
        if (it->DurSplit > 0)
            return &*it;
    }
    return nullptr;
}

} // namespace

// Backward from inside a beat, the first step only reaches that beat's start: measure 2, beat 1,
// step 3 goes to step 0, and the next call goes to beat 0.
int CCursorNavigator::StepPositionBeat(MeasurePos& pos, int measureCount, bool backward) const {
    const CMeasureInfo& grid = m_song.GetMeasureInfo();
    if (backward) {
        if (pos.split > 0) {
            pos.split = 0;
            return 1;
        }
        if (pos.beat > 0) {
            --pos.beat;
            return 1;
        }
        if (pos.measure <= 0)
            return 0;
        --pos.measure;
        pos.beat = BeatsIn(grid, pos.measure) - 1;
        return 1;
    }
    // A position already past the end is put on the start of the last measure, so pos can change
    // although the result is 0.
    if (pos.measure >= measureCount) {
        pos = {std::max(measureCount - 1, 0), 0, 0};
        return 0;
    }
    pos.split = 0;
    // From the last beat of the last measure this reaches measure measureCount, beat 0, and still
    // returns 1; StepPositionStep refuses that end position.
    if (++pos.beat >= BeatsIn(grid, pos.measure)) {
        ++pos.measure;
        pos.beat = 0;
    }
    return 1;
}

int CCursorNavigator::StepPositionStep(MeasurePos& pos, int measureCount, bool backward) const {
    const CMeasureInfo& grid = m_song.GetMeasureInfo();
    if (backward) {
        if (pos.split > 0) {
            --pos.split;
            return 1;
        }
        if (pos.beat > 0) {
            --pos.beat;
            pos.split = StepsIn(grid, pos.measure) - 1;
            return 1;
        }
        if (pos.measure <= 0)
            return 0;
        // The measure moves first, because the beat and step counts must be those of the measure
        // entered. With four beats of eight steps, measure 2, beat 0, step 0 becomes measure 1,
        // beat 3, step 7.
        --pos.measure;
        pos.beat = BeatsIn(grid, pos.measure) - 1;
        pos.split = StepsIn(grid, pos.measure) - 1;
        return 1;
    }
    if (pos.measure >= measureCount) {
        pos = {std::max(measureCount - 1, 0), 0, 0};
        return 0;
    }
    // The carry runs on a copy, so that a step over the end returns 0 with pos unchanged, where
    // the beat step would alter it.
    MeasurePos next = pos;
    if (++next.split >= StepsIn(grid, next.measure)) {
        next.split = 0;
        if (++next.beat >= BeatsIn(grid, next.measure)) {
            next.beat = 0;
            if (++next.measure >= measureCount)
                return 0;
        }
    }
    pos = next;
    return 1;
}

// At the song's first step the step back has no effect, so an entry there is found again.
int CCursorNavigator::GetPrevNoteTick(int tick) const {
    MeasurePos p;
    const midi::CMidiTrack* track = TrackAndPosition(m_song, tick, p);
    if (track == nullptr)
        return 0;
    const CMeasureInfo& grid = m_song.GetMeasureInfo();
    const NotationStructure& structure = track->GetNotationStructure();
    // One step back first, so that an entry at the tick itself is passed over.
    StepPositionStep(p, p.measure + 1, true);
    const AnalysisBeat* beat = AnalysedBeat(structure, p.measure, p.beat);
    if (beat == nullptr)
        return tick;
    const auto& entries = beat->entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].StartSplit == p.split)
            return EntryStart(*track, grid, p.measure, p.beat, entries[i]);
        // The first entry starting later shows that the one before it covers the position: with
        // starts 0 and 4 and step 2, entry 0 is taken. The first entry has none before it and
        // stands in itself.
        if (entries[i].StartSplit > p.split)
            return EntryStart(*track, grid, p.measure, p.beat, entries[i == 0 ? 0 : i - 1]);
    }
    int measure = p.measure;
    int beatIndex = p.beat;
    // Reached when the beat is empty or its entries all start before the position. From here on
    // only entries with a length count, unlike in the loop above.
    const AnalysisNote* found = LastWithLength(*beat);
    // Back beat by beat to one with a sounding entry; none before the song's
    // first beat leaves the tick as it was.
    while (found == nullptr) {
        if (!PrevAnalysedBeat(structure, measure, beatIndex))
            return tick;
        // Never null: PrevAnalysedBeat returns true only on a beat that exists.
        found = LastWithLength(*AnalysedBeat(structure, measure, beatIndex));
    }
    return EntryStart(*track, grid, measure, beatIndex, *found);
}

int CCursorNavigator::GetNextNoteTick(int tick) const {
    MeasurePos p;
    const midi::CMidiTrack* track = TrackAndPosition(m_song, tick, p);
    if (track == nullptr)
        return 0;
    const CMeasureInfo& grid = m_song.GetMeasureInfo();
    const NotationStructure& structure = track->GetNotationStructure();
    const AnalysisBeat* beat = AnalysedBeat(structure, p.measure, p.beat);
    if (beat == nullptr)
        return tick;
    // The note of the last entry looked at: the same note tied on into the next
    // beat is not a new one.
    int remembered = -1;
    for (const AnalysisNote& entry : beat->entries) {
        // Strictly later, so that an entry on the cursor's own step is not found again.
        if (entry.StartSplit > p.split)
            return EntryStart(*track, grid, p.measure, p.beat, entry);
        remembered = entry.EvIndex;
    }
    StepPositionBeat(p, static_cast<int>(structure.size()), false);
    int measure = p.measure;
    int beatIndex = p.beat;
    std::optional<int> lastSeen;
    // If the step left the analysed measures, the pointer is null at once and the tick is returned
    // unchanged.
    for (beat = AnalysedBeat(structure, measure, beatIndex); beat != nullptr;) {
        for (const AnalysisNote& entry : beat->entries) {
            // If event 7 was the last entry of the cursor's beat, an entry of event 7 in the next
            // beat is its continuation and is skipped. With -1 remembered, any entry with a length
            // will do.
            if (entry.DurSplit > 0 && (remembered == -1 || entry.EvIndex != remembered))
                return EntryStart(*track, grid, measure, beatIndex, entry);
            lastSeen = entry.EvIndex;
        }
        // Updated only after a whole beat, so entries are compared with the end of an earlier beat
        // and not with their neighbours. An empty beat keeps what this loop saw last.
        remembered = lastSeen.value_or(-1);
        if (!NextAnalysedBeat(structure, measure, beatIndex))
            break;
        beat = AnalysedBeat(structure, measure, beatIndex);
    }
    return tick;
}

// The track is only tested for being there; the search works on the score.
int CCursorNavigator::GetNoteStartAt(int tick) const {
    if (m_song.GetCurrentTrack() == nullptr)
        return 0;
    return PrevSplitTick(m_song.GetMusicScore(), tick);
}

int CCursorNavigator::GetNextNoteStart(int tick) const {
    if (m_song.GetCurrentTrack() == nullptr)
        return 0;
    return NextSplitTick(m_song.GetMusicScore(), tick);
}

// The tick is stored before the observer is told, so that a view reading the cursor meanwhile
// finds the new one.
void CCursorNavigator::MoveCursor(int tick) {
    m_work.SetCursorTick(tick);
    m_windows.Observer().InputCursorMoved(tick);
}

int CCursorNavigator::MoveCursorToNote(int tick, bool collect) {
    // The notes at the cursor are collected at its new tick.
    m_work.SetCursorTick(tick);
    if (collect)
        m_notes.CollectNotesAtCursor(false);
    else
        m_notes.ForgetNotes();
    // Sets the same tick again for the sake of the notification, which must come after the
    // selection has been updated.
    MoveCursor(tick);
    return static_cast<int>(m_notes.SmartAddNoteList().size());
}

int CCursorNavigator::MoveCursorToPrevNote(bool collect) {
    return MoveCursorToNote(GetPrevNoteTick(m_work.CursorTick()), collect);
}

int CCursorNavigator::MoveCursorToNextNote(bool collect) {
    return MoveCursorToNote(GetNextNoteTick(m_work.CursorTick()), collect);
}

int CCursorNavigator::StepCursorHalfBeat(bool backward) {
    const CMeasureInfo& grid = m_song.GetMeasureInfo();
    const int measures = grid.GetMeasureCount();
    if (measures == 0)
        return 0;
    MeasurePos p;
    TickToMeasurePos(grid, p, m_work.CursorTick(), GridRounding::kTruncate);
    // The half-beat point of a beat of eight 32nd steps.
    constexpr int kHalf = 4;
    if (backward) {
        // Steps 1 to 4 go back to the beat's start, so the half-beat point itself moves to 0 as
        // well.
        if (p.split >= 1 && p.split <= kHalf) {
            p.split = 0;
        } else if (p == MeasurePos{}) {
            // At the song's start nothing moves and the observer is not told, yet the result is 1;
            // only an empty grid gives 0.
            return 1;
        } else {
            // Step 6 drops to 0 and step 0 goes to the beat before; the four steps forward then
            // land on step 4 of that beat.
            if (p.split > kHalf)
                p.split = 0;
            else
                StepPositionBeat(p, measures, true);
            for (int i = 0; i < kHalf; ++i)
                StepPositionStep(p, measures, false);
        }
    } else if (p.split < kHalf) {
        // Goes to the next beat and four steps back, which is step 4 of the present beat when it
        // has eight. This also works in the song's last beat, because the beat step may reach the
        // end position.
        StepPositionBeat(p, measures, false);
        for (int i = 0; i < kHalf; ++i)
            StepPositionStep(p, measures, true);
    } else {
        StepPositionBeat(p, measures, false);
    }
    MoveCursor(MeasurePosToTick(grid, p));
    return 1;
}

int CCursorNavigator::StepCursorByStep(bool backward) {
    const CMeasureInfo& grid = m_song.GetMeasureInfo();
    if (grid.GetMeasureCount() == 0)
        return 0;
    MeasurePos p;
    TickToMeasurePos(grid, p, m_work.CursorTick(), GridRounding::kTruncate);
    const int moved = StepPositionStep(p, grid.GetMeasureCount(), backward);
    // Runs even when the step failed: the cursor then falls to the start of its grid step and the
    // observer is still told, while the result of 0 reports that there was no move.
    MoveCursor(MeasurePosToTick(grid, p));
    return moved;
}
