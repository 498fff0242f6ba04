/*
 * Holds a track's beat analysis, takes it over from another track by copy or by sharing, and
 * answers questions about its bars. Readers see either the track's own structure or a shared one;
 * a request for a changeable structure, a splice or Clear ends the sharing. The chord reach of the
 * bars is worked out on demand for one spacing, and running maxima over the bars are built from
 * it, so that later layouts only look values up. These caches are filled by const queries and have
 * to be dropped through ForgetReach when the notes' notation changes.
 */
#include "model/TrackAnalysis.h"

#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace midi {

CTrackAnalysis::CTrackAnalysis(CMidiTrack& track) : m_track(track) { m_tripletGroups.SetOwner(&track); }

void CTrackAnalysis::CopyFrom(const CTrackAnalysis& source) { ShareFrom(source, nullptr); }

void CTrackAnalysis::ShareFrom(const CTrackAnalysis& source, std::shared_ptr<const void> owner) {
    m_tripletGroups.CopyFrom(source.m_tripletGroups);
    // Clear ends an earlier share and sets the event count to -1, so the return below leaves this
    // track without an analysis rather than with its former one.
    Clear();
    if (source.m_inherited || source.m_analysedEvents < 0)
        return;
    if (owner != nullptr) {
        m_shared = &source.GetStructure();
        m_sharedOwner = std::move(owner);
    } else {
        m_structure.CopyFrom(source.GetStructure());
    }
    m_maxChordSize = source.m_maxChordSize;
    m_analysedEvents = source.m_analysedEvents;
    // Stops a further copy from this track at the check above until SetAnalysedEventCount records
    // an analysis of its own.
    m_inherited = true;
    // Made from the same notes.
    m_reachSpacing = source.m_reachSpacing;
    m_barReach = source.m_barReach;
    m_staleFirst = source.m_staleFirst;
    m_staleEnd = source.m_staleEnd;
    m_reachBefore = source.m_reachBefore;
    m_staffBefore = source.m_staffBefore;
}

NotationStructure& CTrackAnalysis::GetStructure() {
    if (m_shared != nullptr) {
        // The copy comes before Unshare, which may release the last owner of the structure being
        // read.
        m_structure.CopyFrom(*m_shared);
        Unshare();
    }
    return m_structure;
}

void CTrackAnalysis::SpliceMeasures(std::size_t first, std::size_t replaced, const NotationStructure& window,
                                    int shift) {
    // The const overload is asked for on purpose: the other one would copy the whole shared
    // structure just before it is spliced.
    const NotationStructure& source = std::as_const(*this).GetStructure();
    // Taken before the splice, because source may be m_structure itself, whose size can then
    // change.
    const std::size_t bars = source.size();
    m_structure.SpliceFrom(source, first, replaced, window, shift);
    Unshare();
    m_reachBefore.clear();
    m_staffBefore.clear();
    // Kept values can be carried over only if they match the old bar count and the replaced bars
    // lie inside it; otherwise the next request computes all bars.
    if (!m_reachSpacing.has_value() || m_barReach.size() != bars || first + replaced > bars) {
        ForgetReach();
        return;
    }
    // The bars after the window keep their notes, only moved.
    const std::size_t added = window.size();
    const auto at = m_barReach.begin() + static_cast<std::ptrdiff_t>(first);
    m_barReach.erase(at, at + static_cast<std::ptrdiff_t>(replaced));
    // The erase has invalidated the iterator, so the position is found again from begin.
    m_barReach.insert(m_barReach.begin() + static_cast<std::ptrdiff_t>(first), added, BarChordReach{});
    const std::size_t end = first + added;
    if (m_staleFirst < m_staleEnd) {
        // Stale bars after the window moved with it; a wider range is only slower.
        m_staleFirst = std::min(m_staleFirst, first);
        // With bars 10 and 11 stale (10 up to 12), replacing 2 bars at 4 by 5 moves them to 13 and
        // 14; the range becomes 4 up to 15. When bars are removed the end is left where it was,
        // and GetBarChordReach caps it to the table.
        m_staleEnd = std::max(m_staleEnd + (added > replaced ? added - replaced : 0), end);
    } else {
        m_staleFirst = first;
        m_staleEnd = end;
    }
}

void CTrackAnalysis::ForgetReach() const {
    // m_barReach may keep its old values: without a spacing, the next request finds no match and
    // fills the table anew.
    m_reachSpacing.reset();
    m_staleFirst = m_staleEnd = 0;
    m_reachBefore.clear();
    m_staffBefore.clear();
}

