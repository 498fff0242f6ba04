#pragma once

#include "symbols/FreeStaffNoteCtrl.h"

#include <vector>

namespace nvtest {

// A free staff-note group on the staff rows holding the rows instead of the
// quarter C a new group starts with.
inline CFreeStaffNoteCtrl StaffGroupOf(const std::vector<StaffNoteRow>& rows) {
    CFreeStaffNoteCtrl group(kOnTick, kStaffRows);
    for (const StaffNoteRow& row : rows)
        group.InsertRow(1000, row);
    group.DeleteRow(0);
    return group;
}

} // namespace nvtest
