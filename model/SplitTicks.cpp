/*
 * Finds the nearest split point before or after a tick, using the analysis of a single track. Both
 * searches turn the tick into measure, beat and step, look through that beat's entries, and turn
 * the chosen step back into a tick. A tick beyond the analysis comes back unchanged, and a song
 * without tracks gives 0.
 */
#include "model/SplitTicks.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"

#include <algorithm>
#include <optional>

namespace {

// Where the tick lies and the analysed beat that holds it; none beyond the analysis.
struct BeatAt {
    int measure = 0;
    int beat = 0;
    int step = 0;
    const midi::AnalysisBeat* entries = nullptr;
};

std::optional<BeatAt> FindBeat(const CMusicScore& song, int tick) {
    const int tracks = song.GetTrackCount();
    // A current track outside the list falls back to the nearest valid one. The clamp needs at
    // least one track, so both callers check for an empty song first.
    const midi::CMidiTrack* track = song.GetTrack(std::clamp(song.GetCurrentTrack(), 0, tracks - 1));
    const CMeasureInfo& grid = song.GetMeasureInfo();
    if (track == nullptr || grid.GetMeasureCount() == 0)
        return std::nullopt;
    BeatAt at;
    TickToMeasureBeatStep(grid, tick, GridRounding::kTruncate, at.measure, at.beat, at.step);
    const midi::NotationStructure& structure = track->GetNotationStructure();
    if (at.measure < 0 || at.measure >= static_cast<int>(structure.size()))
        return std::nullopt;
    const auto& beats = structure[static_cast<std::size_t>(at.measure)].beats;
    if (at.beat < 0 || at.beat >= static_cast<int>(beats.size()))
        return std::nullopt;
    at.entries = &beats[static_cast<std::size_t>(at.beat)];
    return at;
}

} // namespace

int PrevSplitTick(const CMusicScore& song, int tick) {
    if (song.GetTrackCount() == 0)
        return 0;
    const std::optional<BeatAt> at = FindBeat(song, tick);
    if (!at)
        return tick;
    // A split exactly at the step counts, and without one the beat's start is the answer. With
    // splits at 120 and 240, step 200 gives 120 and step 100 gives 0.
    int start = 0;
    for (const midi::AnalysisNote& entry : at->entries->entries) {
        if (entry.StartSplit > 0 && entry.StartSplit <= at->step)
            start = std::max(start, entry.StartSplit);
    }
    return MeasureBeatStepToTick(song.GetMeasureInfo(), at->measure, at->beat, start);
}

int NextSplitTick(const CMusicScore& song, int tick) {
    if (song.GetTrackCount() == 0)
        return 0;
    const std::optional<BeatAt> at = FindBeat(song, tick);
    if (!at)
        return tick;
    // Here a split at the step itself does not count. With splits at 120 and 240, step 120 gives
    // 240, and step 240 moves on to the next beat.
    std::optional<int> next;
    for (const midi::AnalysisNote& entry : at->entries->entries) {
        if (entry.StartSplit > at->step && (!next || entry.StartSplit < *next))
            next = entry.StartSplit;
    }
    const CMeasureInfo& grid = song.GetMeasureInfo();
    return next ? MeasureBeatStepToTick(grid, at->measure, at->beat, *next)
                : MeasureBeatStepToTick(grid, at->measure, at->beat + 1, 0);
}
