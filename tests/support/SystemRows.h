#pragma once

#include "layout/MonoRow.h"
#include "layout/MultiRow.h"
#include "layout/SystemHost.h"

#include <span>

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

} // namespace nvtest
