/*
 * Finds the triplets in a track's note-on events and keeps them as groups of three slots tied to a
 * bar and beat. Rebuild scans the events once, fills a working group through StartGroup and
 * AddNoteToSlot, then runs three passes over the finished groups for spacing, drawing and
 * neighbouring notes. Slot notes hold indices into the owner's event list, so after a change to
 * that list the groups must be rebuilt. m_buildingSlots holds the slot ticks of the group at hand,
 * while m_inputSlots serves ComputeSlotsAt and SnapToSlot.
 */
#include "model/TripletGroups.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/StaffPosition.h"
#include "model/TimeGrid.h"
#include "model/TrackSettling.h"

#include <algorithm>
#include <cstdlib>

// Three notes of a kind fill a half, one, two or four quarters. At 96 ticks per quarter the
// lengths are 16, 32, 64 and 128; fractions are cut off, so 100 gives 16, 33, 66 and 133.
std::array<int, 4> TripletLengthsFor(int ticksPerQuarter) {
    return {static_cast<int>(ticksPerQuarter / 6.0), static_cast<int>(ticksPerQuarter / 3.0),
            static_cast<int>(ticksPerQuarter / 1.5), static_cast<int>(ticksPerQuarter / 0.75)};
}

namespace {

constexpr int kNoKind = 4;

// How far a played triplet note may lie off its place, in ticks at 96 per
// quarter. A song of another resolution scales them, so that a player's notes
// are found alike at every resolution.
struct PlayedTolerances {
    // Notes within this many ticks of a triplet length count as triplet notes.
    int length = 2;
    // A note within less than this many ticks of a slot belongs to it.
    int slot = 7;
    // A note this far past the third slot or farther closes the group.
    int close = 5;
    // A note played this much early still opens a group on its beat.
    int early = 3;

    // Rounds to the nearest tick and keeps at least 1, since the slot test is a strict less-than
    // and 0 would match nothing. At 480 per quarter the slot tolerance is (7 * 480 + 48) / 96 =
    // 35.
    static PlayedTolerances At(int ticksPerQuarter) {
        constexpr int kReference = 96;
        const auto scaled = [ticksPerQuarter](int ticks) {
            return std::max(1, (ticks * ticksPerQuarter + kReference / 2) / kReference);
        };
        const PlayedTolerances reference;
        return {scaled(reference.length), scaled(reference.slot), scaled(reference.close), scaled(reference.early)};
    }
};

int TickOfBeat(const CMeasureInfo& grid, int measure, int beat) { return MeasureBeatStepToTick(grid, measure, beat, 0); }

} // namespace

// The owner must be set and belong to a song before the grid or the lengths are read; Rebuild
// alone tests for an owner.
CMusicScore& CTripletGroups::Song() const { return *m_owner->GetSong(); }

std::array<int, 4> CTripletGroups::Lengths() const { return Song().GetTripletLengths(); }

int CTripletGroups::Clear() {
    m_groups.clear();
    m_buildingSlots = {};
    return 1;
}

// The owner stays this object's own, so the copied event indices are read against its event list,
// which must hold the same events in the same order.
void CTripletGroups::CopyFrom(const CTripletGroups& other) {
    Clear();
    m_groups = other.m_groups;
}

// Anchors the group on the beat grid rather than on the note, and sets m_buildingSlots to its
// three slot ticks. The opening note may therefore lie on the second or third slot, with rests
// before it.
void CTripletGroups::StartGroup(TripletGroup& group, int kind, int tick) {
    const CMeasureInfo& grid = Song().GetMeasureInfo();
    const std::array<int, 4> lengths = Lengths();
    // Rebuild reuses the same object after dropping a group, so notes of the failed attempt have
    // to go first.
    for (auto& slot : group.slotNotes)
        slot.clear();
    group.firstHalf = 1;
    MeasurePos pos;
    TickToMeasurePos(grid, pos, tick, GridRounding::kNearest);
    const int beatStart = TickOfBeat(grid, pos.measure, pos.beat);
    int first = beatStart;
    // A quarter holds two sixteenth triplets. At 96 per quarter a tick 50 past the beat is beyond
    // 3 * 16 = 48, so the slots become 48, 64 and 80 past the beat.
    if (kind == 0 && tick - beatStart >= 3 * lengths[0]) {
        first = static_cast<int>(3.0 * lengths[0] + beatStart);
        group.firstHalf = 0;
    } else if (kind == 3) {
        // A half triplet starts at the head of the bar, whichever beat the note fell on.
        first = TickOfBeat(grid, pos.measure, 0);
    }
    const int length = lengths[static_cast<std::size_t>(kind)];
    m_buildingSlots = {first, first + length, first + 2 * length};
    // Bar and beat come from the final start, which for kind 3 may be an earlier beat than the one
    // found above.
    TickToMeasurePos(grid, pos, first + 1, GridRounding::kNearest);
    group.bar = pos.measure;
    group.beat = pos.beat;
    group.kind = kind;
}

