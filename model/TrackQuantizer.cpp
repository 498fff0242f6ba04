#include "model/TrackQuantizer.h"

#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/SelectionMarks.h"
#include "model/TimeGrid.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <stdexcept>

namespace {

constexpr int kStepsPerBeat = 8;

// The switches in the order QuantizeSwitches keeps them.
enum Switch : int {
    kQuarterOnBeat = 0,
    kQuarterOffBeat = 1,
    kEighthOnGrid = 2,
    kEighthOffGrid = 3,
    kThirtySecondToSixteenth = 4,
    kShorterToThirtySecond = 5
};

bool IsOn(const QuantizeSwitches& switches, Switch which) { return switches[static_cast<std::size_t>(which)] == 1; }

const midi::CNoteOnMessage& NoteAt(const midi::CMidiTrack& track, int index) {
    if (index < 0 || index >= track.GetEventCount())
        throw std::invalid_argument("the quantisation list names no event of the track");
    const midi::CNoteOnMessage* note = midi::NoteOnOf(track.GetEvents()[static_cast<std::size_t>(index)]);
    if (note == nullptr)
        throw std::invalid_argument("the quantisation list names an event that is no note on");
    return *note;
}

// Where a record goes and how long it becomes; the place stays unless a rule moves it.
class CPlan {
public:
    CPlan(QuantizeRecord& record, int beatsInMeasure) : m_record(record), m_beats(beatsInMeasure) {}

    CPlan& Length(int length) {
        m_record.changed = 1;
        m_record.newLength = length;
        return *this;
    }
    // Steps 1, 3 and 5 move back onto the grid points 0 and 4.
    void ToGridPoint() {
        if (m_record.step == 1)
            m_record.newStep = 0;
        else if (m_record.step == 3 || m_record.step == 5)
            m_record.newStep = 4;
    }
    void ToNextBeat() {
        m_record.newStep = 0;
        if (m_record.beat + 1 < m_beats) {
            m_record.newBeat = m_record.beat + 1;
        } else {
            m_record.newMeasure = m_record.measure + 1;
            m_record.newBeat = 0;
        }
    }

private:
    QuantizeRecord& m_record;
    int m_beats;
};

bool IsOneOf(int value, std::initializer_list<int> values) {
    for (const int candidate : values) {
        if (value == candidate)
            return true;
    }
    return false;
}

void KeepAsItIs(QuantizeRecord& record) {
    record.changed = 0;
    record.newLength = record.length;
    record.newMeasure = record.measure;
    record.newBeat = record.beat;
    record.newStep = record.step;
}

// The first rule that matches decides; a rule whose switch is off is passed over.
void PlanRecord(QuantizeRecord& record, int beats, bool shorterThanStep, const QuantizeSwitches& switches) {
    KeepAsItIs(record);
    CPlan plan(record, beats);
    const int wholeQuarters = record.length / kStepsPerBeat;
    const int rest = record.length % kStepsPerBeat;
    const int step = record.step;
    const int quarterLength = rest == 7 ? kStepsPerBeat * (wholeQuarters + 1) : kStepsPerBeat * wholeQuarters;
    const bool nearQuarterOnBeat = rest == 7 || (rest == 1 && wholeQuarters > 0);
    const bool nearQuarterOffBeat = rest == 7 || ((rest == 0 || rest == 1) && wholeQuarters > 0);
    const int eighthLength = kStepsPerBeat * wholeQuarters + 4;

    if (IsOn(switches, kThirtySecondToSixteenth) && wholeQuarters == 0 && (rest == 1 || rest == 2)) {
        plan.Length(2);
        if (step == 7)
            plan.ToNextBeat();
        else
            plan.ToGridPoint();
    } else if (IsOn(switches, kQuarterOnBeat) && nearQuarterOnBeat && (step == 0 || step == 4)) {
        plan.Length(quarterLength);
    } else if (IsOn(switches, kQuarterOffBeat) && nearQuarterOffBeat && IsOneOf(step, {1, 3, 5})) {
        plan.Length(quarterLength).ToGridPoint();
    } else if (IsOn(switches, kQuarterOffBeat) && nearQuarterOffBeat && (step == 6 || step == 7)) {
        plan.Length(quarterLength).ToNextBeat();
    } else if (IsOn(switches, kEighthOnGrid) && (rest == 3 || rest == 5) && (step == 0 || step == 4)) {
        plan.Length(eighthLength);
    } else if (IsOn(switches, kEighthOnGrid) && rest == 5 && step == 2) {
        plan.Length(kStepsPerBeat * wholeQuarters + 6);
    } else if (IsOn(switches, kEighthOffGrid) && IsOneOf(rest, {3, 4, 5}) && IsOneOf(step, {1, 3, 5})) {
        plan.Length(eighthLength).ToGridPoint();
    } else if (IsOn(switches, kEighthOffGrid) && IsOneOf(rest, {3, 4, 5}) && step == 7) {
        plan.Length(eighthLength).ToNextBeat();
    } else if (IsOn(switches, kShorterToThirtySecond) && shorterThanStep) {
        // Only a note shorter than one step: notes up to a quarter keep their length.
        plan.Length(1);
    }
}

float StepTicks(const CMeasureInfo& grid) { return static_cast<float>(grid.TicksPerQuarter()) / 8.0f; }

// The tick of a planned place; the beat after the grid's last one is the grid's end.
int PlannedTick(const CMeasureInfo& grid, const QuantizeRecord& record) {
    const int last = grid.GetMeasureCount() - 1;
    if (record.newMeasure > last) {
        const MeasureStepInfo& measure = grid.GetMeasure(last);
        return measure.nTicks + grid.GetMeasureTicks(last);
    }
    return MeasureBeatStepToTick(grid, record.newMeasure, record.newBeat, record.newStep);
}

// Where an event goes in the rewritten list: by tick; at one tick the new note
// offs come first, then the events kept, then the new note ons (and the offs of
// notes without length), each group in its own order. This is the order that
// deleting each note and inserting its copy, from the last note back, gives:
// a note on goes after the events of its tick, a note off before them.
struct Placement {
    int tick;
    int group;
    int order;
    midi::CMidiEvent* event;

