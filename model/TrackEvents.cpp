/*
 * Edits and searches one track's list of MIDI events. An event carries both its absolute tick and
 * its delta from the event before, and edits have to keep the two in step; the last place belongs
 * to the end-of-track event, which the loops over real events leave out. A note is a note-on that
 * stores its length and a separate note-off, paired by key and distance, so note edits look up the
 * note-off before they touch key or length. Single deletions and insertions are the base on which
 * the note, range and paste edits are built.
 */
#include "model/TrackEvents.h"

#include "model/MeasureNoteKeys.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "platform/TextError.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>

namespace midi {
namespace {

// Neither overload checks the index; callers have to keep it within the list.
CMidiEvent& At(EventList& events, int index) { return events[static_cast<std::size_t>(index)]; }
const CMidiEvent& At(const EventList& events, int index) {
    return events[static_cast<std::size_t>(index)];
}

// The tick `delta` after `tick`, when it stays within the song's ticks.
std::optional<int> TickAfter(int tick, int delta) {
    // Added in 64 bits, as two large ints could overflow before the comparison with kMaxTick.
    const std::int64_t after = std::int64_t{tick} + delta;
    if (delta < 0 || after > kMaxTick)
        return std::nullopt;
    return static_cast<int>(after);
}

std::unique_ptr<CMetaMessage> NewEndOfTrack() {
    return std::make_unique<CMetaMessage>(CMetaMessage::kEndOfTrack, nullptr, 0);
}

} // namespace

// Even a new track has its end-of-track event, which SetEndOfTrackDelta relies on when it calls
// back().
CTrackEvents::CTrackEvents(const CMidiTrack& track) : m_track(track) {
    m_events.emplace_back(NewEndOfTrack(), 0, 0);
}

void CTrackEvents::CopyFrom(const CTrackEvents& source, bool withSymbolEvents) {
    m_events.clear();
    // A copy is made to be edited: room for what an edit mostly adds.
    m_events.reserve(source.m_events.size() + source.m_events.size() / 16 + 16);
    for (const CMidiEvent& event : source.m_events) {
        // A skipped event takes its delta with it while the later ones keep theirs, so deltas and
        // ticks can disagree until the list is normalized below.
        if (!withSymbolEvents && event.GetMessage()->GetSymbol() != 0)
            continue;
        m_events.emplace_back(event.GetMessage()->Clone(), event.GetDelta(), event.GetTick());
    }
    Normalize();
}

int CTrackEvents::FindEventIndex(int tick, int afterEqual) const {
    return FindEventIndexIn(m_events, tick, afterEqual);
}

int CTrackEvents::InsertEvent(int tick, CMidiEvent&& event, int afterEqual) {
    return InsertEventInto(m_events, tick, std::move(event), afterEqual);
}

int CTrackEvents::InsertEventAt(int index, int tick, CMidiEvent&& event) {
    return InsertEventAtIndex(m_events, index, tick, std::move(event));
}

bool CTrackEvents::AppendEvent(CMidiEvent&& event) {
    // The new event goes in front of the end-of-track event, and its delta counts from the event
    // before that: after a last tick of 960, a delta of 240 places it at 1200. A negative delta or
    // a tick beyond kMaxTick returns false with the list and the given event unchanged.
    const int endOfTrack = Count() - 1;
    const int last = endOfTrack > 0 ? At(m_events, endOfTrack - 1).GetTick() : 0;
    const std::optional<int> tick = TickAfter(last, event.GetDelta());
    if (!tick)
        return false;
    event.SetTick(*tick);
    m_events.insert(m_events.begin() + std::max(endOfTrack, 0), std::move(event));
    ApplyEndOfTrackRule(m_events);
    return true;
}

bool CTrackEvents::SetEndOfTrackDelta(int delta) {
    // The distance counts from the last event ahead of the end of track, or from tick 0 when there
    // is none.
    const int before = m_events.size() > 1 ? At(m_events, Count() - 2).GetTick() : 0;
    const std::optional<int> tick = TickAfter(before, delta);
    if (!tick)
        return false;
    m_events.back().SetDelta(delta);
    m_events.back().SetTick(*tick);
    return true;
}

int CTrackEvents::InsertNote(int tick, CMidiEvent&& event) {
    return InsertNoteInto(m_events, tick, std::move(event));
}

bool CTrackEvents::DeleteEvent(int index, int force) {
    // The end-of-track event cannot be deleted, which also guarantees that the event at index + 1
    // exists.
    if (index < 0 || index >= Count() - 1)
        return false;
    if (force == 0 && At(m_events, index).IsNote())
        return false;
    // The next event takes over the deleted delta so that later ticks hold: with deltas 100, 50
    // and 30, deleting the second leaves 100 and 80, and the third event stays at 180.
    CMidiEvent& next = At(m_events, index + 1);
    next.SetDelta(next.GetDelta() + At(m_events, index).GetDelta());
    m_events.erase(m_events.begin() + index);
    ApplyEndOfTrackRule(m_events);
    return true;
}

void CTrackEvents::DeleteNote(int index) {
    const CNoteOnMessage* noteOn = NoteOnOf(At(m_events, index));
    if (noteOn == nullptr)
        return;
    const int noteOff = FindNoteOff(*noteOn, index);
    // The note-off lies behind the note-on, so deleting it first leaves index valid for the second
    // deletion.
    if (noteOff >= 0)
        DeleteEvent(noteOff, 1);
    DeleteEvent(index, 1);
}

// Finds the note-off of the same key whose distance equals the note's stored length. For a note at
// 480 with length 240, a note-off at 600 is passed over as another note's and one at 720 is
// returned; if the next is at 800, the search ends with -1. It relies on ascending ticks and on
// key and length still being those the note-off was written for.
int CTrackEvents::FindNoteOff(const CNoteOnMessage& noteOn, int index) const {
    const int noteOnTick = At(m_events, index).GetTick();
    for (int i = index + 1; i < Count(); ++i) {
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

int CTrackEvents::FindNoteOffFor(int key, int index) { return FindNoteOffForIn(m_events, key, index); }

int CTrackEvents::Normalize() { return NormalizeList(m_events, m_track.TicksPerQuarter()); }

void CTrackEvents::UpdateNote(int index, const CNoteOnMessage& values) {
    CNoteOnMessage* note = NoteOnOf(At(m_events, index));
    if (note == nullptr)
        return;
    // Looked up before the setters run, since the search compares the note's old key and old
    // length.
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
    if (noteOff >= 0)
        DeleteEvent(noteOff, 1);
    // Only an event behind the note was deleted, so index still points at it. A note that had no
    // note-off gets one here.
    const int tick = At(m_events, index).GetTick() + note->GetNoteLength();
    // A zero-length note has its note-off at its own tick, and FindNoteOff searches only behind
    // the note-on; that case therefore passes the other value for afterEqual.
    InsertEvent(tick, CMidiEvent(note->MakeNoteOff(), 0, tick), note->GetNoteLength() > 0 ? 0 : 1);
}

void CTrackEvents::SetNoteVelocity(int index, int velocity) {
    CNoteOnMessage* note = NoteOnOf(At(m_events, index));
    if (note == nullptr)
        return;
    // Kept to the range of a MIDI data byte, so 140 becomes 127.
    note->SetDataBytes(note->GetKey(), std::clamp(velocity, 0, 127));
    note->UpdateNotationFromPitch(note->GetEntryKey(), m_track.Options().spelling);
}

void CTrackEvents::TransposeNote(int index, int semitones) {
    CNoteOnMessage* noteOn = NoteOnOf(m_events.at(static_cast<std::size_t>(index)));
    if (noteOn == nullptr)
        return;
    const int offIndex = FindNoteOff(*noteOn, index);
    // A note without a matching note-off is left as it was, as the two have to change together.
    if (offIndex < 0)
        return;
    CChannelMessage* noteOff = At(m_events, offIndex).AsChannelMessage();
    // Both messages hold the same key, so the clamp treats them alike and they still pair up: 120
    // raised by 12 becomes 127 in both.
    for (CChannelMessage* message : {static_cast<CChannelMessage*>(noteOn), noteOff})
        message->SetDataBytes(std::clamp(message->GetData1() + semitones, 0, 127), message->GetData2());
    noteOn->UpdateNotationFromPitch(noteOn->GetEntryKey(), m_track.Options().spelling);
}

bool CTrackEvents::ShiftAllPitches(int semitones) {
    bool anyNote = false;
    for (const CMidiEvent& event : m_events) {
        if (CChannelMessage* note = event.IsNote() ? event.AsChannelMessage() : nullptr) {
            // The clamp can bring different keys together: raised by 5, 125 and 127 both become
            // 127, and lowering by 5 does not part them again.
            note->SetDataBytes(std::clamp(note->GetData1() + semitones, 0, 127), note->GetData2());
            anyNote = true;
        }
    }
    return anyNote;
}

void CTrackEvents::UpdateNotation() {
    // The chords' reach hangs on the octave dots written here.
    m_track.Analysis().ForgetReach();
    for (const CMidiEvent& event : m_events) {
        if (CNoteOnMessage* note = NoteOnOf(event)) {
            // The keys are looked up at the note's own tick, so notes on either side of a key
            // change can be spelled differently.
            const MeasureNoteKeys keys = MeasureNoteKeys::AtTick(m_track, event.GetTick());
            keys.Assign(*note);
            note->UpdateNotationFromPitch(keys.display, m_track.Options().spelling);
        }
    }
}

void CTrackEvents::UpdatePitchesFromNotation() {
    for (int i = 0; i < Count(); ++i) {
        CNoteOnMessage* note = NoteOnOf(At(m_events, i));
        if (note == nullptr)
            continue;
        // The note-off is found while the note still has its old key, then given the new one
        // below; after the pitch update the search would no longer match. Notes without a note-off
        // keep their pitch.
        const int offIndex = FindNoteOff(*note, i);
        if (offIndex < 0)
            continue;
        note->UpdatePitchFromNotation(note->GetEntryKey());
        At(m_events, offIndex).AsChannelMessage()->SetData1(note->GetKey());
    }
}

// Works opposite to UpdateNotation: the written notes stay and their pitches follow the keys. The
// first pass assigns keys to the notes without a symbol, and it has to finish first because the
// second derives pitches from the entry key. Notes with a symbol keep their keys but still take
// part in the second pass.
void CTrackEvents::FollowMeasureKeys() {
    for (const CMidiEvent& event : m_events) {
        CNoteOnMessage* note = NoteOnOf(event);
        if (note != nullptr && note->GetSymbol() == 0)
            MeasureNoteKeys::AtTick(m_track, event.GetTick()).Assign(*note);
    }
    UpdatePitchesFromNotation();
}

// Gives the first match in list order, or null. The message still belongs to its event, so the
// pointer must not be used after that event is deleted.
CMetaMessage* CTrackEvents::FirstMeta(int type) const {
    for (const CMidiEvent& event : m_events) {
        if (CMetaMessage* meta = event.AsMetaMessage(); meta != nullptr && meta->GetType() == type)
            return meta;
    }
    return nullptr;
}

CChannelMessage* CTrackEvents::FirstController(int number) const {
    for (const CMidiEvent& event : m_events) {
        CChannelMessage* message = event.AsChannelMessage();
        // 0xB0 is the MIDI control change command, and its first data byte is the controller
        // number. The channel is not compared.
        if (message != nullptr && message->GetCommand() == 0xB0 && message->GetData1() == number)
            return message;
    }
    return nullptr;
}

void CTrackEvents::FindEventsInRange(int a, int b, int& first, int& last) const {
    // Both bounds move earlier by a 64th note, so that an event slightly ahead of a bar line
    // counts for the bar it leads into. At 480 ticks per quarter the slack is 30, and the range
    // 1920 to 3840 takes ticks 1890 up to but not including 3810.
    const int slack = m_track.TicksPerQuarter() / 16;
    const int lower = std::min(a, b) - slack;
    const int upper = std::max(a, b) - slack;
    first = -1;
    last = -1;
    for (int i = 0; i < Count(); ++i) {
        const int tick = At(m_events, i).GetTick();
        if (tick >= lower && tick < upper) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return;
    // The end-of-track event can be first but not last: when it alone falls in the range, last
    // stays -1.
    for (int i = first; i < Count() - 1; ++i) {
        if (At(m_events, i).GetTick() < upper)
            last = i;
    }
}

// Names the events that set a track up. Range deletion spares them at any tick, and the search for
// an event to shift passes over them at tick 0.
bool CTrackEvents::IsHeaderEvent(const CMidiEvent& event) {
    return event.IsProgramChange() || event.IsTrackName() || event.IsText() || event.IsPan() ||
           event.IsVolume();
}

std::optional<platform::MessageBoxRequest> CTrackEvents::DeleteEventsInRange(int a, int b, int closeGap,
                                                                             const CPitchRangeFilter* filter) {
    const int from = std::min(a, b);
    const int to = std::max(a, b);
    // Runs backwards because a deletion moves only events at or behind i, so the indices still to
    // be visited hold. The range includes from and excludes to.
    for (int i = Count() - 2; i >= 0; --i) {
        const CMidiEvent& event = At(m_events, i);
        if (event.GetTick() >= to)
            continue;
        if (event.GetTick() < from)
            break;
        if (const CNoteOnMessage* noteOn = NoteOnOf(event)) {
            if (filter == nullptr || filter->IsInPitchRange(*noteOn))
                DeleteNote(i);
        } else if (!IsHeaderEvent(event)) {
            // With force 0 the deletion refuses notes, so the note-off of a note that starts
            // before the range or fails the filter remains.
            DeleteEvent(i, 0);
        }
    }
    if (closeGap == 0)
        return std::nullopt;
    // The shift starts at the end of the range and asks for its full length; only the message box
    // of the result is passed on.
    return ShiftEventsEarlier(to, to - from).box;
}

int CTrackEvents::FindShiftEvent(int from) const {
    for (int i = 0; i < Count() - 1; ++i) {
        const CMidiEvent& event = At(m_events, i);
        // Note-offs cannot carry the shift, since they belong to notes that have already begun.
        if (event.GetTick() < from || event.IsNoteOff())
            continue;
        if (event.GetTick() == 0 && IsHeaderEvent(event))
            continue;
        return i;
    }
    return -1;
}

void CTrackEvents::RepairAfterShift(int shiftIndex, int oldTick) {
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

platform::Reported<int> CTrackEvents::ShiftEvents(int from, int ticks, bool later) {
    try {
        const int shiftIndex = FindShiftEvent(from);
        if (shiftIndex < 0)
            return {0};
        CMidiEvent& shifted = At(m_events, shiftIndex);
        // Kept before the repair writes new ticks over it.
        const int oldTick = shifted.GetTick();
        if (later) {
            shifted.SetDelta(shifted.GetDelta() + ticks);
        } else {
            // The first event and the last one ahead of the end of track are not moved earlier.
            if (shiftIndex == 0 || shiftIndex == Count() - 2)
                return {0};
            const int gap = oldTick - At(m_events, shiftIndex - 1).GetTick();
            if (gap == 0)
                return {0};
            // The shift stops at the event before, so the order holds: from 960 with a neighbour
            // at 720, a request for 480 ticks moves only 240.
            shifted.SetDelta(shifted.GetDelta() - std::min(gap, ticks));
        }
        RepairAfterShift(shiftIndex, oldTick);
        return {1};
    } catch (const std::exception&) {
        // "向后移动MIDI事件时出错!" and "向前移动MIDI事件时出错!".
        constexpr int kShiftLaterErrorRow = 1407;
        constexpr int kShiftEarlierErrorRow = 1408;
        // An exception becomes a message box for the caller to show, with 0 as the result. Changes
        // made before the throw are not undone.
        const CLangTexts& texts = g_LangTexts();
        return {0, platform::MessageBoxRequest{texts.Row(later ? kShiftLaterErrorRow : kShiftEarlierErrorRow),
                                               texts.Row(CLangTexts::kErrorCaptionRow), platform::MsgButtons::Ok,
                                               platform::MsgIcon::Error}};
    }
}

platform::Reported<int> CTrackEvents::ShiftEventsLater(int from, int ticks) {
    // Count() is tested before Count() - 2 serves as an index. A start at or after the last event
    // ahead of the end of track gives 0.
    if (from < 0 || ticks < 1 || Count() < 2 || from >= At(m_events, Count() - 2).GetTick())
        return {0};
    return ShiftEvents(from, ticks, true);
}

platform::Reported<int> CTrackEvents::ShiftEventsEarlier(int from, int ticks) {
    if (ticks <= 0)
        return {0};
    return ShiftEvents(from, ticks, false);
}

int CTrackEvents::PasteEvents(int to, int from, float scale, EventList&& events, int channel) {
    // A track without a channel leaves the pasted messages on their own channels.
    if (channel >= 0)
        SetChannelOfMessages(channel, events);
    for (CMidiEvent& event : events) {
        const float offset = static_cast<float>(event.GetTick() - from);
        // With from 960, to 1920 and scale 0.5, an event at 1440 lands at 480 * 0.5 + 1920 = 2160.
        // The negated comparison below also drops a NaN.
        const float placed = offset * scale + static_cast<float>(to);
        // Events that would land before the start of the song are dropped.
        if (!(placed >= 0.0f) || placed > static_cast<float>(std::numeric_limits<std::int32_t>::max()))
            continue;
        const int tick = static_cast<int>(placed);
        InsertEvent(tick, std::move(event), 1);
    }
    // The events kept were moved from, so the caller's list is emptied rather than left with
    // hollow entries.
    events.clear();
    Normalize();
    return 1;
}

void CTrackEvents::AddDelta(int index, int ticks) {
    if (index < 0 || index >= Count())
        throw platform::CTextError("Index into track out of range.");
    CMidiEvent& event = At(m_events, index);
    // Only the delta changes here; the ticks of this and the later events stay as they were.
    event.SetDelta(event.GetDelta() + ticks);
}

int CTrackEvents::HasNoteOnInRange(int from, int to) const {
    for (const CMidiEvent& event : m_events) {
        if (event.IsNoteOn() && event.GetTick() >= from && event.GetTick() < to)
            return 1;
    }
    return 0;
}

// Gives the first note that starts after the tick or, in mode 1, the first that ends at or after
// it. With notes at 0 and 960, both 480 long, tick 480 gives the first note in mode 1 and the
// second otherwise. If none matches, the result is the last note-on, or 0 when the track has no
// notes.
int CTrackEvents::FindNoteAtTick(int tick, int mode) const {
    int last = 0;
    for (int i = 0; i < Count() - 1; ++i) {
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

int CTrackEvents::GetBarCount() const {
    // The last event ahead of the end of track decides; on a track holding nothing else, the
    // end-of-track event itself does.
    const int index = std::max(Count() - 2, 0);
    const int tick = m_events.empty() ? 0 : At(m_events, index).GetTick();
    const int bar = m_track.GetSong() != nullptr ? m_track.GetSong()->GetMeasureInfo().TickToMeasure(tick) : 0;
    // The bar found counts from 0, hence the 1 added. Without a song the count is 1 before the
    // options limit it.
    return m_track.Options().LimitMeasureCount(bar + 1);
}

void CTrackEvents::DumpEvents(std::ostream& os, int first, int last) const {
    // A -1 at either end selects the whole list, the end-of-track event included.
    if (first == -1 || last == -1) {
        first = 0;
        last = Count() - 1;
    }
    for (int i = std::max(first, 0); i <= last && i < Count(); ++i) {
        const CMidiEvent& event = At(m_events, i);
        int bar = 0;
        int beat = 0;
        int tickInBeat = 0;
        if (const CMusicScore* song = m_track.GetSong())
            song->GetMeasureInfo().TickToMeasureBeatTick(event.GetTick(), bar, beat, tickInBeat);
        os << "index=" << i << "  ";
        event.GetMessage()->Dump(os);
        // In the output, ticks is the absolute position and tick the delta. Bar and beat are
        // printed from 1 and the tick within the beat as it is, so an event without a song shows
        // 1:1:0.
        os << "  ticks=" << event.GetTick() << "  tick=" << event.GetDelta() << "  M:B:T  "
           << bar + 1 << ":" << beat + 1 << ":" << tickInBeat << "\n";
        if ((i - first + 1) % 10 == 0)
            os << "\n";
    }
}

} // namespace midi
