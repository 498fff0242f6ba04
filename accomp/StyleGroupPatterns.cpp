/*
 * Finds a variation's patterns by counting the major ones, those with mode 0, through a list.
 * Melodic parts, bar counts and the number of variations all go by the bass list, while the drums
 * are counted in their own list. A minor version is looked for only directly behind its major
 * pattern. The pointers handed out lead into the group's vectors, so they last only until those
 * lists change.
 */
#include "accomp/StyleGroupPatterns.h"

#include <algorithm>

namespace midi::stylegroups {
namespace {

// The position of the variation-th major pattern of the list; -1 when there
// are not that many.
template <class Pattern>
int MajorPatternIndex(const std::vector<Pattern>& list, int variation) {
    if (variation < 0)
        return -1;
    int seen = 0;
    // With modes 0, 1, 0 and variation 1, the first pattern raises seen to 1, the minor one is
    // skipped, and index 2 is returned.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].header.nMode != 0)
            continue;
        if (seen == variation)
            return static_cast<int>(i);
        ++seen;
    }
    return -1;
}

} // namespace

const CChord* GetPartPattern(const StyleSectionGroup& group, int variation, int mode, int part) {
    if (part < 1 || part > StyleSectionGroup::kPartListCount)
        return nullptr;
    const std::vector<CChord>& bass = group.PartList(1);
    int index = MajorPatternIndex(bass, variation);
    if (index < 0)
        return nullptr;
    const std::size_t next = static_cast<std::size_t>(index) + 1;
    // The bass alone decides whether to step to the minor pattern, so each part's list has to keep
    // the same order as the bass list.
    if (mode != 0 && next < bass.size() && bass[next].header.nMode == CChordBase::kMinorMode)
        ++index;
    const std::vector<CChord>& list = group.PartList(part);
    // A part list shorter than the bass list may have nothing at this index, which gives null.
    return static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)] : nullptr;
}

const CDrum* GetDrumPattern(const StyleSectionGroup& group, int variation, int mode) {
    const int index = MajorPatternIndex(group.drums, variation);
    if (index < 0)
        return nullptr;
    const std::size_t next = static_cast<std::size_t>(index) + 1;
    // Without a neighbour of exactly the mode asked for, the drums fall back to their major
    // pattern.
    if (mode != 0 && next < group.drums.size() && group.drums[next].header.nMode == mode)
        return &group.drums[next];
    return &group.drums[static_cast<std::size_t>(index)];
}

int GetVariationBars(const StyleSectionGroup& group, int variation) {
    const std::vector<CChord>& bass = group.PartList(1);
    const int index = MajorPatternIndex(bass, variation);
    return index < 0 ? 0 : bass[static_cast<std::size_t>(index)].header.nBars;
}

int CountVariations(const StyleSectionGroup& group) {
    const std::vector<CChord>& bass = group.PartList(1);
    return static_cast<int>(
        std::count_if(bass.begin(), bass.end(), [](const CChord& each) { return each.header.nMode == 0; }));
}

} // namespace midi::stylegroups
