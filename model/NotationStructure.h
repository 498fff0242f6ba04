#pragma once

#include "model/HugePageArena.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

// The notation structure of a track, which the beat analysis builds and the row
// painters and the bar widths read: per measure and beat, the entries (rests,
// single notes and chords) with start and length in 32nd steps (splits), the
// upper chord notes, duration codes and staff layout.
namespace midi {

// A view of consecutive elements that the notation structure holds: it reads
// like the vector it stands for. A const view gives const elements.
template <class T>
class AnalysisRange {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<T*>;
    using const_reverse_iterator = std::reverse_iterator<const T*>;

    AnalysisRange() = default;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    T* begin() { return m_first; }
    T* end() { return m_first + m_size; }
    const T* begin() const { return m_first; }
    const T* end() const { return m_first + m_size; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    T& operator[](std::size_t i) { return m_first[i]; }
    const T& operator[](std::size_t i) const { return m_first[i]; }
    T& at(std::size_t i) { return m_first[Checked(i)]; }
    const T& at(std::size_t i) const { return m_first[Checked(i)]; }
    T& front() { return m_first[0]; }
    const T& front() const { return m_first[0]; }
    T& back() { return m_first[m_size - 1]; }
    const T& back() const { return m_first[m_size - 1]; }

    // Leaves the last element out of the view; the structure keeps it unseen.
    void pop_back() { --m_size; }

    operator std::span<const T>() const { return {m_first, m_size}; }

private:
    friend class NotationStructure;

    std::size_t Checked(std::size_t i) const {
        if (i >= m_size)
            throw std::out_of_range("past the analysed elements");
        return i;
    }

    T* m_first = nullptr;
    std::uint32_t m_size = 0;
};

// One upper note of a chord.
struct AnalysisChordNote {
    // The note's rank in its chord: 1 and up from the lowest, whose entry
    // holds the chord (rank 0). The painters place and dot a note by it.
    std::int32_t UpLayer = 0;
    std::int32_t DurSplit = 0;
    std::int32_t EvIndex = -1;
    std::int8_t DurX = 0;
    std::int8_t DrawCode = 0;
    std::int8_t Lines = 0;
    std::int8_t DotShift = 0;
    std::int16_t nY1hStf = 0;
    // Flag: 0 or 1.
    std::int8_t bTwoStf = 0;
};

// One rest, single note or chord. A song has one per note, rest and chord of
// every track: the word fields come first and the byte fields last, so that
// nothing is padded. The first word fills the room the members' view leaves
// after its pointer and count.
struct AnalysisNote {
    [[no_unique_address]] AnalysisRange<AnalysisChordNote> members;
    std::int32_t StartSplit = 0;
    // -1 marks a hidden tie piece whose length was merged into an earlier piece.
    std::int32_t DurSplit = 8;
    // The note-on of the chord's lowest note; -1 for a rest.
    std::int32_t EvIndex = -1;
    // An entry's own minimum width; -1 for none.
    std::int32_t reserved = -1;
    std::int32_t X = 0;
    float StemEnd = 0.0f;
    // The staff position in half lines.
    std::int16_t nY1hStf = 0;
    std::int8_t bTwoStf = 0;
    std::int8_t DurX = 0;
    std::int8_t Lines = 0;
    std::int8_t DrawCode = 0;
    std::int8_t DrawLines = 0;
    std::int8_t DotShift = 0;
    // Flags: 0 or 1.
    std::int8_t StemUp = 1;
    std::int8_t BeamAlone = 1;
    std::int8_t TripletAlone = 0;

    bool IsRest() const { return EvIndex == -1; }
};

// The staff y of the chord's top note: the member whose layer is the chord's
// size; -1 when none is.
int FindChordNoteY(std::span<const AnalysisChordNote> members);

struct AnalysisBeat {
    AnalysisRange<AnalysisNote> entries;
};

struct AnalysisMeasure {
    AnalysisRange<AnalysisBeat> beats;
    std::int32_t key = 0;
    float TopExtent = 4.0f;
    float BottomExtent = -4.0f;
};

// The measures of a track's analysis. Beats, entries and chord members each lie
// in one array of the track rather than in a vector per measure, beat and chord:
// a track's analysis is a few allocations, not one per beat and chord. It is
// built front to back (AddMeasure, AddBeat, AddEntry, AddMember each extend the
// last element); the views stay valid until the next change of the structure.
class NotationStructure {
public:
    NotationStructure() = default;
    // The views point into the arrays: a copy would share them.
    NotationStructure(const NotationStructure&) = delete;
    NotationStructure& operator=(const NotationStructure&) = delete;
    NotationStructure(NotationStructure&&) = default;
    NotationStructure& operator=(NotationStructure&&) = default;

