/*
 * Finds where two versions of tracks part, as one earliest tick for a whole song or as a span of
 * ticks for a track's notation. Both answers rest on SameEvent, which compares by content, so
 * equal events in separate track objects count as alike. The song-wide search stops at each
 * track's first mismatch, while the span trims the common head and tail and measures what is left
 * between them.
 */
#include "model/SongDifference.h"

#include "model/EventList.h"
#include "model/MidiEvent.h"
#include "model/MidiMessage.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/TrackLyrics.h"
#include "model/TrackSymbols.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace {

std::string Dumped(const midi::CMidiMessage& message) {
    std::ostringstream text;
    message.Dump(text);
    return text.str();
}

bool SameEvent(const midi::CMidiEvent& a, const midi::CMidiEvent& b) {
    if (a.GetTick() != b.GetTick())
        return false;
    // Notes and their offs, most of a track, compare by what they play
    // without a dump.
    const midi::CChannelMessage* channelA = a.AsChannelMessage();
    const midi::CChannelMessage* channelB = b.AsChannelMessage();
    // When just one is a channel message the pointers differ and no dump is made; when neither is,
    // both are null and the dumped text decides. Below this both pointers are valid.
    if (channelA == nullptr || channelB == nullptr)
        return channelA == channelB && Dumped(*a.GetMessage()) == Dumped(*b.GetMessage());
    const midi::CNoteOnMessage* noteA = midi::NoteOnOf(a);
    const midi::CNoteOnMessage* noteB = midi::NoteOnOf(b);
    // The test that both or neither are note-ons must come before the lengths, since noteB is
    // followed once noteA is known to exist.
    return channelA->GetStatus() == channelB->GetStatus() && channelA->GetDataWord() == channelB->GetDataWord() &&
           channelA->GetSymbol() == channelB->GetSymbol() && (noteA == nullptr) == (noteB == nullptr) &&
           (noteA == nullptr || noteA->GetNoteLength() == noteB->GetNoteLength());
}

// The tick of the first event where the lists part; -1 when they are alike.
// The end of a track follows its last event and tells nothing of its own.
int FirstDifference(const midi::CMidiTrack* a, const midi::CMidiTrack* b) {
    // A track object shared by both sides is settled here without a walk; so are two missing
    // tracks.
    if (a == b)
        return -1;
    static const midi::EventList kNone;
    const midi::EventList& first = a != nullptr ? a->GetEvents() : kNone;
    const midi::EventList& second = b != nullptr ? b->GetEvents() : kNone;
    // Gives the first index from i on that is not an end of track, or the list's size.
    const auto next = [](const midi::EventList& events, std::size_t i) {
        while (i < events.size() && events[i].IsEndOfTrack())
            ++i;
        return i;
    };
    std::size_t i = next(first, 0);
    std::size_t j = next(second, 0);
    while (i < first.size() && j < second.size() && SameEvent(first[i], second[j])) {
        i = next(first, i + 1);
        j = next(second, j + 1);
    }
    // The earlier of the two mismatched events counts: ticks 0, 480, 960 against 0, 960 part at
    // the second event and give 480.
    if (i < first.size() && j < second.size())
        return std::min(first[i].GetTick(), second[j].GetTick());
    if (i < first.size())
        return first[i].GetTick();
    return j < second.size() ? second[j].GetTick() : -1;
}

} // namespace

int FirstDifferingTick(const std::vector<CMusicScore::SharedTrack>& before, const CMusicScore& after) {
    const int count = std::max(static_cast<int>(before.size()), after.GetTrackCount());
    int earliest = -1;
    for (int i = 0; i < count; ++i) {
        const midi::CMidiTrack* old =
            i < static_cast<int>(before.size()) ? before[static_cast<std::size_t>(i)].get() : nullptr;
        const int tick = FirstDifference(old, i < after.GetTrackCount() ? after.GetTrack(i) : nullptr);
        // Tick 0 is a real answer, so only a negative value means that nothing was found.
        if (tick >= 0 && (earliest < 0 || tick < earliest))
            earliest = tick;
    }
    return earliest;
}

