#pragma once

#include "accomp/StyleRecords.h"

namespace midi::stylegroups {

// Whether the kind names one of a meter set's groups.
inline bool IsGroupKind(int kind) { return kind >= 0 && kind < StyleMeterSet::kGroupCount; }

// A group's variations as the bass list counts them: the v-th major pattern
// of the bass list is variation v. Pure functions of the group.

// The group's own pattern of a variation, its minor version for a mode
// other than 0 when there is one; null when there is none. Never changed
// here: callers change their copies.
const CChord* GetPartPattern(const StyleSectionGroup& group, int variation, int mode, int part);
const CDrum* GetDrumPattern(const StyleSectionGroup& group, int variation, int mode);
// Bars of a variation and the number of variations.
int GetVariationBars(const StyleSectionGroup& group, int variation);
int CountVariations(const StyleSectionGroup& group);

} // namespace midi::stylegroups
