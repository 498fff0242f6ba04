#include "model/EventList.h"

#include "model/MetaMessage.h"
#include "model/NoteOnMessage.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace midi {
namespace {

int Count(const EventList& events) { return static_cast<int>(events.size()); }

// Inserts a note's note off at the tick: before the events of that tick when the
// note has a length, after them when it has none (so it follows its note on).
void InsertNoteOffFor(EventList& events, const CNoteOnMessage& noteOn, int tick, int length) {
    InsertEventInto(events, tick, CMidiEvent(noteOn.MakeNoteOff(), 0, tick), length > 0 ? 0 : 1);
}

// Any distance from the note on.
constexpr int kAnyDistance = -1;

// Which note offs are claimed. The pairing clears the links as it passes:
// those before `reached` tell by their link (-1 unclaimed), those after it by
// the marks, as their link is still the last pairing's.
struct NoteOffClaims {
    std::vector<bool> marks;
    std::size_t reached = std::numeric_limits<std::size_t>::max();

    bool IsFree(std::size_t at, const CChannelMessage& noteOff) const {
        return at < reached ? noteOff.GetLink() == -1 : !marks[at];
    }
    void Claim(std::size_t at, CChannelMessage& noteOff, int distance) {
        noteOff.SetLink(distance);
        if (at >= reached)
            marks[at] = true;
    }
};

// The first unclaimed note off of the key after the note on at the index, at the
// distance from it unless any is asked; it is claimed. -1 when there is none.
int ClaimNoteOff(EventList& events, int key, int index, int distance, NoteOffClaims& claims) {
    const int noteOnTick = events[static_cast<std::size_t>(index)].GetTick();
    for (int i = index + 1; i < Count(events); ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const CMidiEvent& event = events[at];
        const int found = event.GetTick() - noteOnTick;
        if (distance != kAnyDistance && found > distance)
            return -1;
        if (!event.IsNoteOff() || (distance != kAnyDistance && found != distance))
            continue;
        CChannelMessage* noteOff = event.AsChannelMessage();
        if (noteOff->GetSymbol() == 0 && noteOff->GetData1() == key && claims.IsFree(at, *noteOff)) {
            claims.Claim(at, *noteOff, found);
            return i;
        }
    }
    return -1;
}

CNoteOnMessage* PairedNoteOn(const CMidiEvent& event) {
    CNoteOnMessage* noteOn = NoteOnOf(event);
    return noteOn != nullptr && noteOn->GetSymbol() == 0 ? noteOn : nullptr;
}

// Steps 1 to 3 of the pairing: links cleared, deltas repaired, note ons paired.
// A note on keeps the note off at its own length first, so that notes of one
// key that overlap (a unison of two voices) keep their lengths; the others take
// the first unclaimed note off of their key. Returns the indices of the note ons
// left without a note off. One pass does the first two steps and the first
// claims, as a long track's messages are read from memory each time.
std::vector<int> PairNotes(EventList& events) {
    NoteOffClaims claims{std::vector<bool>(events.size(), false), 0};
    // Mostly none: a second pass over them alone.
    std::vector<int> notKept;
    int previous = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        CMidiEvent& event = events[i];
        event.SetDelta(event.GetTick() - previous);
        previous = event.GetTick();
        claims.reached = i + 1;
        if (!event.IsNote())
            continue;
        if (!claims.marks[i])
            event.AsChannelMessage()->SetLink(-1);
        const CNoteOnMessage* noteOn = PairedNoteOn(event);
        if (noteOn == nullptr)
            continue;
        const int index = static_cast<int>(i);
        if (noteOn->GetNoteLength() < 0 ||
            ClaimNoteOff(events, noteOn->GetKey(), index, noteOn->GetNoteLength(), claims) < 0)
            notKept.push_back(index);
    }
    std::vector<int> unpaired;
    for (const int i : notKept) {
        CNoteOnMessage* noteOn = PairedNoteOn(events[static_cast<std::size_t>(i)]);
        const int off = ClaimNoteOff(events, noteOn->GetKey(), i, kAnyDistance, claims);
        if (off >= 0) {
            noteOn->SetNoteLength(events[static_cast<std::size_t>(off)].GetTick() -
                                  events[static_cast<std::size_t>(i)].GetTick());
        } else {
            noteOn->SetNoteLength(0);
            unpaired.push_back(i);
        }
    }
    return unpaired;
}

} // namespace