// Keeps a slot's chord in ascending pitch, which SetSlotStems needs to take the front as lowest
// and the back as highest. The staff position stays 0 until ComputeDrawing fills it in.
void CTripletGroups::AddNoteToSlot(TripletGroup& group, int slot, int event, int pitch) const {
    std::vector<TripletSlotNote>& notes = group.slotNotes.at(static_cast<std::size_t>(slot));
    const midi::EventList& events = m_owner->GetEvents();
    int previous = -1;
    for (auto it = notes.begin(); it != notes.end(); ++it) {
        const int key = events.at(static_cast<std::size_t>(it->event)).AsChannelMessage()->GetData1();
        if (key < previous)
            break;
        // Adding 64 to a chord of 60 and 67 stops at 67 and inserts before it; an equal pitch goes
        // in front of the one already there.
        if (key >= pitch) {
            notes.insert(it, TripletSlotNote{0, 0, event});
            return;
        }
        previous = key;
    }
    notes.push_back({0, 0, event});
}

// One pass over events in ascending tick order, with at most one group open. A triplet-length note
// opens a group or joins a slot, a note well past the third slot closes and keeps the group, and a
// note of another length or kind, or off the slots, drops it. Notes before nextFree are skipped,
// so the rest of a dropped group's span does not open another.
void CTripletGroups::Rebuild(bool findGroups) {
    Clear();
    if (!findGroups || m_owner == nullptr)
        return;
    const std::array<int, 4> lengths = Lengths();
    // A fresh working group has kind 4, which has no length. Returning 0 lets an ordinary note
    // ahead of the first triplet leave nextFree at 0 instead of reading past the array.
    const auto lengthOf = [&lengths](int kind) { return kind >= 0 && kind < 4 ? lengths[static_cast<std::size_t>(kind)] : 0; };
    const PlayedTolerances tolerance = PlayedTolerances::At(Song().GetPPQ());
    TripletGroup working;
    bool open = false;
    int nextFree = 0;
    const midi::EventList& events = m_owner->GetEvents();
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        const midi::CNoteOnMessage* note = midi::NoteOnOf(events[static_cast<std::size_t>(i)]);
        if (note == nullptr || note->GetSymbol() != 0)
            continue;
        const int tick = events[static_cast<std::size_t>(i)].GetTick();
        int kind = -1;
        // At 96 per quarter, note lengths 30 to 34 count as kind 1.
        for (int k = 0; k < 4 && kind < 0; ++k) {
            if (std::abs(note->GetNoteLength() - lengths[static_cast<std::size_t>(k)]) <= tolerance.length)
                kind = k;
        }
        if (tick < nextFree)
            continue;
        // With slots at 0, 32 and 64 a note at 69 or later closes the group. That note is not used
        // up: it carries on below and may open the next group.
        if (open && tick >= m_buildingSlots[2] + tolerance.close) {
            m_groups.push_back(working);
            nextFree = m_buildingSlots[2] + lengthOf(working.kind);
            working = TripletGroup{};
            working.kind = 1;
            open = false;
        }
        if (kind < 0) {
            nextFree = m_buildingSlots[2] + lengthOf(working.kind);
            open = false;
            continue;
        }
        if (!open) {
            // Placing the note slightly later lets one played at 93 open a group on the beat at 96
            // instead of falling at the end of the beat before.
            StartGroup(working, kind, tick + tolerance.early);
            // Another note between the first slot and this one already occupies the span, so no
            // group opens and the whole span is skipped.
            if (m_owner->Events().HasNoteOnInRange(m_buildingSlots[0], tick) != 0) {
                nextFree = m_buildingSlots[2] + lengthOf(kind);
                continue;
            }
            nextFree = m_buildingSlots[0];
            open = true;
        }
        int slot = -1;
        // With slots at 0, 32 and 64 and a tolerance of 7, a note at 38 joins the second slot and
        // one at 39 joins none.
        for (int j = 0; j < 3 && slot < 0; ++j) {
            if (std::abs(m_buildingSlots[static_cast<std::size_t>(j)] - tick) < tolerance.slot)
                slot = j;
        }
        if (slot >= 0 && kind == working.kind) {
            AddNoteToSlot(working, slot, i, note->GetKey());
        } else {
            // The whole group is dropped, including the notes already placed in its slots.
            nextFree = m_buildingSlots[2] + lengthOf(working.kind);
            open = false;
        }
    }
    // The last group has no later note to close it.
    if (open)
        m_groups.push_back(working);
    // These passes wait for the end of the scan because SpaceTriplets overwrites m_buildingSlots.
    SpaceTriplets();
    ComputeDrawing();
    MarkEighthNeighbours();
}

