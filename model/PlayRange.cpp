#include "model/PlayRange.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"

std::vector<PlayRange> WholeSongRanges(const CMusicScore& song) {
    const CMeasureInfo& grid = song.GetMeasureInfo();
    const int bars = grid.GetSongMeasureCount();
    if (bars == 0)
        return {};
    // The grid normally reaches past the song; without the bar's record the range
    // ends just after the song's last event.
    const int end = bars < grid.GetMeasureCount() ? grid.GetMeasure(bars).nTicks : song.GetLastTick() + 1;
    return {PlayRange{0, bars, 0, end, 1}};
}
