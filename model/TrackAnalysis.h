#pragma once

#include "model/NotationStructure.h"
#include "model/TripletGroups.h"

#include <cstdint>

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

    // The source's triplet groups; the structure is left for the next analysis.
    void CopyFrom(const CTrackAnalysis& source) { m_tripletGroups.CopyFrom(source.m_tripletGroups); }

    NotationStructure& GetStructure() { return m_structure; }
    const NotationStructure& GetStructure() const { return m_structure; }
    void Clear() { m_structure.clear(); }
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

private:
    CMidiTrack& m_track;
    NotationStructure m_structure;
    std::int32_t m_maxChordSize = 1;
    CTripletGroups m_tripletGroups;
};

} // namespace midi
