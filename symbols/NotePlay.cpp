/*
 * Places hand-built notes in time by their ticks. ShareTupletTicks, where used, must run before
 * InsertItems, which reads each item's length to find the next start.
 */
#include "symbols/NotePlay.h"

#include "model/NoteCodeItem.h"
#include "model/NoteRecord.h"
#include "model/SymbolScene.h"

#include <algorithm>

namespace note_play {

void ShareTupletTicks(std::vector<NoteCodeItem>& items, int firstDuration, int ticksPerQuarter) {
    if (items.empty())
        return;
    const int ticks = CalcTupletNoteTicks(firstDuration, static_cast<int>(items.size()), ticksPerQuarter);
    for (NoteCodeItem& item : items)
        item.ticks = ticks;
}

void InsertItems(const CSymbolScene& scene, const midi::CMidiTrack& track, midi::CTrackPlayList& list,
                 const std::vector<NoteCodeItem>& items, int tick, bool before, int ignoreKey) {
    if (before) {
        // Goes from the last item to the first, each starting its own length before the one after
        // it: lengths 120 and 60 before tick 480 start at 300 and 420.
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            tick = std::max(0, tick - item->ticks);
            scene.InsertInputNote(tick, *item, track, list, ignoreKey);
        }
        return;
    }
    for (const NoteCodeItem& item : items) {
        scene.InsertInputNote(tick, item, track, list, ignoreKey);
        tick += item.ticks;
    }
}

} // namespace note_play
