#include "model/NotationStructure.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

namespace midi {

// A song's analysis holds one per note, rest and chord of every track.
static_assert(sizeof(void*) != 8 || sizeof(AnalysisNote) <= 48, "an analysis entry grew");
static_assert(sizeof(AnalysisChordNote) <= 20, "a chord member grew");

template <class Owner, class T>
void NotationStructure::EnsureRoom(Array<T>& items, std::size_t count, Array<Owner>& owners,
                                   AnalysisRange<T> Owner::*range) {
    if (count <= items.capacity())
        return;
    // Moves the elements by hand rather than letting the vector grow, so that the
    // views can be moved while the old array still stands.
    Array<T> moved(items.get_allocator());
    moved.reserve(std::max(count, 2 * items.capacity()));
    moved.insert(moved.end(), items.begin(), items.end());
    for (Owner& owner : owners) {
        AnalysisRange<T>& view = owner.*range;
        view.m_first = moved.data() + (view.m_first - items.data());
    }
    items.swap(moved);
}

void NotationStructure::clear() {
    m_measures.clear();
    m_beats.clear();
    m_entries.clear();
    m_members.clear();
}

void NotationStructure::Reset(std::shared_ptr<CHugePageArena> arena) {
    m_measures = Array<AnalysisMeasure>(ArenaAllocator<AnalysisMeasure>(arena));
    m_beats = Array<AnalysisBeat>(ArenaAllocator<AnalysisBeat>(arena));
    m_entries = Array<AnalysisNote>(ArenaAllocator<AnalysisNote>(arena));
    m_members = Array<AnalysisChordNote>(ArenaAllocator<AnalysisChordNote>(std::move(arena)));
}

namespace {

// The pages of an array's room past its items, when it lies in an arena.
template <class T>
void ReleaseArenaRoom(const std::vector<T, ArenaAllocator<T>>& items) {
    if (items.get_allocator().Arena() == nullptr || items.capacity() == items.size())
        return;
    char* const start = reinterpret_cast<char*>(const_cast<T*>(items.data()));
    ReleaseBlockPages(start + items.size() * sizeof(T), start + items.capacity() * sizeof(T));
}

} // namespace

void NotationStructure::ReleaseSpare() {
    ReleaseArenaRoom(m_measures);
    ReleaseArenaRoom(m_beats);
    ReleaseArenaRoom(m_entries);
    ReleaseArenaRoom(m_members);
    if (const std::shared_ptr<CHugePageArena> arena = m_entries.get_allocator().Arena(); arena != nullptr)
        arena->ReleaseSpare();
}

void NotationStructure::reserve(std::size_t measures, std::size_t beats, std::size_t entries,
                                std::size_t members) {
    m_measures.reserve(measures);
    EnsureRoom(m_beats, beats, m_measures, &AnalysisMeasure::beats);
    EnsureRoom(m_entries, entries, m_beats, &AnalysisBeat::entries);
    EnsureRoom(m_members, members, m_entries, &AnalysisNote::members);
}

AnalysisMeasure& NotationStructure::AddMeasure() {
    AnalysisMeasure& measure = m_measures.emplace_back();
    measure.beats.m_first = m_beats.data() + m_beats.size();
    return measure;
}

AnalysisBeat& NotationStructure::AddBeat() {
    EnsureRoom(m_beats, m_beats.size() + 1, m_measures, &AnalysisMeasure::beats);
    AnalysisBeat& beat = m_beats.emplace_back();
    beat.entries.m_first = m_entries.data() + m_entries.size();
    ++m_measures.back().beats.m_size;
    return beat;
}

AnalysisNote& NotationStructure::AddEntry(const AnalysisNote& entry) {
    EnsureRoom(m_entries, m_entries.size() + 1, m_beats, &AnalysisBeat::entries);
    AnalysisNote& added = m_entries.emplace_back(entry);
    added.members = {};
    added.members.m_first = m_members.data() + m_members.size();
    ++m_beats.back().entries.m_size;
    return added;
}

AnalysisChordNote& NotationStructure::AddMember(const AnalysisChordNote& member) {
    EnsureRoom(m_members, m_members.size() + 1, m_entries, &AnalysisNote::members);
    AnalysisChordNote& added = m_members.emplace_back(member);
    ++m_entries.back().members.m_size;
    return added;
}

void NotationStructure::AppendMembers(AnalysisNote& entry, std::span<const AnalysisChordNote> added) {
    if (added.empty())
        return;
    const bool atEnd = entry.members.end() == m_members.data() + m_members.size();
    EnsureRoom(m_members, m_members.size() + (atEnd ? 0 : entry.members.size()) + added.size(), m_entries,
               &AnalysisNote::members);
    if (!atEnd) {
        // The entry's members move to the end, where they can grow; their old
        // place stays unused until the structure is built anew.
        const std::size_t first = m_members.size();
        for (std::size_t i = 0; i < entry.members.size(); ++i)
            m_members.push_back(entry.members[i]);
        entry.members.m_first = m_members.data() + first;
    }
    m_members.insert(m_members.end(), added.begin(), added.end());
    entry.members.m_size += static_cast<std::uint32_t>(added.size());
}

void NotationStructure::CopyFrom(const NotationStructure& source) {
    clear();
    reserve(source.m_measures.size(), source.m_beats.size(), source.m_entries.size(), source.m_members.size());
    AppendMeasures(source, 0, source.size(), 0);
}

void NotationStructure::SpliceMeasures(std::size_t first, std::size_t replaced, const NotationStructure& window,
                                       int shift) {
    SpliceFrom(*this, first, replaced, window, shift);
}

void NotationStructure::SpliceFrom(const NotationStructure& source, std::size_t first, std::size_t replaced,
                                   const NotationStructure& window, int shift) {
    if (first + replaced > source.size())
        throw std::out_of_range("the spliced measures lie past the analysis");
    // Built anew front to back, as chord members moved by AppendMembers may
    // lie anywhere in their array, and taken over with its arrays.
    NotationStructure spliced;
    spliced.reserve(source.size() - replaced + window.size(), source.m_beats.size() + window.m_beats.size(),
                    source.m_entries.size() + window.m_entries.size(),
                    source.m_members.size() + window.m_members.size());
    spliced.AppendMeasures(source, 0, first, 0);
    spliced.AppendMeasures(window, 0, window.size(), 0);
    spliced.AppendMeasures(source, first + replaced, source.size(), shift);
    *this = std::move(spliced);
}

namespace {

// Where a run of measures keeps its beats, entries and chord members: the
// first of each, and how many follow it packed.
struct PackedRun {
    const AnalysisBeat* beats = nullptr;
    const AnalysisNote* entries = nullptr;
    const AnalysisChordNote* members = nullptr;
    std::size_t beatCount = 0;
    std::size_t entryCount = 0;
    std::size_t memberCount = 0;
};

// Takes the range into a slice of packed items that starts at `first` (the
// range's own start for the first range) and holds `count`: whether the range
// starts where the slice ends.
template <class T>
bool Follows(const T*& first, std::size_t& count, const AnalysisRange<T>& range) {
    if (first == nullptr)
        first = range.begin();
    if (range.begin() != first + count)
        return false;
    count += range.size();
    return true;
}

// The run's slices when each measure's, beat's and entry's items follow the
// previous one's in their array with nothing between (as a structure built
// front to back holds them); none when anything lies elsewhere.
std::optional<PackedRun> PackedRunOf(std::span<const AnalysisMeasure> measures) {
    PackedRun run;
    for (const AnalysisMeasure& measure : measures) {
        if (!Follows(run.beats, run.beatCount, measure.beats))
            return std::nullopt;
        for (const AnalysisBeat& beat : measure.beats) {
            if (!Follows(run.entries, run.entryCount, beat.entries))
                return std::nullopt;
            for (const AnalysisNote& entry : beat.entries) {
                if (!Follows(run.members, run.memberCount, entry.members))
                    return std::nullopt;
            }
        }
    }
    return run;
}

// The place in `to` of an item at `item` of a slice that starts at `from` and
// is copied to `to`.
template <class T>
T* Rebased(const T* item, const T* from, T* to) {
    return to + (item - from);
}

} // namespace

void NotationStructure::AppendMeasures(const NotationStructure& source, std::size_t first, std::size_t end,
                                       int shift) {
    const std::span<const AnalysisMeasure> measures(source.m_measures.data() + first, end - first);
    const std::optional<PackedRun> run = PackedRunOf(measures);
    if (!run.has_value()) {
        for (const AnalysisMeasure& measure : measures)
            AppendMeasure(measure, shift);
        return;
    }
    const auto moved = [shift](std::int32_t event) { return event >= 0 ? event + shift : event; };
    // Room first: the copies' views point into the arrays, which then stay put.
    m_measures.reserve(m_measures.size() + measures.size());
    EnsureRoom(m_beats, m_beats.size() + run->beatCount, m_measures, &AnalysisMeasure::beats);
    EnsureRoom(m_entries, m_entries.size() + run->entryCount, m_beats, &AnalysisBeat::entries);
    EnsureRoom(m_members, m_members.size() + run->memberCount, m_entries, &AnalysisNote::members);
    AnalysisBeat* const beats = m_beats.data() + m_beats.size();
    AnalysisNote* const entries = m_entries.data() + m_entries.size();
    AnalysisChordNote* const members = m_members.data() + m_members.size();
    for (const AnalysisMeasure& measure : measures) {
        AnalysisMeasure& added = m_measures.emplace_back(measure);
        added.beats.m_first = Rebased(measure.beats.begin(), run->beats, beats);
    }
    for (const AnalysisBeat& beat : std::span(run->beats, run->beatCount)) {
        AnalysisBeat& added = m_beats.emplace_back(beat);
        added.entries.m_first = Rebased(beat.entries.begin(), run->entries, entries);
    }
    for (const AnalysisNote& entry : std::span(run->entries, run->entryCount)) {
        AnalysisNote& added = m_entries.emplace_back(entry);
        added.members.m_first = Rebased(entry.members.begin(), run->members, members);
        added.EvIndex = moved(entry.EvIndex);
    }
    for (const AnalysisChordNote& member : std::span(run->members, run->memberCount))
        m_members.emplace_back(member).EvIndex = moved(member.EvIndex);
}

void NotationStructure::AppendMeasure(const AnalysisMeasure& measure, int shift) {
    const auto moved = [shift](std::int32_t event) { return event >= 0 ? event + shift : event; };
    AnalysisMeasure& added = AddMeasure();
    added.key = measure.key;
    added.TopExtent = measure.TopExtent;
    added.BottomExtent = measure.BottomExtent;
    for (const AnalysisBeat& beat : measure.beats) {
        AddBeat();
        for (const AnalysisNote& entry : beat.entries) {
            AddEntry(entry).EvIndex = moved(entry.EvIndex);
            for (const AnalysisChordNote& member : entry.members)
                AddMember(member).EvIndex = moved(member.EvIndex);
        }
    }
}

int FindChordNoteY(std::span<const AnalysisChordNote> members) {
    for (const AnalysisChordNote& member : members) {
        if (member.UpLayer == static_cast<int>(members.size()))
            return member.nY1hStf;
    }
    return -1;
}

} // namespace midi