void CTripletGroups::ComputeDrawing() {
    const int clef = midi::StaffClef(*m_owner);
    const midi::EventList& events = m_owner->GetEvents();
    for (TripletGroup& group : m_groups) {
        int filled = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            group.slotFilled[j] = group.slotNotes[j].empty() ? 0 : 1;
            filled += group.slotFilled[j];
            for (TripletSlotNote& note : group.slotNotes[j]) {
                note.staffPosition =
                    note.event < 0 ? 0
                                   : NoteStaffLine(clef, m_owner, midi::NoteOnOf(events.at(static_cast<std::size_t>(note.event))));
            }
        }
        // The stems depend on the bracket and separateStems flags, so the style is set first.
        SetDrawingStyle(group, filled);
        SetSlotStems(group, filled);
    }
}

void CTripletGroups::SetDrawingStyle(TripletGroup& group, int filled) {
    group.headKind = 0;
    group.beamCount = 0;
    group.bracket = 0;
    group.separateStems = 0;
    if (group.kind == 0 || group.kind == 1) {
        group.beamCount = static_cast<std::int8_t>(group.kind == 0 ? 2 : 1);
        // A bracket shows the triplet when an outer slot is a rest.
        group.bracket = group.slotFilled[0] == 0 || group.slotFilled[2] == 0 ? 1 : 0;
        // A single note has no partner to share a beam with.
        group.separateStems = filled == 1 ? 1 : 0;
    } else if (group.kind == 2 || group.kind == 3) {
        group.headKind = static_cast<std::int8_t>(group.kind == 3 ? 3 : 0);
        group.bracket = 1;
        group.separateStems = 1;
    }
}

