#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CMusicScore;
class CMeasureInfo;

namespace midi {
class CMidiTrack;
}

// The lengths in ticks of one note of a sixteenth, eighth, quarter and half
// triplet (kinds 0..3) at a ticks per quarter.
std::array<int, 4> TripletLengthsFor(int ticksPerQuarter);

// One note of a triplet slot.
struct TripletSlotNote {
    std::int32_t staffPosition = 0;
    std::int32_t reserved = 0;
    std::int32_t event = -1;
};

// Three slotNotes of a triplet, anchored on the beat grid, with the notes of each
// slot as a chord.
struct TripletGroup {
    std::int32_t kind = 4;
    std::int32_t bar = -1;
    std::int32_t beat = -1;
    std::int32_t firstHalf = 1;
    std::array<std::int32_t, 3> slotFilled{};
    std::int8_t headKind = 0;
    std::int8_t beamCount = 0;
    std::int32_t bracket = 0;
    std::int32_t separateStems = 0;
    std::int32_t stemsUp = 0;
    std::array<std::int32_t, 3> slotStemsUp{};
    std::array<float, 3> slotStemEnds{};
    std::array<std::int32_t, 3> values{};
    std::int32_t slope = 0;
    std::array<std::vector<TripletSlotNote>, 3> slotNotes;
};

// A track's triplets, found again from note lengths: runs of notes of a triplet
// length, grouped in threes on the beat grid, at the lengths of the track's song.
class CTripletGroups {
public:
    void SetOwner(midi::CMidiTrack* track) { m_owner = track; }
    int Clear();
    void CopyFrom(const CTripletGroups& other);

    // Finds the groups again; none are looked for unless asked (while triplet
    // input is on).
    void Rebuild(bool findGroups);
    // The group whose span holds the tick; -1 when none.
    int FindAt(int tick) const;
    // The input slots for a note of the note-input duration index (0..6) entered
    // at the tick; 1 when there are any.
    int ComputeSlotsAt(int tick, int inputDuration);
    // The input slot nearest the tick, or -1.
    int SnapToSlot(int tick, int inputDuration);
    // Marks the cells that the groups of the bar cover: {first, second} group
    // index per cell, -1 when none.
    int MarkGrid(int bar, int count, std::vector<std::array<int, 2>>& cells, int unit) const;

    const std::vector<TripletGroup>& GetGroups() const { return m_groups; }
    const std::array<int, 3>& GetInputSlots() const { return m_inputSlots; }

private:
    CMusicScore& Song() const;
    std::array<int, 4> Lengths() const;
    void StartGroup(TripletGroup& group, int kind, int tick);
    void AddNoteToSlot(TripletGroup& group, int slot, int event, int pitch) const;
    void SpaceTriplets();
    // Staff positions of the slot notes, then how the group is drawn: head and
    // beams, bracket, stem directions and ends, and the slope.
    void ComputeDrawing();
    static void SetDrawingStyle(TripletGroup& group, int filled);
    static void SetSlotStems(TripletGroup& group, int filled);
    void MarkEighthNeighbours();
    // Start tick of the group's span (its first slot).
    int SpanStart(const TripletGroup& group) const;

    std::vector<TripletGroup> m_groups;
    std::array<int, 3> m_buildingSlots{};
    std::array<int, 3> m_inputSlots{};
    midi::CMidiTrack* m_owner = nullptr;
};

// Whether a tick lies on a triplet position of its beat: mode 1 any multiple of
// the length up to 5, mode 2 up to 2, mode 3 the first two or the one a quarter
// before the second.
struct TripletGridSpec {
    int mode = 0;
    int length = 0;
};
bool IsOnTripletGrid(const CMeasureInfo& grid, int tick, TripletGridSpec spec);