TickSpan& TickSpan::operator|=(const TickSpan& other) {
    first = std::min(first, other.first);
    last = std::max(last, other.last);
    return *this;
}

namespace {

// The tick a note ends on; an event's own tick for any other.
int EndOf(const midi::CMidiEvent& event) {
    const midi::CNoteOnMessage* note = midi::NoteOnOf(event);
    // A negative note length counts as 0, so an end never lies before its start.
    return event.GetTick() + (note != nullptr ? std::max(0, note->GetNoteLength()) : 0);
}

bool HasLyrics(const midi::CMidiTrack& track) {
    const std::vector<midi::LyricVerse>& verses = track.Lyrics().GetVerses();
    return std::any_of(verses.begin(), verses.end(),
                       [](const midi::LyricVerse& verse) { return !verse.syllables.empty(); });
}

bool SameSymbols(const midi::CMidiTrack& a, const midi::CMidiTrack& b) {
    const auto& first = a.Symbols().List();
    const auto& second = b.Symbols().List();
    // The sizes are tested first because std::equal reads as many symbols from the second list as
    // the first one has. The order matters too: the same symbols rearranged count as different.
    return first.size() == second.size() &&
           std::equal(first.begin(), first.end(), second.begin(),
                      [](const auto& x, const auto& y) { return x->IsEqual(*y) != 0; });
}

} // namespace

std::optional<TickSpan> ChangedNotationTicks(const midi::CMidiTrack& before, const midi::CMidiTrack& after) {
    if (HasLyrics(before) || HasLyrics(after) ||
        before.Settings().GetTrackClef() != after.Settings().GetTrackClef() || !SameSymbols(before, after))
        return std::nullopt;
    const midi::EventList& a = before.GetEvents();
    const midi::EventList& b = after.GetEvents();
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && SameEvent(a[head], b[head]))
        ++head;
    if (head == a.size() && head == b.size())
        return std::nullopt;
    // Trims the common tail but never past head, so no event is matched twice. Notes at 0, 480,
    // 960 against 0, 480, 480, 960 give head 2 and tails 2 and 3, leaving just the added note.
    std::size_t tailA = a.size();
    std::size_t tailB = b.size();
    while (tailA > head && tailB > head && SameEvent(a[tailA - 1], b[tailB - 1])) {
        --tailA;
        --tailB;
    }
    // An inverted span that the first event joined to it replaces. At least one of the two ranges
    // holds an event, as the lists differ at head.
    TickSpan span{midi::kMaxTick, 0};
    // Both versions are measured: a removed note is found only in the old list, an added one only
    // in the new.
    for (const auto& [events, end] : {std::pair{&a, tailA}, std::pair{&b, tailB}}) {
        for (std::size_t i = head; i < end; ++i)
            span |= TickSpan{(*events)[i].GetTick(), EndOf((*events)[i])};
    }
    // A note sounding into the change is cut by a note put in there, or
    // no longer.
    const int changed = span.first;
    // The events before head are alike in both lists, so reading one is enough. With the change at
    // 480, a note at 240 of length 300 ends at 540 and pulls the start back to 240; one ending
    // exactly at 480 is left out.
    for (std::size_t i = 0; i < head; ++i) {
        if (EndOf(b[i]) > changed)
            span |= TickSpan{b[i].GetTick(), EndOf(b[i])};
    }
    return span;
}

std::optional<TickSpan> ChangedNotationTicks(
    const std::vector<std::pair<const midi::CMidiTrack*, const midi::CMidiTrack*>>& versions) {
    std::optional<TickSpan> all;
    for (const auto& [before, after] : versions) {
        const std::optional<TickSpan> span =
            before != nullptr && after != nullptr ? ChangedNotationTicks(*before, *after) : std::nullopt;
        // One pair without a span, or with a missing version, voids the whole result, since a
        // partial span would hide that track's change.
        if (!span.has_value())
            return std::nullopt;
        // The result is one span with its gaps included: 0 to 480 and 960 to 1440 give 0 to 1440.
        all = all.has_value() ? (*all |= *span) : *span;
    }
    return all;
}
