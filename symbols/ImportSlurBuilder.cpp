/*
 * Turns a pair of note events into a new slur symbol that the caller owns, carrying over their
 * ticks and track number.
 */
#include "symbols/ImportSlurBuilder.h"

#include "symbols/GraphCtrls.h"

#include <algorithm>

std::unique_ptr<CSymbolBase> CImportSlurBuilder::BuildSlur(const midi::CMidiTrack& track,
                                                           const midi::NotePair& notes) {
    const midi::EventList& events = track.GetEvents();
    // Event index, not the order in the pair, decides the ends: indices 9 and 4 give left 4 and
    // right 9.
    const int left = std::min(notes.first.eventIndex, notes.second.eventIndex);
    const int right = std::max(notes.first.eventIndex, notes.second.eventIndex);
    auto slur = std::make_unique<CGraphCtrls>();
    slur->SetCatalogueCode(kSlurCode);
    slur->SetTrackIndex(notes.first.track);
    slur->SetTick(events.at(static_cast<std::size_t>(left)).GetTick());
    slur->SetEndTick(events.at(static_cast<std::size_t>(right)).GetTick());
    return slur;
}
