#include "model/SelectionMarks.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

void CSelectionMarks::Select(const midi::CMidiTrack& track, const midi::CMidiMessage& message, bool selected) {
    if (selected)
        m_messages[&message] = &track;
    else
        m_messages.erase(&message);
}

bool CSelectionMarks::HasMarksOf(const midi::CMidiTrack& track) const {
    return std::any_of(m_messages.begin(), m_messages.end(),
                       [&track](const auto& mark) { return mark.second == &track; });
}

void CSelectionMarks::ClearEvents(const midi::CMidiTrack& track) {
    std::erase_if(m_messages, [&track](const auto& mark) { return mark.second == &track; });
}

void CSelectionMarks::CarryOver(const midi::CMidiTrack& original, const midi::CMidiTrack& copy,
                                bool withSymbolEvents) {
    if (!HasMarksOf(original))
        return;
    // The copy holds the original's events in order, less the symbols' when it
    // leaves them out, and with a note off put behind any unpaired note.
    const midi::EventList& from = original.GetEvents();
    const midi::EventList& to = copy.GetEvents();
    std::size_t next = 0;
    for (const midi::CMidiEvent& event : from) {
        const midi::CMidiMessage* message = event.GetMessage();
        if (!withSymbolEvents && message->GetSymbol() != 0)
            continue;
        while (next < to.size() &&
               (to[next].GetTick() != event.GetTick() || to[next].GetMessage()->GetStatus() != message->GetStatus()))
            ++next;
        if (next == to.size())
            break;
        if (IsSelected(*message))
            Select(copy, *to[next].GetMessage(), true);
        ++next;
    }
}

void CSelectionMarks::KeepLiveObjects(const midi::CMidiTrack& track) {
    if (!HasMarksOf(track))
        return;
    std::unordered_set<const midi::CMidiMessage*> live;
    for (const midi::CMidiEvent& event : track.GetEvents())
        live.insert(event.GetMessage());
    std::erase_if(m_messages, [&](const auto& mark) { return mark.second == &track && live.count(mark.first) == 0; });
}

void CSelectionMarks::KeepTracks(const CMusicScore& song) {
    std::vector<const midi::CMidiTrack*> tracks;
    for (int i = 0; i < song.GetTrackCount(); ++i)
        tracks.push_back(song.GetTrack(i));
    std::erase_if(m_messages, [&tracks](const auto& mark) {
        return std::find(tracks.begin(), tracks.end(), mark.second) == tracks.end();
    });
}
