#pragma once

#include "model/BulkAllocator.h"
#include "model/MidiEvent.h"

#include <vector>

namespace midi {

class CNoteOnMessage;

// A list of timed events in non-decreasing tick order, closed by an End of Track
// event. Absolute ticks are the reference: every operation here repairs the
// deltas after it and keeps the End of Track last, at the tick of the event
// before it (the End of Track rule).
using EventList = std::vector<CMidiEvent, BulkAllocator<CMidiEvent>>;

// The index at which an event of the tick belongs: after the events of the same
// tick (afterEqual 1) or before them (any other value).
int FindEventIndexIn(const EventList& events, int tick, int afterEqual);
// Inserts the event at the tick (the event's own tick is ignored); returns its index.
int InsertEventInto(EventList& events, int tick, CMidiEvent&& event, int afterEqual);
// Inserts the event before the event at the index; returns the index.
int InsertEventAtIndex(EventList& events, int index, int tick, CMidiEvent&& event);
// Inserts a note on and its note off (length ticks later); returns the note on's
// index, or -1 (and the event keeps its message) when the event is not a note on.
int InsertNoteInto(EventList& events, int tick, CMidiEvent&& event);
// Pairs every note on with the unclaimed note off of its key at its own length,
// else with the nearest unclaimed one, and stores lengths and links; a note on
// without one gets a note off two quarters later.
int NormalizeList(EventList& events, int ticksPerQuarter);
// The first unclaimed note off of the key after the index, which it then claims.
int FindNoteOffForIn(EventList& events, int key, int index);
void ApplyEndOfTrackRule(EventList& events);
// Every delta from the ticks: the distance from the event before, the first
// event's its own tick.
void DeriveDeltas(EventList& events);
// Puts every channel message of the list on the channel.
void SetChannelOfMessages(int channel, EventList& events);

// What a player plays of a track, in tick order: the track's own events, shared
// with it (a track a player holds is never changed in place), and the notes its
// score symbols add, which the track keeps beside them. Ticks are the reference;
// the deltas of shared events count from the track's events, not from the list's.
using PlayList = std::vector<const CMidiEvent*, BulkAllocator<const CMidiEvent*>>;

// The note-on message of an event that is a note on, else null.
CNoteOnMessage* NoteOnOf(const CMidiEvent& event);


} // namespace midi
