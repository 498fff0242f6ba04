/*
 * Carries changed meters and keys through a whole song in one edit: first the bar grid, then the
 * notes of each track, then the analysis, the written events and the title. The later steps read
 * the grid, so it has to be rebuilt before them.
 */
#include "shell/MeterKeyRebuild.h"

#include "layout/SongPages.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"

namespace {

// MIDI channels count from 0 here, so this is the one usually called channel 10.
constexpr int kDrumChannel = 9;
constexpr int kExtraMeasures = 60;

void RebuildGrid(CMeasureInfo& grid) {
    grid.UpdateMeterKeyTicks();
    grid.SetOriginMeasure(0);
    grid.UpdateMeasureCount(1, kExtraMeasures);
    grid.ApplyMeterKey();
    grid.ResetStepWidths(0);
}

void FollowNewKeys(CSongEdit& edit) {
    for (int t = 0; t < edit.ReadSong().GetTrackCount(); ++t) {
        midi::CMidiTrack& track = *edit.Track(t);
        if (track.IsAccompaniment())
            continue;
        if (track.GetChannel() == kDrumChannel)
            track.Events().UpdateNotation();
        else
            track.Events().FollowMeasureKeys();
    }
}

} // namespace

void ShowSongMeterInTitle(CMusicScore& song) {
    const CMeasureInfo& grid = song.GetMeasureInfo();
    const int measure = grid.HasMeterKeyChanges() ? 1 : 0;
    // With changes present the second measure is needed: a grid of one measure gives 1 >= 1, and
    // the title keeps its meter.
    if (measure >= grid.GetMeasureCount())
        return;
    const MeasureStepInfo& record = grid.GetMeasure(measure);
    SongPages(song).GetTitle().GetMeter().SetMeter(record.numerator, record.denominator);
}

void RebuildMeterKey(CSongEdit& edit) {
    // All tracks join the edit before the song and grid are fetched for changing.
    edit.AllTracks();
    CMusicScore& song = edit.Song();
    CMeasureInfo& grid = edit.Content().MeasureInfo();
    RebuildGrid(grid);
    // The notes take the keys of their measures before the analysis, which
    // would spell them again from their old pitches.
    FollowNewKeys(edit);
    grid.AnalyzeTracks(0, 1);
    grid.WriteMeterKeyEvents();
    ShowSongMeterInTitle(song);
    edit.Commit();
}