CNoteOnMessage* NoteOnOf(const CMidiEvent& event) {
    // Every pass over a song's notes asks this of each event: the kind is read
    // once, and a note-on object's command and velocity straight from it.
    CMidiMessage* const message = event.GetMessage();
    if (message == nullptr || message->GetKind() != CMidiMessage::Kind::kNoteOn)
        return nullptr;
    CNoteOnMessage* const note = static_cast<CNoteOnMessage*>(message);
    return note->GetCommand() == kNoteOnCommand && note->GetVelocity() > 0 ? note : nullptr;
}

void ApplyEndOfTrackRule(EventList& events) {
    if (events.size() < 2)
        return;
    CMidiEvent& last = events.back();
    last.SetTick(events[events.size() - 2].GetTick());
    last.SetDelta(0);
}

void DeriveDeltas(EventList& events) {
    int previous = 0;
    for (CMidiEvent& event : events) {
        event.SetDelta(event.GetTick() - previous);
        previous = event.GetTick();
    }
}

int FindEventIndexIn(const EventList& events, int tick, int afterEqual) {
    if (events.size() <= 1)
        return 0;
    const int endOfTrack = Count(events) - 1;
    if (tick < 0)
        return endOfTrack;
    // The list is in tick order: the first event after the tick (afterEqual 1),
    // or at or after it.
    const auto begin = events.begin();
    const auto end = begin + endOfTrack;
    const auto at = afterEqual == 1
                        ? std::upper_bound(begin, end, tick, [](int t, const CMidiEvent& e) { return t < e.GetTick(); })
                        : std::lower_bound(begin, end, tick, [](const CMidiEvent& e, int t) { return e.GetTick() < t; });
    return static_cast<int>(at - begin);
}

int InsertEventAtIndex(EventList& events, int index, int tick, CMidiEvent&& event) {
    if (events.empty()) {
        event.SetDelta(tick);
        event.SetTick(tick);
        events.push_back(std::move(event));
        return 0;
    }
    CMidiEvent& behind = events[static_cast<std::size_t>(index)];
    event.SetDelta(tick - behind.GetTick() + behind.GetDelta());
    event.SetTick(tick);
    behind.SetDelta(behind.GetTick() - tick);
    events.insert(events.begin() + index, std::move(event));
    ApplyEndOfTrackRule(events);
    return index;
}

int InsertEventInto(EventList& events, int tick, CMidiEvent&& event, int afterEqual) {
    return InsertEventAtIndex(events, FindEventIndexIn(events, tick, afterEqual), tick,
                              std::move(event));
}

int InsertNoteInto(EventList& events, int tick, CMidiEvent&& event) {
    const CNoteOnMessage* noteOn = NoteOnOf(event);
    if (noteOn == nullptr)
        return -1;
    const int length = noteOn->GetNoteLength();
    const int index = InsertEventInto(events, tick, std::move(event), 1);
    InsertNoteOffFor(events, *noteOn, tick + length, length);
    return index;
}

int FindNoteOffForIn(EventList& events, int key, int index) {
    NoteOffClaims claims;
    return ClaimNoteOff(events, key, index, kAnyDistance, claims);
}

int NormalizeList(EventList& events, int ticksPerQuarter) {
    const std::vector<int> unpaired = PairNotes(events);
    if (unpaired.empty())
        return 1;
    // Collect the note ons first: inserting note offs moves the indices.
    std::vector<std::pair<CNoteOnMessage*, int>> open;
    for (int index : unpaired)
        open.emplace_back(NoteOnOf(events[static_cast<std::size_t>(index)]),
                          events[static_cast<std::size_t>(index)].GetTick());
    for (const auto& [noteOn, tick] : open) {
        // A half note, but never past the last tick a song (and a MIDI file) holds.
        const int offTick = static_cast<int>(std::min<std::int64_t>(std::int64_t{tick} + 2 * ticksPerQuarter, kMaxTick));
        noteOn->SetNoteLength(offTick - tick);
        InsertEventInto(events, offTick, CMidiEvent(noteOn->MakeNoteOff(), 0, offTick), 1);
    }
    PairNotes(events);
    return 1;
}

void SetChannelOfMessages(int channel, EventList& events) {
    for (CMidiEvent& event : events) {
        if (CChannelMessage* message = event.AsChannelMessage())
            message->SetChannel(channel);
    }
}

} // namespace midi