// Picks stem directions from how far the notes reach above and below position 0, then works out
// where each stem ends. Beamed slots share one direction and one straight line; separate stems are
// settled slot by slot.
void CTripletGroups::SetSlotStems(TripletGroup& group, int filled) {
    // Slot notes run by ascending pitch: the first is the lowest, the last the highest.
    const auto highest = [&](std::size_t j) { return group.slotNotes[j].back().staffPosition; };
    const auto lowest = [&](std::size_t j) { return group.slotNotes[j].front().staffPosition; };
    std::array<int, 3> tops{};
    std::array<int, 3> bottoms{};
    for (std::size_t j = 0; j < 3; ++j) {
        if (group.slotFilled[j] != 0) {
            // Both are distances and stop at 0: a chord from -5 to 2 gives top 2 and bottom 5.
            tops[j] = std::max(highest(j), 0);
            bottoms[j] = std::max(-lowest(j), 0);
        }
    }
    if (group.separateStems == 0) {
        // The farther side decides for the whole beam: top 2 and bottom 5 turn the stems up, while
        // a tie leaves them down.
        const int top = *std::max_element(tops.begin(), tops.end());
        const int bottom = *std::max_element(bottoms.begin(), bottoms.end());
        group.stemsUp = bottom > top ? 1 : 0;
        group.slotStemsUp.fill(group.stemsUp);
    } else {
        int up = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            // An empty slot has 0 on both sides and so counts as stem down in the vote below.
            group.slotStemsUp[j] = bottoms[j] > tops[j] ? 1 : 0;
            up += group.slotStemsUp[j];
        }
        group.stemsUp = up >= 2 ? 1 : 0;
    }
    if (group.bracket == 0 && group.separateStems != 0)
        return;
    const float length = filled == 1 ? 7.0f : 6.0f;
    for (std::size_t j = 0; j < 3; ++j) {
        // A filled slot's stem reaches at least to position 0: with the top note at -8 and length
        // 6 the end would be -2 and is raised to 0.
        const bool up = group.slotStemsUp[j] != 0;
        if (group.slotFilled[j] == 0)
            group.slotStemEnds[j] = up ? length : -length;
        else
            group.slotStemEnds[j] = up ? std::max(0.0f, static_cast<float>(highest(j)) + length)
                                       : std::min(0.0f, static_cast<float>(lowest(j)) - length);
    }
    std::vector<std::size_t> filledSlots;
    for (std::size_t j = 0; j < 3; ++j) {
        if (group.slotFilled[j] != 0)
            filledSlots.push_back(j);
    }
    const auto stemSide = [&](std::size_t j) { return group.stemsUp != 0 ? highest(j) : lowest(j); };
    if (filled == 1) {
        group.slope = 0;
        // The vote above needs two raised slots, so a lone raised stem would count as down; its
        // own direction replaces the result.
        group.stemsUp = group.slotStemsUp[filledSlots.front()];
    } else if (filled == 2 || filled == 3) {
        group.slope = stemSide(filledSlots.back()) - stemSide(filledSlots.front());
    }
    if (group.separateStems != 0)
        return;
    // One beam: the ends again by the group's direction, then on a line.
    std::array<float, 3> ends{};
    // An empty slot keeps an end of 0 and still takes part in the extreme and the comparisons
    // below.
    for (std::size_t j = 0; j < 3; ++j) {
        if (group.slotFilled[j] != 0)
            ends[j] = group.stemsUp != 0 ? static_cast<float>(highest(j)) + length
                                         : static_cast<float>(lowest(j)) - length;
    }
    const float f = group.stemsUp != 0 ? *std::max_element(ends.begin(), ends.end())
                                       : *std::min_element(ends.begin(), ends.end());
    // Only the sign of the slope matters, and the beam leans by 1 in all. Notes at -4, -2 and 0
    // with stems up give ends 2, 4 and 6, so f is 6 and the beam runs 6, 6.5, 7.
    if (ends[1] == ends[0] || ends[1] == ends[2] || group.slope == 0)
        group.slotStemEnds = {f, f, f};
    else if (group.slope > 0)
        group.slotStemEnds = {f, f + 0.5f, f + 1.0f};
    else
        group.slotStemEnds = {f + 1.0f, f + 0.5f, f};
}

// Reverses the anchoring done in StartGroup, so a change to where a kind starts must be made in
// both.
int CTripletGroups::SpanStart(const TripletGroup& group) const {
    const CMeasureInfo& grid = Song().GetMeasureInfo();
    if (group.kind == 3)
        return TickOfBeat(grid, group.bar, 0);
    const int beatStart = TickOfBeat(grid, group.bar, group.beat);
    return group.kind == 0 && group.firstHalf == 0 ? beatStart + 3 * Lengths()[0] : beatStart;
}

