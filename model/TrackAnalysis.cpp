#include "model/TrackAnalysis.h"

#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"

#include <algorithm>
#include <limits>

namespace midi {

CTrackAnalysis::CTrackAnalysis(CMidiTrack& track) : m_track(track) { m_tripletGroups.SetOwner(&track); }

void CTrackAnalysis::CopyFrom(const CTrackAnalysis& source) {
    m_tripletGroups.CopyFrom(source.m_tripletGroups);
    Clear();
    if (source.m_inherited || source.m_analysedEvents < 0)
        return;
    m_structure.CopyFrom(source.m_structure);
    m_maxChordSize = source.m_maxChordSize;
    m_analysedEvents = source.m_analysedEvents;
    m_inherited = true;
}

const std::vector<CTrackAnalysis::BarChordReach>& CTrackAnalysis::GetBarChordReach(
    const CChordLayerSpacing& spacing) const {
    if (m_reachSpacing == spacing && m_barReach.size() == m_structure.size())
        return m_barReach;
    m_barReach.assign(m_structure.size(), {std::numeric_limits<float>::lowest(), 0});
    ChordLayerNotes layers;
    for (std::size_t bar = 0; bar < m_structure.size(); ++bar) {
        BarChordReach& kept = m_barReach[bar];
        for (const AnalysisBeat& beat : m_structure[bar].beats) {
            for (const AnalysisNote& entry : beat.entries) {
                FillChordLayers(m_track, entry, layers);
                kept.reach = std::max(kept.reach, spacing.Reach(layers));
                kept.layers = std::max(kept.layers, layers.size());
            }
        }
    }
    m_reachSpacing = spacing;
    return m_barReach;
}

void CTrackAnalysis::RebuildTripletGroups() {
    m_tripletGroups.SetOwner(&m_track);
    m_tripletGroups.Rebuild(m_track.Options().findTriplets);
}

int CTrackAnalysis::IsBarEmpty(int bar) const {
    if (bar < 0 || bar >= static_cast<int>(m_structure.size()))
        return 0;
    for (const AnalysisBeat& beat : m_structure[static_cast<std::size_t>(bar)].beats) {
        for (const AnalysisNote& entry : beat.entries) {
            if (entry.EvIndex >= 0)
                return 0;
        }
    }
    return 1;
}

int CTrackAnalysis::AreBarsEmpty(int firstBar, int lastBar) const {
    const int lastInTable = static_cast<int>(m_structure.size()) - 1;
    firstBar = std::min(firstBar, lastInTable);
    lastBar = std::min(lastBar, lastInTable);
    if (firstBar == lastBar || lastBar <= 0)
        return 0;
    for (int bar = std::max(firstBar, 0); bar <= lastBar; ++bar) {
        if (IsBarEmpty(bar) == 0)
            return 0;
    }
    return 1;
}

int CTrackAnalysis::BeatHasPitch(int bar, int beat, int step, const CNoteOnMessage& note) const {
    if (bar < 0 || bar >= static_cast<int>(m_structure.size()))
        return 0;
    const EventList& events = m_track.Events().List();
    const auto keyOf = [&events](int event) {
        return event < 0 ? -1 : events.at(static_cast<std::size_t>(event)).AsChannelMessage()->GetData1();
    };
    for (const AnalysisNote& entry : m_structure[static_cast<std::size_t>(bar)].beats.at(static_cast<std::size_t>(beat)).entries) {
        if (entry.StartSplit != step)
            continue;
        if (keyOf(entry.EvIndex) == note.GetKey())
            return 1;
        for (const AnalysisChordNote& member : entry.members) {
            if (keyOf(member.EvIndex) == note.GetKey())
                return 1;
        }
    }
    return 0;
}

} // namespace midi
