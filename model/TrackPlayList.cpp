#include "model/TrackPlayList.h"

#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"

#include <algorithm>

namespace midi {
namespace {

// Where an event of the tick goes in the play list: after the events of its tick
// (afterEqual) or before them, and always before an End of Track, which the list
// keeps last.
std::size_t PlayListIndex(const PlayList& list, int tick, bool afterEqual) {
    const auto end = !list.empty() && list.back()->IsEndOfTrack() ? list.end() - 1 : list.end();
    const auto at = afterEqual ? std::upper_bound(list.begin(), end, tick,
                                                  [](int t, const CMidiEvent* e) { return t < e->GetTick(); })
                               : std::lower_bound(list.begin(), end, tick,
                                                  [](const CMidiEvent* e, int t) { return e->GetTick() < t; });
    return static_cast<std::size_t>(at - list.begin());
}

} // namespace

std::shared_ptr<const CTrackPlayList> CTrackPlayList::Build(const CMidiTrack& track, const CSymbolScene* scene) {
    auto built = std::make_shared<CTrackPlayList>();
    const EventList& events = track.Events().List();
    built->m_playList.reserve(events.size());
    for (const CMidiEvent& event : events)
        built->m_playList.push_back(&event);
    for (const auto& symbol : track.Symbols().List())
        symbol->AppendPlayEvents(*built, track, scene);
    return built;
}

const CMidiEvent* CTrackPlayList::KeepPlayEvent(CMidiEvent&& event) {
    return m_symbolPlayEvents.emplace_back(std::make_unique<CMidiEvent>(std::move(event))).get();
}

void CTrackPlayList::AddPlayNote(int tick, CMidiEvent&& note) {
    const CNoteOnMessage* noteOn = NoteOnOf(note);
    if (noteOn == nullptr)
        return;
    const int length = noteOn->GetNoteLength();
    const auto add = [this](int at, CMidiEvent&& event, bool afterEqual) {
        event.SetTick(at);
        event.SetDelta(0);
        const std::size_t index = PlayListIndex(m_playList, at, afterEqual);
        const CMidiEvent* added = KeepPlayEvent(std::move(event));
        m_playList.insert(m_playList.begin() + static_cast<std::ptrdiff_t>(index), added);
    };
    add(tick, std::move(note), true);
    // A note off with a length goes before the events of its tick, so that a note
    // of the same key starting there sounds.
    add(tick + length, CMidiEvent(noteOn->MakeNoteOff(), 0, 0), length <= 0);
    // The End of Track follows the last event, as in an edit list.
    if (m_playList.size() >= 2 && m_playList.back()->IsEndOfTrack() &&
        m_playList.back()->GetTick() < m_playList[m_playList.size() - 2]->GetTick()) {
        const CMidiEvent& endOfTrack = *m_playList.back();
        m_playList.back() =
            KeepPlayEvent(CMidiEvent(endOfTrack.GetMessage()->Clone(), 0, m_playList[m_playList.size() - 2]->GetTick()));
    }
}

} // namespace midi
