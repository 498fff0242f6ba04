#pragma once

#include <vector>

class CSymbolScene;
struct NoteCodeItem;
namespace midi {
class CMidiTrack;
class CTrackPlayList;
} // namespace midi

// How hand-built notes sound: one after another from a tick, through the
// scene's note input, into the play list being built for the track.
namespace note_play {

// Every item takes the length of one note of an n-tuplet of the first row's
// duration, n the number of items.
void ShareTupletTicks(std::vector<NoteCodeItem>& items, int firstDuration, int ticksPerQuarter);

// The items from the tick on, or (before) so that the last ends at the tick,
// never before tick 0; a rest takes its time and sounds nothing.
void InsertItems(const CSymbolScene& scene, const midi::CMidiTrack& track, midi::CTrackPlayList& list,
                 const std::vector<NoteCodeItem>& items, int tick, bool before, int ignoreKey);

} // namespace note_play