const std::vector<CTrackAnalysis::BarChordReach>& CTrackAnalysis::GetBarChordReach(
    const CChordLayerSpacing& spacing) const {
    std::size_t first = m_staleFirst;
    std::size_t end = std::min(m_staleEnd, GetStructure().size());
    // Another spacing or bar count voids the whole table, not just the stale range.
    if (m_reachSpacing != spacing || m_barReach.size() != GetStructure().size()) {
        m_barReach.assign(GetStructure().size(), {});
        first = 0;
        end = GetStructure().size();
        m_reachBefore.clear();
    }
    ChordLayerNotes layers;
    for (std::size_t bar = first; bar < end; ++bar) {
        BarChordReach& kept = m_barReach[bar];
        // Starting from the lowest float lets the first entry's reach win whatever its sign.
        kept = {std::numeric_limits<float>::lowest(), 0};
        for (const AnalysisBeat& beat : GetStructure()[bar].beats) {
            for (const AnalysisNote& entry : beat.entries) {
                FillChordLayers(m_track, entry, layers);
                kept.reach = std::max(kept.reach, spacing.Reach(layers));
                kept.layers = std::max(kept.layers, layers.size());
            }
        }
    }
    m_reachSpacing = spacing;
    m_staleFirst = m_staleEnd = 0;
    return m_barReach;
}

CTrackAnalysis::BarChordReach CTrackAnalysis::GetChordReachBefore(std::size_t end,
                                                                  const CChordLayerSpacing& spacing) const {
    const std::vector<BarChordReach>& bars = GetBarChordReach(spacing);
    end = std::min(end, bars.size());
    if (end == 0)
        return {std::numeric_limits<float>::lowest(), 0};
    if (m_reachBefore.size() != bars.size()) {
        m_reachBefore.resize(bars.size());
        BarChordReach most{std::numeric_limits<float>::lowest(), 0};
        // Bars with reaches 3, 7 and 5 give 3, 7 and 7, so an end of 2 reads entry 1 and gets 7.
        for (std::size_t bar = 0; bar < bars.size(); ++bar) {
            most.reach = std::max(most.reach, bars[bar].reach);
            most.layers = std::max(most.layers, bars[bar].layers);
            m_reachBefore[bar] = most;
        }
    }
    return m_reachBefore[end - 1];
}

CTrackAnalysis::StaffExtent CTrackAnalysis::GetStaffExtentBefore(std::size_t end) const {
    const NotationStructure& structure = GetStructure();
    end = std::min(end, structure.size());
    if (end == 0)
        return {};
    // Only the size is compared, so a change that keeps the number of bars has to go through
    // ForgetReach or a splice to be seen here.
    if (m_staffBefore.size() != structure.size()) {
        m_staffBefore.resize(structure.size());
        StaffExtent most;
        for (std::size_t bar = 0; bar < structure.size(); ++bar) {
            most.top = std::max(most.top, structure[bar].TopExtent);
            most.bottom = std::min(most.bottom, structure[bar].BottomExtent);
            m_staffBefore[bar] = most;
        }
    }
    return m_staffBefore[end - 1];
}

void CTrackAnalysis::RebuildTripletGroups() {
    m_tripletGroups.SetOwner(&m_track);
    m_tripletGroups.Rebuild(m_track.Options().findTriplets);
}

int CTrackAnalysis::IsBarEmpty(int bar) const {
    if (bar < 0 || bar >= static_cast<int>(GetStructure().size()))
        return 0;
    for (const AnalysisBeat& beat : GetStructure()[static_cast<std::size_t>(bar)].beats) {
        for (const AnalysisNote& entry : beat.entries) {
            // Entries with a negative index have no event behind them, so a bar holding only those
            // counts as empty.
            if (entry.EvIndex >= 0)
                return 0;
        }
    }
    return 1;
}

int CTrackAnalysis::AreBarsEmpty(int firstBar, int lastBar) const {
    const int lastInTable = static_cast<int>(GetStructure().size()) - 1;
    firstBar = std::min(firstBar, lastInTable);
    lastBar = std::min(lastBar, lastInTable);
    // In a table of 8 bars, 9 to 12 clamps to 7 and 7 and gives 0, while 6 to 20 goes on to check
    // bars 6 and 7.
    if (firstBar == lastBar || lastBar <= 0)
        return 0;
    for (int bar = std::max(firstBar, 0); bar <= lastBar; ++bar) {
        if (IsBarEmpty(bar) == 0)
            return 0;
    }
    return 1;
}

int CTrackAnalysis::BeatHasPitch(int bar, int beat, int step, const CNoteOnMessage& note) const {
    if (bar < 0 || bar >= static_cast<int>(GetStructure().size()))
        return 0;
    const EventList& events = m_track.Events().List();
    const auto keyOf = [&events](int event) {
        // The -1 for an entry without an event lies below the MIDI keys 0 to 127, so it matches no
        // real note.
        return event < 0 ? -1 : events.at(static_cast<std::size_t>(event)).AsChannelMessage()->GetData1();
    };
    // A bar outside the table gives 0 above, but the beat must exist in its bar: at throws
    // otherwise.
    for (const AnalysisNote& entry : GetStructure()[static_cast<std::size_t>(bar)].beats.at(static_cast<std::size_t>(beat)).entries) {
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