    std::size_t size() const { return m_measures.size(); }
    bool empty() const { return m_measures.empty(); }
    AnalysisMeasure* begin() { return m_measures.data(); }
    AnalysisMeasure* end() { return m_measures.data() + m_measures.size(); }
    const AnalysisMeasure* begin() const { return m_measures.data(); }
    const AnalysisMeasure* end() const { return m_measures.data() + m_measures.size(); }
    AnalysisMeasure& operator[](std::size_t m) { return m_measures[m]; }
    const AnalysisMeasure& operator[](std::size_t m) const { return m_measures[m]; }
    AnalysisMeasure& at(std::size_t m) { return m_measures.at(m); }
    const AnalysisMeasure& at(std::size_t m) const { return m_measures.at(m); }
    AnalysisMeasure& front() { return m_measures.front(); }
    const AnalysisMeasure& front() const { return m_measures.front(); }
    AnalysisMeasure& back() { return m_measures.back(); }
    const AnalysisMeasure& back() const { return m_measures.back(); }

    void clear();
    // Empties the structure and takes its arrays from the arena from now on (from
    // the heap without one).
    void Reset(std::shared_ptr<CHugePageArena> arena);
    // The pages of its arrays' room past their items, and those of the arena it
    // was built in that no structure has reached, go back to the system (see
    // CHugePageArena::ReleaseSpare); nothing without an arena.
    void ReleaseSpare();
    // Room for a structure of these sizes, so that building it moves nothing.
    void reserve(std::size_t measures, std::size_t beats, std::size_t entries, std::size_t members);

    AnalysisMeasure& AddMeasure();
    // A beat at the end of the last measure.
    AnalysisBeat& AddBeat();
    // The entry, without chord members, at the end of the last beat.
    AnalysisNote& AddEntry(const AnalysisNote& entry);
    // A chord member at the end of the last entry.
    AnalysisChordNote& AddMember(const AnalysisChordNote& member);
    // Chord members at the end of an entry of this structure, wherever it lies;
    // `added` must not lie in this structure.
    void AppendMembers(AnalysisNote& entry, std::span<const AnalysisChordNote> added);

    // The source's measures in the room this structure has.
    void CopyFrom(const NotationStructure& source);
    // The `replaced` measures from `first` on become the window's measures; the
    // event indices of the measures after them move by `shift`, the events an
    // edit among the window's notes put in (or, below 0, took out). The arrays
    // are the heap's from then on.
    void SpliceMeasures(std::size_t first, std::size_t replaced, const NotationStructure& window, int shift);
    // The same, made from the source's measures (which may be this one's).
    void SpliceFrom(const NotationStructure& source, std::size_t first, std::size_t replaced,
                    const NotationStructure& window, int shift);

private:
    template <class T>
    using Array = std::vector<T, ArenaAllocator<T>>;

    // A copy of the measure at the end, its event indices moved by `shift`.
    void AppendMeasure(const AnalysisMeasure& measure, int shift);
    // Copies of the source's measures from `first` up to `end` at the end, the
    // same way; a run whose beats, entries and members lie packed in the
    // source's arrays is copied slice by slice.
    void AppendMeasures(const NotationStructure& source, std::size_t first, std::size_t end, int shift);

    template <class Owner, class T>
    static void EnsureRoom(Array<T>& items, std::size_t count, Array<Owner>& owners, AnalysisRange<T> Owner::*range);

    Array<AnalysisMeasure> m_measures;
    Array<AnalysisBeat> m_beats;
    Array<AnalysisNote> m_entries;
    Array<AnalysisChordNote> m_members;
};

} // namespace midi