// Sets the widths of the splits under each triplet, with split indices counted from the start of
// the bar. The early returns end the whole pass, so groups after that point are left as they were.
void CTripletGroups::SpaceTriplets() {
    CMeasureInfo& grid = Song().DerivedMeasureInfo();
    midi::NotationStructure& analysis = m_owner->GetNotationStructure();
    const std::array<int, 4> lengths = Lengths();
    for (const TripletGroup& group : m_groups) {
        const int spacing = grid.GetMinNoteSpacing() + (group.kind == 0 ? 10 : 0);
        MeasureStepInfo& record = grid.GetMeasure(group.bar);
        const int p = record.nSplitsPerBeat;
        const int first = p * group.beat;
        const int count = grid.GetSplitCount(group.bar);
        if (first > count)
            return;
        int spanStart = first;
        int spanEnd = first + p;
        int beats = 1;
        switch (group.kind) {
        case 0:
            if (group.firstHalf == 1 && first + 4 > count)
                return;
            // Half a beat is 4 splits here: with 8 splits per beat, a second-half group on beat 1
            // covers splits 12 to 15.
            spanStart = group.firstHalf == 1 ? first : first + 4;
            spanEnd = spanStart + 4;
            break;
        case 2:
            spanEnd = first + 2 * p;
            beats = 2;
            break;
        case 3:
            spanEnd = first + 4 * p;
            beats = 4;
            break;
        default:
            break;
        }
        midi::AnalysisMeasure& measure = analysis.at(static_cast<std::size_t>(group.bar));
        for (int b = group.beat; b < group.beat + beats; ++b) {
            if (b > group.beat && b >= static_cast<int>(measure.beats.size()))
                return;
            for (midi::AnalysisNote& entry : measure.beats.at(static_cast<std::size_t>(b)).entries)
                entry.reserved = spacing;
        }
        const int slot1 = SpanStart(group);
        const int length = lengths[static_cast<std::size_t>(group.kind)];
        m_buildingSlots = {slot1, slot1 + length, slot1 + 2 * length};
        std::array<int, 3> slotSplits{};
        for (std::size_t j = 0; j < 3; ++j) {
            MeasurePos pos;
            TickToMeasurePos(grid, pos, m_buildingSlots[j], GridRounding::kNearest);
            slotSplits[j] = pos.split + p * pos.beat;
            std::int32_t& width = record.splitWidths.at(static_cast<std::size_t>(slotSplits[j]));
            // A split that is already wider keeps its width.
            width = std::max(width, spacing);
        }
        // The slot widths are already in place, so a span running past the bar only leaves its
        // other splits unchanged.
        if (spanEnd > count)
            return;
        for (int split = spanStart; split < spanEnd; ++split) {
            if (std::find(slotSplits.begin(), slotSplits.end(), split) != slotSplits.end())
                continue;
            std::int32_t& width = record.splitWidths.at(static_cast<std::size_t>(split));
            // Splits without a slot are set to a fixed width, whatever they had before.
            width = 20;
            // With 8 splits per beat, the last split of a beat also carries the beat gap. A
            // quarter triplet gets it once in 16 splits, a half triplet not at all.
            const bool beatEnd = group.kind <= 1 ? split % p == 7 : (group.kind == 2 && split % 16 == 15);
            if (beatEnd)
                width = std::max(width, grid.GetBeatGap() + 20);
        }
    }
}

// Flags an entry of 4 splits that shares the group's beat. A second-half group looks at the beat's
// first entry, other groups at its last.
void CTripletGroups::MarkEighthNeighbours() {
    midi::NotationStructure& analysis = m_owner->GetNotationStructure();
    for (const TripletGroup& group : m_groups) {
        if (group.bar >= static_cast<int>(analysis.size()))
            return;
        auto& entries =
            analysis[static_cast<std::size_t>(group.bar)].beats.at(static_cast<std::size_t>(group.beat)).entries;
        if (entries.empty())
            continue;
        midi::AnalysisNote& entry = group.kind == 0 && group.firstHalf == 0 ? entries.front() : entries.back();
        if (entry.DurSplit == 4)
            entry.TripletAlone = 1;
    }
}

// The span's end is exclusive: an eighth triplet at tick 96 with length 32 holds ticks 96 to 191.
int CTripletGroups::FindAt(int tick) const {
    const CMeasureInfo& grid = Song().GetMeasureInfo();
    MeasurePos pos;
    TickToMeasurePos(grid, pos, tick, GridRounding::kNearest);
    const std::array<int, 4> lengths = Lengths();
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        const TripletGroup& group = m_groups[i];
        // Stopping here relies on the groups being in ascending bar order, as Rebuild appends
        // them.
        if (group.bar > pos.measure)
            break;
        if (group.bar != pos.measure)
            continue;
        int start = TickOfBeat(grid, pos.measure, group.beat);
        int span = 3 * lengths[static_cast<std::size_t>(group.kind)];
        if (group.kind == 0 && group.firstHalf == 0)
            start += 3 * lengths[0];
        if (tick >= start && tick < start + span)
            return static_cast<int>(i);
    }
    return -1;
}

