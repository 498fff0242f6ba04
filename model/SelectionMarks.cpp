/*
 * Keeps a selection in step with tracks that are copied, edited and replaced. Both maps lead from
 * an object's address to its track's address, and the erasing helpers compare these without
 * following them, so a mark can be dropped after its object is gone. CarryOver pairs the contents
 * of two tracks by order and so has to run while the copy still mirrors the original;
 * KeepLiveObjects and KeepTracks then prune what the edit left behind.
 */
#include "model/SelectionMarks.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SymbolBase.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

// Scans the marks, not the track, so callers can skip walking a long track with nothing selected.
template <class Map>
bool HasMarksOf(const Map& marks, const midi::CMidiTrack& track) {
    return std::any_of(marks.begin(), marks.end(), [&track](const auto& mark) { return mark.second == &track; });
}

template <class Map>
void EraseMarksOf(Map& marks, const midi::CMidiTrack& track) {
    std::erase_if(marks, [&track](const auto& mark) { return mark.second == &track; });
}

// Drops the track's marks of objects the track does not list among its live ones.
template <class Map, class Live>
void KeepLiveMarks(Map& marks, const midi::CMidiTrack& track, const Live& live) {
    // Marks of other tracks must stay: their objects are missing from this live set too.
    std::erase_if(marks, [&](const auto& mark) { return mark.second == &track && live.count(mark.first) == 0; });
}

template <class Map>
void KeepMarksOfTracks(Map& marks, const std::vector<const midi::CMidiTrack*>& tracks) {
    std::erase_if(marks, [&tracks](const auto& mark) {
        return std::find(tracks.begin(), tracks.end(), mark.second) == tracks.end();
    });
}

} // namespace

// Marking an object again replaces its track; unmarking goes by the object alone and does nothing
// when there was no mark.
void CSelectionMarks::Select(const midi::CMidiTrack& track, const midi::CMidiMessage& message, bool selected) {
    if (selected)
        m_messages[&message] = &track;
    else
        m_messages.erase(&message);
}

void CSelectionMarks::Select(const midi::CMidiTrack& track, const CSymbolBase& symbol, bool selected) {
    if (selected)
        m_symbols[&symbol] = &track;
    else
        m_symbols.erase(&symbol);
}

void CSelectionMarks::ClearEvents(const midi::CMidiTrack& track) { EraseMarksOf(m_messages, track); }

void CSelectionMarks::ClearSymbols(const midi::CMidiTrack& track) { EraseMarksOf(m_symbols, track); }

void CSelectionMarks::Clear() {
    m_messages.clear();
    m_symbols.clear();
}

// Adds marks for the copy and leaves the original's in place, so both tracks are marked until one
// is pruned or cleared.
void CSelectionMarks::CarryOver(const midi::CMidiTrack& original, const midi::CMidiTrack& copy,
                                bool withSymbolEvents) {
    CarryOverEvents(original, copy, withSymbolEvents);
    CarryOverSymbols(original, copy);
}

void CSelectionMarks::CarryOverEvents(const midi::CMidiTrack& original, const midi::CMidiTrack& copy,
                                      bool withSymbolEvents) {
    if (!HasMarksOf(m_messages, original))
        return;
    // The copy holds the original's events in order, less the symbols' when it
    // leaves them out, and with a note off put behind any unpaired note.
    const midi::EventList& from = original.GetEvents();
    const midi::EventList& to = copy.GetEvents();
    // Moves only forward, so events pair in order. With notes at 0 and 480 and a note off added to
    // the copy at 240, the search for the second note passes the off and stops at 480.
    std::size_t next = 0;
    for (const midi::CMidiEvent& event : from) {
        const midi::CMidiMessage* message = event.GetMessage();
        // Searching for an event the copy lacks could run past later ones and lose their marks.
        if (!withSymbolEvents && message->GetSymbol() != 0)
            continue;
        while (next < to.size() &&
               (to[next].GetTick() != event.GetTick() || to[next].GetMessage()->GetStatus() != message->GetStatus()))
            ++next;
        if (next == to.size())
            break;
        if (IsSelected(*message))
            Select(copy, *to[next].GetMessage(), true);
        // Steps on even when the event is unselected, so two chord notes of equal tick and status
        // pair with separate events.
        ++next;
    }
}

void CSelectionMarks::CarryOverSymbols(const midi::CMidiTrack& original, const midi::CMidiTrack& copy) {
    if (!HasMarksOf(m_symbols, original))
        return;
    // The copy holds a clone of each of the original's symbols, in order.
    const auto& from = original.GetSymbols();
    const auto& to = copy.GetSymbols();
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
        if (IsSelected(*from[i]))
            Select(copy, *to[i], true);
    }
}

void CSelectionMarks::KeepLiveObjects(const midi::CMidiTrack& track) {
    if (HasMarksOf(m_messages, track)) {
        std::unordered_set<const midi::CMidiMessage*> live;
        for (const midi::CMidiEvent& event : track.GetEvents())
            live.insert(event.GetMessage());
        KeepLiveMarks(m_messages, track, live);
    }
    if (HasMarksOf(m_symbols, track)) {
        std::unordered_set<const CSymbolBase*> live;
        for (const auto& symbol : track.GetSymbols())
            live.insert(symbol.get());
        KeepLiveMarks(m_symbols, track, live);
    }
}

void CSelectionMarks::KeepTracks(const CMusicScore& song) {
    std::vector<const midi::CMidiTrack*> tracks;
    for (int i = 0; i < song.GetTrackCount(); ++i)
        tracks.push_back(song.GetTrack(i));
    KeepMarksOfTracks(m_messages, tracks);
    KeepMarksOfTracks(m_symbols, tracks);
}