    bool operator<(const Placement& other) const {
        return std::tie(tick, group, order) < std::tie(other.tick, other.group, other.order);
    }
};

enum Group : int { kNewOffs = 0, kKept = 1, kNewOns = 2 };

// The note's copy at its new place and its note off, made before the track is touched.
struct Rewrite {
    int noteOn;   // index in the edit list
    int noteOff;  // -1 when the note has none
    midi::CMidiEvent on;
    midi::CMidiEvent off;
    bool selected; // the note it replaces was selected
};

} // namespace

int CollectQuantizeNotes(const midi::CMidiTrack& track, const CMeasureInfo& grid, std::vector<QuantizeRecord>& list) {
    list.clear();
    const float step = StepTicks(grid);
    const bool hasGrid = grid.GetMeasureCount() > 0;
    for (int i = 0; i < track.GetEventCount(); ++i) {
        const midi::CMidiEvent& event = track.GetEvents()[static_cast<std::size_t>(i)];
        if (!event.IsNoteOn())
            continue;
        const float ticks = static_cast<float>(midi::NoteOnOf(event)->GetNoteLength()) / step;
        QuantizeRecord record;
        record.event = i;
        if (!hasGrid || event.GetTick() < 0) {
            const int place = event.GetTick() < 0 ? -1 : 0;
            record.measure = record.beat = record.step = place;
            record.length = static_cast<int>(ticks);
        } else {
            TickToMeasureBeatStep(grid, event.GetTick(), GridRounding::kNearest, record.measure, record.beat,
                                  record.step);
            record.length = record.measure < grid.GetMeasureCount() ? std::max(1, static_cast<int>(ticks + 0.5f))
                                                                    : kStepsPerBeat;
        }
        list.push_back(record);
    }
    return static_cast<int>(list.size());
}

