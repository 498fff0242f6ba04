// Which measures of the bar grid the scroll view shows.
#include "render/GridQueries.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"

#include <algorithm>

// Returns 1 when a later measure starts at or beyond the right edge, otherwise 0. Without a song
// the range is 0 to -1, which a loop from first to last passes over.
int CGridQueries::GetVisibleMeasureRange(int& first, int& last) const {
    first = 0;
    last = -1;
    const CMusicScore* song = m_context.Song();
    if (song == nullptr)
        return 0;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const int count = grid.GetMeasureCount();
    first = grid.GetOriginMeasure();
    const int width = m_context.Views().GetScrollClientWidth();
    const GridXScale scale = m_context.XScale();
    for (int m = first; m < count; ++m) {
        // A measure counts as visible as soon as its start is inside the view. With starts at 40,
        // 240 and 440 and a width of 400, the first two are shown, the second only in part.
        if (MeasureToX(grid, m, nullptr, kScrollViewOriginX, scale) >= width) {
            // The first visible measure counts even when the view is narrower than its indent.
            last = std::max(first, m - 1);
            return 1;
        }
    }
    last = count - 1;
    return 0;
}

int CGridQueries::GetSongMeasureCount() const {
    const CMusicScore* song = m_context.Song();
    return song != nullptr ? song->GetMeasureInfo().GetSongMeasureCount() : 0;
}

int CGridQueries::GetFirstVisibleMeasureX() const {
    const CMusicScore* song = m_context.Song();
    // An empty view still gets a usable x, the scroll view's origin.
    if (song == nullptr)
        return kScrollViewOriginX;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    return MeasureBeatStepToX(grid, grid.GetOriginMeasure(), 0, 0, nullptr, kScrollViewOriginX, m_context.XScale());
}
