#pragma once

#include "layout/MonoRow.h"
#include "layout/MultiRow.h"
#include "layout/SystemHost.h"

#include <algorithm>
#include <span>
#include <vector>

namespace nvtest {

// Gives the system one track row per visible track, in order, each with both
// rows on the track of its index and on the line of the layout; the system
// and the rows attached to the host.
inline void StackTrackRows(CSystemHost& host, CMultiRow& system, std::span<CMonoRow> trackRows,
                           const CLayoutLines& lines, int line) {
    system.Attach(host);
    for (std::size_t track = 0; track < trackRows.size(); ++track) {
        CMonoRow& row = trackRows[track];
        row.Attach(host.GetRowHost());
        row.SetVisibleIndex(static_cast<int>(track));
        for (CRgnSelCtrl* part :
             {static_cast<CRgnSelCtrl*>(&row.GetNumberedRow()), static_cast<CRgnSelCtrl*>(&row.GetStaffRow())}) {
            part->SetTrackIndex(static_cast<int>(track));
            part->SetLine(&lines, line);
        }
        system.AddTrackRow(&row);
    }
    system.SetLine(&lines, line);
}

// The page rectangles of the system's shown rows, top to bottom.
inline std::vector<platform::Rect> ShownRowRects(CMultiRow& system) {
    std::vector<platform::Rect> rects;
    for (int r = 0; r < system.GetTrackRowCount(); ++r) {
        CMonoRow& row = system.GetTrackRow(r);
        const bool blank = row.HasBlankBars() != 0;
        if (row.GetNumberedRow().IsShown(blank))
            rects.push_back(row.GetNumberedRow().GetPageRect());
        if (row.GetStaffRow().IsShown(blank))
            rects.push_back(row.GetStaffRow().GetPageRect());
    }
    std::sort(rects.begin(), rects.end(),
              [](const platform::Rect& a, const platform::Rect& b) { return a.top < b.top; });
    return rects;
}

// The room between each shown row of the system and the next, in page pixels.
inline std::vector<int> RowGaps(CMultiRow& system) {
    const std::vector<platform::Rect> rows = ShownRowRects(system);
    std::vector<int> gaps;
    for (std::size_t r = 1; r < rows.size(); ++r)
        gaps.push_back(rows[r].top - rows[r - 1].bottom);
    return gaps;
}

} // namespace nvtest