void PlanQuantization(const midi::CMidiTrack& track, const CMeasureInfo& grid, const QuantizeSwitches& switches,
                      std::vector<QuantizeRecord>& list) {
    const float step = StepTicks(grid);
    for (QuantizeRecord& record : list) {
        if (record.measure < 0 || record.measure >= grid.GetMeasureCount())
            throw std::invalid_argument("a note lies beyond the bar grid");
        const MeasureStepInfo& measure = grid.GetMeasure(record.measure);
        if (measure.denominator != 4) {
            KeepAsItIs(record);
            continue;
        }
        const bool shorterThanStep = static_cast<float>(NoteAt(track, record.event).GetNoteLength()) < step;
        PlanRecord(record, measure.numerator, shorterThanStep, switches);
    }
}

int ApplyQuantization(midi::CMidiTrack& track, const CMeasureInfo& grid, const std::vector<QuantizeRecord>& list,
                      CSelectionMarks& marks) {
    const int stepTicks = static_cast<int>(grid.TicksPerQuarter() * 0.125);
    midi::EventList& events = track.GetEvents();
    std::vector<Rewrite> rewrites;
    std::vector<char> replaced(events.size(), 0);
    for (const QuantizeRecord& record : list) {
        if (record.changed != 1)
            continue;
        const midi::CNoteOnMessage& note = NoteAt(track, record.event);
        char& mark = replaced[static_cast<std::size_t>(record.event)];
        if (mark != 0)
            throw std::invalid_argument("the quantisation list names a note twice");
        mark = 1;
        const int noteOff = track.Events().FindNoteOff(note, record.event);
        if (noteOff >= 0)
            replaced[static_cast<std::size_t>(noteOff)] = 1;
        std::unique_ptr<midi::CNoteOnMessage> copy = note.CloneNote();
        copy->SetNoteLength(record.newLength * stepTicks - 1);
        const int tick = PlannedTick(grid, record);
        const int offTick = tick + copy->GetNoteLength();
        std::unique_ptr<midi::CMidiMessage> off = copy->MakeNoteOff();
        rewrites.push_back({record.event, noteOff, midi::CMidiEvent(std::move(copy), 0, tick),
                            midi::CMidiEvent(std::move(off), 0, offTick), marks.IsSelected(note)});
    }
    if (rewrites.empty())
        return 0;

    // Every place is known and every buffer made before the first event moves.
    const int count = track.GetEventCount();
    const int rewriteCount = static_cast<int>(rewrites.size());
    std::vector<Placement> order;
    order.reserve(static_cast<std::size_t>(count + 2 * rewriteCount));
    for (int i = 0; i < count - 1; ++i) {
        if (replaced[static_cast<std::size_t>(i)] == 0)
            order.push_back({events[static_cast<std::size_t>(i)].GetTick(), kKept, i, &events[static_cast<std::size_t>(i)]});
    }
    for (int r = 0; r < rewriteCount; ++r) {
        Rewrite& rewrite = rewrites[static_cast<std::size_t>(r)];
        if (rewrite.selected)
            marks.Select(track, *rewrite.on.GetMessage(), true);
        const int fromTheBack = 2 * (rewriteCount - 1 - r);
        order.push_back({rewrite.on.GetTick(), kNewOns, fromTheBack, &rewrite.on});
        const bool hasLength = rewrite.off.GetTick() > rewrite.on.GetTick();
        order.push_back({rewrite.off.GetTick(), hasLength ? kNewOffs : kNewOns, hasLength ? r : fromTheBack + 1,
                         &rewrite.off});
    }
    std::sort(order.begin(), order.end());
    midi::EventList rewritten;
    rewritten.reserve(order.size() + 1);

    for (const Placement& place : order) {
        place.event->SetTick(place.tick);
        rewritten.push_back(std::move(*place.event));
    }
    rewritten.push_back(std::move(events.back()));
    events.swap(rewritten);
    midi::DeriveDeltas(events);
    midi::ApplyEndOfTrackRule(events);
    track.Events().Normalize();
    return rewriteCount;
}
