// Every change to a track's events: inserting, deleting, pairing notes, moving
// time, pasting, and the header events that hold name, pan, volume and program.
#include "model/MidiTrack.h"

#include "model/MetaMessage.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "platform/TextError.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <ostream>

namespace midi {
namespace {

// There is no range check here, so callers have to make sure that the index is valid.
CMidiEvent& At(EventList& events, int index) { return events[static_cast<std::size_t>(index)]; }
const CMidiEvent& At(const EventList& events, int index) {
    return events[static_cast<std::size_t>(index)];
}

// The tick `delta` after `tick`, when it stays within the song's ticks.
std::optional<int> TickAfter(int tick, int delta) {
    // The sum is made in 64 bits, as two large int values could overflow before the limit is
    // tested.
    const std::int64_t after = std::int64_t{tick} + delta;
    if (delta < 0 || after > kMaxTick)
        return std::nullopt;
    return static_cast<int>(after);
}

} // namespace

int CMidiTrack::FindEventIndex(int tick, int afterEqual) const {
    return FindEventIndexIn(m_events, tick, afterEqual);
}

int CMidiTrack::InsertEvent(int tick, CMidiEvent&& event, int afterEqual) {
    return InsertEventInto(m_events, tick, std::move(event), afterEqual);
}

int CMidiTrack::InsertEventAt(int index, int tick, CMidiEvent&& event) {
    return InsertEventAtIndex(m_events, index, tick, std::move(event));
}

// Places the event by its own delta, counted from the last event before the End of Track, and puts
// it in front of that End of Track. After an event at 960, a delta of 240 gives tick 1200. A
// negative delta or a tick past kMaxTick returns false and leaves the list as it was.
bool CMidiTrack::AppendEvent(CMidiEvent&& event) {
    const int endOfTrack = GetEventCount() - 1;
    const int last = endOfTrack > 0 ? At(m_events, endOfTrack - 1).GetTick() : 0;
    const std::optional<int> tick = TickAfter(last, event.GetDelta());
    if (!tick)
        return false;
    event.SetTick(*tick);
    // The clamp covers an empty list, where the index of the End of Track would be -1.
    m_events.insert(m_events.begin() + std::max(endOfTrack, 0), std::move(event));
    ApplyEndOfTrackRule(m_events);
    return true;
}

// The delta counts from the event before the End of Track, or from tick 0 when there is none. The
// list must not be empty, because its last element is written without a test.
bool CMidiTrack::SetEndOfTrackDelta(int delta) {
    const int before = m_events.size() > 1 ? At(m_events, GetEventCount() - 2).GetTick() : 0;
    const std::optional<int> tick = TickAfter(before, delta);
    if (!tick)
        return false;
    m_events.back().SetDelta(delta);
    m_events.back().SetTick(*tick);
    return true;
}

int CMidiTrack::InsertNote(int tick, CMidiEvent&& event) {
    return InsertNoteInto(m_events, tick, std::move(event));
}

// The last event, the End of Track, cannot be deleted. Without force an event that is part of a
// note is refused too, since removing one half would leave the other unpaired; DeleteNote passes
// force for both halves.
bool CMidiTrack::DeleteEvent(int index, int force) {
    if (index < 0 || index >= GetEventCount() - 1)
        return false;
    if (force == 0 && At(m_events, index).IsNote())
        return false;
    // The next event takes over the deleted delta, so later ticks stay where they are. With deltas
    // 0, 120 and 360, deleting the second makes the third 480, and its tick is still 480.
    CMidiEvent& next = At(m_events, index + 1);
    next.SetDelta(next.GetDelta() + At(m_events, index).GetDelta());
    m_events.erase(m_events.begin() + index);
    ApplyEndOfTrackRule(m_events);
    return true;
}

void CMidiTrack::DeleteNote(int index) {
    const CNoteOnMessage* noteOn = NoteOnOf(At(m_events, index));
    if (noteOn == nullptr)
        return;
    // The note off stands behind the note on and is deleted first; the other order would shift its
    // index. If no match is found, the note on still goes.
    const int noteOff = FindNoteOff(*noteOn, index);
    if (noteOff >= 0)
        DeleteEvent(noteOff, 1);
    DeleteEvent(index, 1);
}

// Searches forward for a note off with the note's key, symbol 0 and a distance of exactly the note
// length. For a note at 480 of length 240, one at 600 is passed over, one at 720 is the match, and
// one at 800 ends the search with -1. This relies on ascending ticks, and code that changes a key
// or length has to look up the note off beforehand.
int CMidiTrack::FindNoteOff(const CNoteOnMessage& noteOn, int index) const {
    const int noteOnTick = At(m_events, index).GetTick();
    for (int i = index + 1; i < GetEventCount(); ++i) {
        const CMidiEvent& event = At(m_events, i);
        if (!event.IsNoteOff())
            continue;
        const CChannelMessage* noteOff = event.AsChannelMessage();
        if (noteOff->GetSymbol() != 0 || noteOff->GetData1() != noteOn.GetKey())
            continue;
        const int distance = event.GetTick() - noteOnTick;
        if (distance == noteOn.GetNoteLength())
            return i;
        if (distance > noteOn.GetNoteLength())
            return -1;
    }
    return -1;
}

int CMidiTrack::FindNoteOffFor(int key, int index) { return FindNoteOffForIn(m_events, key, index); }

int CMidiTrack::Normalize() { return NormalizeList(m_events, TicksPerQuarter()); }

// Copies the values into the existing note and replaces its note off, so that key, length and the
// distance between the two agree again. When nothing differs, the list is left alone.
void CMidiTrack::UpdateNote(int index, const CNoteOnMessage& values) {
    CNoteOnMessage* note = NoteOnOf(At(m_events, index));
    if (note == nullptr)
        return;
    // Looked up now, while the note still has the key and length that its note off was made for.
    const int noteOff = FindNoteOff(*note, index);
    const bool differs =
        note->GetKey() != values.GetKey() || note->GetStep() != values.GetStep() ||
        note->GetOctave() != values.GetOctave() || note->GetAccidental() != values.GetAccidental() ||
        note->GetAccidentalDisplay() != values.GetAccidentalDisplay() ||
        note->GetNoteLength() != values.GetNoteLength() ||
        note->GetVelocity() != values.GetVelocity() || note->GetShowNote() != values.GetShowNote() ||
        note->GetSubstitute() != values.GetSubstitute() ||
        note->GetSubstituteText() != values.GetSubstituteText();
    if (!differs)
        return;
    note->SetStep(values.GetStep());
    note->SetOctave(values.GetOctave());
    note->SetAccidental(values.GetAccidental());
    note->SetAccidentalDisplay(values.GetAccidentalDisplay());
    note->SetNoteLength(values.GetNoteLength());
    note->SetShowNote(values.GetShowNote());
    note->SetSubstitute(values.GetSubstitute());
    note->SetSubstituteText(values.GetSubstituteText());
    note->SetDataBytes(values.GetKey(), values.GetVelocity());
    // The old note off lies behind the note on, so removing it leaves index valid. A note that had
    // no matching note off gets one below.
    if (noteOff >= 0)
        DeleteEvent(noteOff, 1);
    const int tick = At(m_events, index).GetTick() + note->GetNoteLength();
    // With a length, the note off goes ahead of other events on its tick. With length zero it has
    // to follow them, or it would stand before its own note on, where the forward search of
    // FindNoteOff cannot see it.
    InsertEvent(tick, CMidiEvent(note->MakeNoteOff(), 0, tick), note->GetNoteLength() > 0 ? 0 : 1);
}

void CMidiTrack::SetNoteVelocity(int index, int velocity) {
    CNoteOnMessage* note = NoteOnOf(At(m_events, index));
    if (note == nullptr)
        return;
    // A MIDI data byte holds 0 to 127, so 200 becomes 127. The key byte is written back unchanged,
    // which keeps the note matched with its note off.
    note->SetDataBytes(note->GetKey(), std::clamp(velocity, 0, 127));
    note->UpdateNotationFromPitch(note->GetEntryKey(), Options().spelling);
}

// Judges by type alone and not by position. DeleteEventsInRange spares these events at every tick,
// while FindShiftEvent passes over them only at tick 0.
bool CMidiTrack::IsHeaderEvent(const CMidiEvent& event) {
    return event.IsProgramChange() || event.IsTrackName() || event.IsText() || event.IsPan() ||
           event.IsVolume();
}

// The range includes its lower end and excludes its upper end, whichever way round a and b come.
// The filter limits only which notes go, and a null filter takes them all. The returned box is set
// only if closing the gap fails.
std::optional<platform::MessageBoxRequest> CMidiTrack::DeleteEventsInRange(int a, int b, int closeGap,
                                                                           const CPitchRangeFilter* filter) {
    const int from = std::min(a, b);
    const int to = std::max(a, b);
    // Walking backwards keeps the indices still to be visited valid, as a deletion moves only what
    // lies behind it. The End of Track is not visited.
    for (int i = GetEventCount() - 2; i >= 0; --i) {
        const CMidiEvent& event = At(m_events, i);
        if (event.GetTick() >= to)
            continue;
        if (event.GetTick() < from)
            break;
        if (const CNoteOnMessage* noteOn = NoteOnOf(event)) {
            if (filter == nullptr || filter->IsInPitchRange(*noteOn))
                DeleteNote(i);
        } else if (!IsHeaderEvent(event)) {
            // Without force, events that belong to a note are left alone here; notes leave through
            // DeleteNote, both halves together.
            DeleteEvent(i, 0);
        }
    }
    if (closeGap == 0)
        return std::nullopt;
    // What starts at the upper end moves forward by the width of the range, or less if a remaining
    // event stands in the way.
    return ShiftEventsEarlier(to, to - from).box;
}

// Finds the event whose delta a shift should change. Note offs are passed over because they belong
// to notes that began earlier, and header events at tick 0 keep their place. Gives -1 when only
// the End of Track is left.
int CMidiTrack::FindShiftEvent(int from) const {
    for (int i = 0; i < GetEventCount() - 1; ++i) {
        const CMidiEvent& event = At(m_events, i);
        if (event.GetTick() < from || event.IsNoteOff())
            continue;
        if (event.GetTick() == 0 && IsHeaderEvent(event))
            continue;
        return i;
    }
    return -1;
}

// Ticks are rebuilt as running sums of the deltas, so the single delta changed by ShiftEvents
// carries all later events along. With deltas 0, 480 and 480, raising the second by 240 gives
// ticks 0, 720 and 1200.
void CMidiTrack::RepairAfterShift(int shiftIndex, int oldTick) {
    // The first event's delta is its distance from tick 0.
    for (std::size_t i = 0; i < m_events.size(); ++i)
        m_events[i].SetTick((i == 0 ? 0 : m_events[i - 1].GetTick()) + m_events[i].GetDelta());
    for (int i = 0; i < shiftIndex; ++i) {
        const CNoteOnMessage* noteOn = NoteOnOf(At(m_events, i));
        if (noteOn == nullptr || At(m_events, i).GetTick() + noteOn->GetNoteLength() <= oldTick)
            continue;
        const int noteOff = FindNoteOff(*noteOn, i);
        if (noteOff < 0)
            continue;
        const int tick = At(m_events, noteOff).GetTick();
        std::unique_ptr<CMidiMessage> message = At(m_events, noteOff).ReleaseMessage();
        DeleteEvent(noteOff, 1);
        InsertEvent(tick, CMidiEvent(std::move(message), 0, tick), 1);
    }
    Normalize();
}

// Moves everything from the found event on by changing that one delta. The result is 1 when events
// moved and 0 when there was nothing to do; an exception also gives 0, together with a message box
// for the caller to show.
platform::Reported<int> CMidiTrack::ShiftEvents(int from, int ticks, bool later) {
    try {
        const int shiftIndex = FindShiftEvent(from);
        if (shiftIndex < 0)
            return {0};
        CMidiEvent& shifted = At(m_events, shiftIndex);
        const int oldTick = shifted.GetTick();
        if (later) {
            shifted.SetDelta(shifted.GetDelta() + ticks);
        } else {
            if (shiftIndex == 0 || shiftIndex == GetEventCount() - 2)
                return {0};
            const int gap = oldTick - At(m_events, shiftIndex - 1).GetTick();
            if (gap == 0)
                return {0};
            // The shift stops at the event in front, so the order of the list is kept. For an
            // event at 1920 with its predecessor at 1440, a request for 960 moves it by 480.
            shifted.SetDelta(shifted.GetDelta() - std::min(gap, ticks));
        }
        RepairAfterShift(shiftIndex, oldTick);
        return {1};
    } catch (const std::exception&) {
        return {0, platform::MessageBoxRequest{later ? QStringLiteral("向后移动MIDI事件时出错!")
                                                     : QStringLiteral("向前移动MIDI事件时出错!"),
                                               QStringLiteral("错误"), platform::MsgButtons::Ok,
                                               platform::MsgIcon::Error}};
    }
}

platform::Reported<int> CMidiTrack::ShiftEventsLater(int from, int ticks) {
    // The count is tested before the last comparison, which needs an event in front of the End of
    // Track. A start at or after that event has nothing to push back.
    if (from < 0 || ticks < 1 || GetEventCount() < 2 || from >= At(m_events, GetEventCount() - 2).GetTick())
        return {0};
    return ShiftEvents(from, ticks, true);
}

platform::Reported<int> CMidiTrack::ShiftEventsEarlier(int from, int ticks) {
    if (ticks <= 0)
        return {0};
    return ShiftEvents(from, ticks, false);
}

// Maps each tick to its distance from the origin, scaled and added to the target. With to 1920,
// from 480 and scale 0.5, an event at 960 lands on 2160. The messages are moved out of the list
// passed in, which comes back empty.
int CMidiTrack::PasteEvents(int to, int from, float scale, EventList&& events) {
    const int channel = UpdateChannel();
    // A track without a channel leaves the pasted messages on their own channels.
    if (channel >= 0)
        SetChannelOfMessages(channel, events);
    for (CMidiEvent& event : events) {
        const float offset = static_cast<float>(event.GetTick() - from);
        const float placed = offset * scale + static_cast<float>(to);
        // Events that would land before the start of the song are dropped.
        if (!(placed >= 0.0f) || placed > static_cast<float>(std::numeric_limits<std::int32_t>::max()))
            continue;
        const int tick = static_cast<int>(placed);
        InsertEvent(tick, std::move(event), 1);
    }
    events.clear();
    // Runs once, after all events are in, because a note may be inserted well before its note off.
    Normalize();
    return 1;
}

int CMidiTrack::SetChannelOfMessages(int channel, EventList& events) {
    for (CMidiEvent& event : events) {
        if (CChannelMessage* message = event.AsChannelMessage())
            message->SetChannel(channel);
    }
    return 1;
}

// Works only while the track has no channel, marked by -1. Channels count from 0 here, so 9 is the
// General MIDI drum channel and is stepped over to 10; values above 15 become 15.
int CMidiTrack::AssignChannel(int channel) {
    if (channel < 0 || m_channel != -1)
        return 0;
    m_channel = channel == 9 ? 10 : std::min(channel, 15);
    SetChannelOfMessages(m_channel, m_events);
    return 1;
}

// Changes the existing name event in place, or puts a new one at index 0, the place where
// SetProgramAt expects it.
int CMidiTrack::SetName(const QString& name) {
    if (CMetaMessage* trackName = FirstMeta(CMetaMessage::kTrackName))
        trackName->SetAnsiText(name);
    else
        InsertEventAt(0, 0, CMidiEvent(CMetaMessage::CreateText(CMetaMessage::kTrackName, name), 0, 0));
    m_name = name;
    return 1;
}

// The first event of this controller is changed where it stands, so position matters only when a
// new one is made.
int CMidiTrack::SetController(int number, int value, int position, const MidiPreview& preview) {
    CChannelMessage* controller = FirstController(number);
    if (controller != nullptr) {
        controller->SetData1(number);
        controller->SetData2(value);
    } else {
        auto message = std::make_unique<CChannelMessage>(0xB0, MessageChannel(), number, value);
        // The pointer is taken before the message moves into the list, which owns it from then on;
        // the preview below still needs it.
        controller = message.get();
        InsertEventAt(std::min(position, GetEventCount() - 1), 0, CMidiEvent(std::move(message), 0, 0));
    }
    if (preview.port != nullptr)
        controller->Send(*preview.port, preview.track);
    return 1;
}

// A position of 4 or more falls back to 2. SetVolume falls back to 1, so by default volume comes
// before pan, with index 0 left for the name.
int CMidiTrack::SetPan(int value, int position, const MidiPreview& preview) {
    SetController(CChannelMessage::kPan, value, position < 4 ? position : 2, preview);
    m_pan = value;
    return 1;
}

int CMidiTrack::SetVolume(int value, int position, const MidiPreview& preview) {
    SetController(CChannelMessage::kVolume, value, position < 3 ? position : 1, preview);
    m_volume = value;
    return 1;
}

int CMidiTrack::DeleteProgramChangesAt(int tick) {
    for (int i = GetEventCount() - 2; i >= 0; --i) {
        const CMidiEvent& event = At(m_events, i);
        if (event.GetTick() == tick &&
            (event.IsProgramChange() || event.IsBankSelectMsb() || event.IsBankSelectLsb()))
            DeleteEvent(i, 0);
    }
    return 1;
}

// Old program and bank events on the tick are removed first, so the new ones do not compete with
// them. The list owns the returned message, and the pointer is good only until that event is
// deleted.
CChannelMessage* CMidiTrack::SetProgramAt(int tick, int program, int bankMsb, int bankLsb) {
    DeleteProgramChangesAt(tick);
    int index = FindEventIndex(tick, 0);
    // Keeps the track name as the first event of the track.
    if (tick == 0 && GetEventCount() > 1 && At(m_events, 0).IsTrackName())
        index = 1;
    // A synthesizer applies a selected bank at the next program change, so both bank bytes have to
    // precede it. They are written only in bank mode 1, and only when neither is -1.
    if (m_bankMode == 1 && bankMsb != -1 && bankLsb != -1) {
        InsertEventAt(index, tick,
                      CMidiEvent(std::make_unique<CChannelMessage>(0xB0, MessageChannel(), CChannelMessage::kBankSelectMsb, bankMsb), 0, tick));
        InsertEventAt(index + 1, tick,
                      CMidiEvent(std::make_unique<CChannelMessage>(0xB0, MessageChannel(), CChannelMessage::kBankSelectLsb, bankLsb), 0, tick));
        index += 2;
    }
    auto message = std::make_unique<CChannelMessage>(0xC0, MessageChannel(), program);
    CChannelMessage* result = message.get();
    InsertEventAt(index, tick, CMidiEvent(std::move(message), 0, tick));
    return result;
}

// Changes the delta alone. The stored ticks of this and later events stay as they were until they
// are computed again.
void CMidiTrack::AddDelta(int index, int ticks) {
    if (index < 0 || index >= GetEventCount())
        throw platform::CTextError("Index into track out of range.");
    CMidiEvent& event = At(m_events, index);
    event.SetDelta(event.GetDelta() + ticks);
}

// Counts only notes that start in the range; one still sounding from before does not, nor does one
// that starts at its upper end.
int CMidiTrack::HasNoteOnInRange(int from, int to) const {
    for (const CMidiEvent& event : m_events) {
        if (event.IsNoteOn() && event.GetTick() >= from && event.GetTick() < to)
            return 1;
    }
    return 0;
}

// In mode 1 the first note that has not ended before the tick is taken, its end included; in other
// modes the first that starts after it. With notes at 0 and 960, each 480 long, tick 480 gives the
// first in mode 1 and the second otherwise. Without a match the last note is returned, and 0 when
// there are no notes.
int CMidiTrack::FindNoteAtTick(int tick, int mode) const {
    int last = 0;
    for (int i = 0; i < GetEventCount() - 1; ++i) {
        const CNoteOnMessage* noteOn = NoteOnOf(At(m_events, i));
        if (noteOn == nullptr)
            continue;
        const int start = At(m_events, i).GetTick();
        const bool matches = mode == 1 ? (start > tick || start + noteOn->GetNoteLength() >= tick ||
                                          start >= tick)
                                       : start > tick;
        if (matches)
            return i;
        last = i;
    }
    return last;
}

// Measured at the event before the End of Track, so a late End of Track adds no bars. Without a
// song the count is 1 before the limit is applied.
int CMidiTrack::GetBarCount() const {
    const int index = std::max(GetEventCount() - 2, 0);
    const int tick = m_events.empty() ? 0 : At(m_events, index).GetTick();
    const int bar = m_song != nullptr ? m_song->GetMeasureInfo().TickToMeasure(tick) : 0;
    return Options().LimitMeasureCount(bar + 1);
}

// A -1 for either end dumps the whole list. Bar and beat are printed counting from 1, the tick
// within the beat from 0.
void CMidiTrack::DumpEvents(std::ostream& os, int first, int last) const {
    if (first == -1 || last == -1) {
        first = 0;
        last = GetEventCount() - 1;
    }
    for (int i = std::max(first, 0); i <= last && i < GetEventCount(); ++i) {
        const CMidiEvent& event = At(m_events, i);
        int bar = 0;
        int beat = 0;
        int tickInBeat = 0;
        if (m_song != nullptr)
            m_song->GetMeasureInfo().TickToMeasureBeatTick(event.GetTick(), bar, beat, tickInBeat);
        os << "index=" << i << "  ";
        event.GetMessage()->Dump(os);
        os << "  ticks=" << event.GetTick() << "  tick=" << event.GetDelta() << "  M:B:T  "
           << bar + 1 << ":" << beat + 1 << ":" << tickInBeat << "\n";
        if ((i - first + 1) % 10 == 0)
            os << "\n";
    }
}

// A list passed in this way comes without a song, so its lines carry no bar position.
void CMidiTrack::DumpEventList(std::ostream& os, const EventList& events) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        os << "index=" << i << "  ";
        events[i].GetMessage()->Dump(os);
        os << "  ticks=" << events[i].GetTick() << "  tick=" << events[i].GetDelta() << "\n";
        if ((i + 1) % 10 == 0)
            os << "\n";
    }
}

} // namespace midi
