#pragma once

#include "model/ChordLayerSpacing.h"
#include "model/NotationStructure.h"
#include "model/TripletGroups.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace midi {

class CMidiTrack;
class CNoteOnMessage;

// What the beat analysis leaves in a track: its notation structure, the size
// of its largest chord and its triplet groups; and the queries on them.
class CTrackAnalysis {
public:
    explicit CTrackAnalysis(CMidiTrack& track);
    CTrackAnalysis(const CTrackAnalysis&) = delete;
    CTrackAnalysis& operator=(const CTrackAnalysis&) = delete;

    // The source's triplet groups, and its analysis when it was made from the
    // source's own events: an edit of the copy analyses again only what it
    // changed. An analysis the source took over itself is left for the next one,
    // as it knows nothing of the source's own edit.
    void CopyFrom(const CTrackAnalysis& source);
    // The same, where the copy is made to be edited at once: until the edit's
    // analysis splices the measures it changed (or anything asks to change the
    // structure), the copy reads the owner's structure in place of its own,
    // and keeps the owner for that while.
    void ShareFrom(const CTrackAnalysis& source, std::shared_ptr<const void> owner);

    // Asking for the structure to change makes it the analysis's own.
    NotationStructure& GetStructure();
    const NotationStructure& GetStructure() const { return m_shared != nullptr ? *m_shared : m_structure; }
    void Clear() {
        Unshare();
        m_structure.clear();
        m_analysedEvents = -1;
        ForgetReach();
    }
    // The `replaced` measures from `first` on become the window's (see
    // NotationStructure::SpliceMeasures); what is kept of the other bars' reach
    // stays.
    void SpliceMeasures(std::size_t first, std::size_t replaced, const NotationStructure& window, int shift);
    // How many events the track had when its structure was made, the event
    // indices it holds counted in them; -1 when it holds no whole analysis.
    int GetAnalysedEventCount() const { return m_analysedEvents; }
    // The structure was made from the track's events, as many as given.
    void SetAnalysedEventCount(int count) {
        m_analysedEvents = count;
        m_inherited = false;
    }
    int GetMaxChordSize() const { return m_maxChordSize; }
    void SetMaxChordSize(int size) { m_maxChordSize = size; }

    // Triplet groups, found again from the note lengths by every analysis while
    // the song's options look for them.
    void RebuildTripletGroups();
    CTripletGroups& GetTripletGroups() { return m_tripletGroups; }
    const CTripletGroups& GetTripletGroups() const { return m_tripletGroups; }

    int IsBarEmpty(int bar) const;
    int AreBarsEmpty(int firstBar, int lastBar) const;
    // No note in the bars; a range that the table clamps to one bar, or that
    // ends at bar 0, is never blank.
    bool IsBarRangeBlank(int firstBar, int lastBar) const { return AreBarsEmpty(firstBar, lastBar) != 0; }
    int BeatHasPitch(int bar, int beat, int step, const CNoteOnMessage& note) const;

    // How far each analysed bar's chords reach up from the numbered row's base
    // line with the spacing given (the highest of its entries, lowest float
    // for a bar without any) and the most layers of its chords (0 without).
    // Kept until the notation update of the track, or another spacing; an
    // analysis of some bars finds theirs again: every row layout asks for the
    // whole song.
    struct BarChordReach {
        float reach = 0.0f;
        std::size_t layers = 0;
    };
    const std::vector<BarChordReach>& GetBarChordReach(const CChordLayerSpacing& spacing) const;
    // The highest reach and the most layers of the bars before `end`: the
    // rows of the scroll view ask for those of the whole song at every layout,
    // and a page's first system for its own few bars.
    BarChordReach GetChordReachBefore(std::size_t end, const CChordLayerSpacing& spacing) const;
    // How far the notes of the bars before `end` reach above and below the
    // staff's middle line, in half spaces (at least 4 each way); kept like
    // the chords' reach.
    struct StaffExtent {
        float top = 4.0f;
        float bottom = -4.0f;
    };
    StaffExtent GetStaffExtentBefore(std::size_t end) const;
    // The notes' octave dots or the analysis changed.
    void ForgetReach() const;

private:
    void Unshare() {
        m_shared = nullptr;
        m_sharedOwner.reset();
    }

    CMidiTrack& m_track;
    NotationStructure m_structure;
    // The structure read in place of the own one, and what keeps it.
    const NotationStructure* m_shared = nullptr;
    std::shared_ptr<const void> m_sharedOwner;
    std::int32_t m_maxChordSize = 1;
    std::int32_t m_analysedEvents = -1;
    // The structure was copied from another track's analysis.
    bool m_inherited = false;
    CTripletGroups m_tripletGroups;
    // The spacing the kept reach is for; none when nothing is kept.
    mutable std::optional<CChordLayerSpacing> m_reachSpacing;
    mutable std::vector<BarChordReach> m_barReach;
    // The bars whose kept reach is out of date, from the first up to the end.
    mutable std::size_t m_staleFirst = 0;
    mutable std::size_t m_staleEnd = 0;
    // The answers of the two questions above for every end, each bar's for
    // the bars up to it; empty when not kept.
    mutable std::vector<BarChordReach> m_reachBefore;
    mutable std::vector<StaffExtent> m_staffBefore;
};

} // namespace midi