// Inside an existing group the slots are that group's own, so its chords can grow, but only with
// the same kind. Elsewhere a new triplet must fit the bar and find its span free of notes.
// m_inputSlots changes only on success, so test the result before reading it.
int CTripletGroups::ComputeSlotsAt(int tick, int inputDuration) {
    const int kind = Song().UpdateTripletKind(inputDuration);
    if (kind >= kNoKind)
        return 0;
    const CMeasureInfo& grid = Song().GetMeasureInfo();
    const std::array<int, 4> lengths = Lengths();
    const int length = lengths[static_cast<std::size_t>(kind)];
    int start = 0;
    if (const int found = FindAt(tick); found >= 0) {
        const TripletGroup& group = m_groups[static_cast<std::size_t>(found)];
        if (group.kind != kind)
            return 0;
        start = TickOfBeat(grid, group.bar, group.beat) + (group.kind == 0 && group.firstHalf == 0 ? 3 * lengths[0] : 0);
    } else {
        MeasurePos pos;
        TickToMeasurePos(grid, pos, tick, GridRounding::kNearest);
        const int beatStart = TickOfBeat(grid, pos.measure, pos.beat);
        const int measureEnd = TickOfBeat(grid, pos.measure, 0) + grid.GetMeasureTicks(std::min(pos.measure, grid.GetMeasureCount() - 1));
        // In a 4/4 bar at 96 per quarter, a quarter triplet on the last beat would run from 288 to
        // 480, past the bar's end at 384, and is refused.
        if (measureEnd < beatStart + 3 * length)
            return 0;
        start = beatStart;
        if (kind == 0 && tick - beatStart >= 3 * lengths[0])
            start += 3 * lengths[0];
        if (m_owner->Events().HasNoteOnInRange(start, start + 3 * length) != 0)
            return 0;
    }
    m_inputSlots = {start, start + length, start + 2 * length};
    return 1;
}

// The tick must lie less than half a slot length from the nearest slot. With slots 0, 32 and 64,
// tick 20 is 12 from the second slot and gives 32; tick 16 is exactly half way and gives -1, as
// does 85.
int CTripletGroups::SnapToSlot(int tick, int inputDuration) {
    if (ComputeSlotsAt(tick, inputDuration) == 0)
        return -1;
    const int d1 = std::abs(tick - m_inputSlots[0]);
    const int d2 = std::abs(tick - m_inputSlots[1]);
    const int d3 = std::abs(tick - m_inputSlots[2]);
    int chosen = 0;
    if (d3 < d1 && d3 < d2)
        chosen = 2;
    else if (d2 < d1)
        chosen = 1;
    const int nearest = std::min({d1, d2, d3});
    return (m_inputSlots[1] - m_inputSlots[0]) / 2.0 > nearest ? m_inputSlots[static_cast<std::size_t>(chosen)] : -1;
}

int CTripletGroups::MarkGrid(int bar, int count, std::vector<std::array<int, 2>>& cells, int unit) const {
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        const TripletGroup& group = m_groups[i];
        if (group.bar > bar)
            break;
        if (group.bar != bar)
            continue;
        const int c = group.beat;
        int block = 1;
        // The block is the number of cells the triplet spans: a half triplet covers 4 cells at
        // unit 4, 8 at unit 8 and 2 << 3 = 16 at unit 16.
        switch (unit) {
        case 2:
        case 4: block = group.kind == 2 ? 2 : group.kind == 3 ? 4 : 1; break;
        case 8: block = group.kind == 0 ? 1 : group.kind == 1 ? 2 : group.kind == 2 ? 4 : 8; break;
        case 16: block = 2 << group.kind; break;
        default: continue;
        }
        // Two sixteenth triplets can share one cell, so the second half of the beat has its own
        // entry.
        if (block == 1) {
            const bool second = group.kind == 0 && group.firstHalf == 0;
            cells.at(static_cast<std::size_t>(c))[second ? 1 : 0] = static_cast<int>(i);
            continue;
        }
        // A triplet that would run past the last cell is not marked at all.
        if (c + block - 1 >= count)
            continue;
        for (int cell = c; cell < c + block; ++cell)
            cells.at(static_cast<std::size_t>(cell))[0] = static_cast<int>(i);
    }
    return 1;
}

bool IsOnTripletGrid(const CMeasureInfo& grid, int tick, TripletGridSpec spec) {
    MeasurePos pos;
    TickToMeasurePos(grid, pos, tick, GridRounding::kNearest);
    const int offset = std::abs(tick - TickOfBeat(grid, pos.measure, pos.beat));
    const int e = spec.length;
    switch (spec.mode) {
    case 1:
        // The check on e comes first to keep a zero length out of the division. With length 16 the
        // offsets 0, 16, 32, 48, 64 and 80 pass.
        return e > 0 && offset % e == 0 && offset / e <= 5;
    case 2:
        return offset == 0 || offset == e || offset == 2 * e;
    case 3:
        // The third slot falls in the next beat: with length 64 and 96 per quarter, 2 * 64 - 96 =
        // 32 ticks into it.
        return offset == 0 || offset == e || offset + grid.TicksPerQuarter() == 2 * e;
    default:
        return false;
    }
}
