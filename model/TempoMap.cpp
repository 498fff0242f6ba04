/*
 * Answers tempo and time questions from a list of references to the song's Set Tempo events, and
 * edits those events. Collect fills the list, which the song holds, and the queries walk it in
 * tick order. A reference is a track and an event index, not a copy, so inserting or deleting
 * events can make it name another event until Collect runs again. Rebuild therefore copies the
 * tempos out before it deletes and reinserts the events.
 */
#include "model/TempoMap.h"

#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"

#include <stdexcept>

// The fraction is dropped: 500000 gives 120, and 700000 gives 85 from 85.7. A value of 0 gives 0
// instead of a division by zero.
int CTempoMap::TempoToBpm(int value) { return value != 0 ? static_cast<int>(60000000.0 / value) : 0; }

int CTempoMap::EventTick(const TempoEventRef& ref) const {
    const midi::CMidiTrack* track = m_song.GetTrack(ref.track);
    if (track == nullptr)
        throw std::invalid_argument("tempo event of a missing track");
    return track->GetEvents().at(static_cast<std::size_t>(ref.event)).GetTick();
}

int CTempoMap::EventTempo(const TempoEventRef& ref) const {
    const midi::CMidiTrack* track = m_song.GetTrack(ref.track);
    if (track == nullptr)
        throw std::invalid_argument("tempo event of a missing track");
    const int tempo = static_cast<int>(
        track->GetEvents().at(static_cast<std::size_t>(ref.event)).AsMetaMessage()->GetTempo());
    return tempo > 0 ? tempo : kDefaultTempo;
}

// The result is 1 also for a song that has tracks but no tempo event, and 0 for one without
// tracks. With 1 the list keeps track 0's own event order; otherwise it is sorted by tick.
int CTempoMap::Collect() const {
    std::vector<TempoEventRef>& list = m_song.m_tempoEvents;
    list.clear();
    if (m_song.GetTrackCount() == 0)
        return 0;
    bool outsideTrackZero = false;
    for (int t = 0; t < m_song.GetTrackCount(); ++t) {
        const midi::EventList& events = m_song.GetTrack(t)->GetEvents();
        for (std::size_t e = 0; e < events.size(); ++e) {
            if (events[e].IsTempo()) {
                list.push_back({t, static_cast<std::int32_t>(e)});
                outsideTrackZero = outsideTrackZero || t != 0;
            }
        }
    }
    if (!outsideTrackZero)
        return 1;
    // The queries stop at the first event past their tick, so events gathered track by track must
    // be put in tick order. This selection sort can reorder events of equal tick: 5a, 5b, 1
    // becomes 1, 5b, 5a.
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::size_t smallest = i;
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            if (EventTick(list[j]) < EventTick(list[smallest]))
                smallest = j;
        }
        std::swap(list[i], list[smallest]);
    }
    return 0;
}

// Without collectFirst the answer rests on the list as it was last filled.
int CTempoMap::GetBpmAt(int tick, bool collectFirst) const {
    if (collectFirst)
        Collect();
    int index = -1;
    int tempo = kDefaultTempo;
    GetTempoAt(tick, index, tempo);
    return index < 0 ? kDefaultBpm : TempoToBpm(tempo);
}

// The last event at or before the tick wins, also among several at one tick. With events at 0 and
// 960, tick 959 gives index 0 and tick 960 gives index 1. The index counts in the collected list,
// not in a track; -1 means that no event has come yet.
void CTempoMap::GetTempoAt(int tick, int& index, int& tempo) const {
    index = -1;
    tempo = kDefaultTempo;
    const std::vector<TempoEventRef>& list = m_song.m_tempoEvents;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Ticks compare unsigned, so a negative tick lies after every event.
        if (static_cast<unsigned>(EventTick(list[i])) > static_cast<unsigned>(tick))
            break;
        index = static_cast<int>(i);
        tempo = EventTempo(list[i]);
    }
}

// Sums ticks times tempo over each stretch between tempo events. At 480 ticks per quarter, with
// 500000 up to tick 960 and 250000 after it, tick 1440 gives (960 * 500000 + 480 * 250000) / 480 =
// 1250000. Dividing once keeps rounding losses from adding up.
std::int64_t CTempoMap::TickToMicros(int tick) const {
    const int ticksPerQuarter = m_song.GetPPQ();
    if (ticksPerQuarter <= 0 || tick <= 0)
        return 0;
    // Microsecond-ticks, divided once at the end.
    std::int64_t sum = 0;
    int from = 0;
    int tempo = kDefaultTempo;
    for (const TempoEventRef& ref : m_song.GetTempoEvents()) {
        const int at = EventTick(ref);
        if (at >= tick)
            break;
        // Widened before the product, which soon outgrows 32 bits: 4800 ticks at 500000 make
        // 2400000000.
        sum += static_cast<std::int64_t>(at - from) * tempo;
        from = at;
        tempo = EventTempo(ref);
    }
    sum += static_cast<std::int64_t>(tick - from) * tempo;
    return sum / ticksPerQuarter;
}

// Changes the first tempo event found at the tick, or inserts one if there is none, so repeated
// calls for a tick don't pile up events. A tempo of 0 returns before the track is checked.
void CTempoMap::SetTempo(int tick, int tempo, int track) {
    if (tempo == 0)
        return;
    if (track < 0 || track >= m_song.GetTrackCount())
        throw std::invalid_argument("tempo for a track outside the song");
    midi::CMidiTrack& target = *m_song.OwnTrack(track);
    const midi::EventList& events = target.GetEvents();
    for (int i = target.Events().FindEventIndex(tick, 0); i < static_cast<int>(events.size()); ++i) {
        const midi::CMidiEvent& event = events[static_cast<std::size_t>(i)];
        if (event.GetTick() != tick)
            break;
        if (event.IsTempo()) {
            midi::CMetaMessage* meta = event.AsMetaMessage();
            if (static_cast<int>(meta->GetTempo()) != tempo)
                meta->SetTempo(static_cast<std::uint32_t>(tempo));
            return;
        }
    }
    // A Set Tempo event holds its value in three bytes, so the message is made with room for them
    // before SetTempo fills them in.
    const std::uint8_t zeros[3] = {0, 0, 0};
    auto meta = std::make_unique<midi::CMetaMessage>(midi::CMetaMessage::kTempo, zeros, 3);
    meta->SetTempo(static_cast<std::uint32_t>(tempo));
    target.InsertEvent(tick, midi::CMidiEvent(std::move(meta), 0, tick), 1);
}

// Here the event is an index in the track itself, not in the collected list. An event of another
// kind is left alone; an index outside the track throws.
void CTempoMap::SetTempoOfEvent(int event, int tempo, int track) {
    midi::CMidiTrack* target = m_song.OwnTrack(track);
    if (target == nullptr)
        throw std::invalid_argument("tempo for a track outside the song");
    const midi::CMidiEvent& tempoEvent = target->GetEvents().at(static_cast<std::size_t>(event));
    if (tempoEvent.IsTempo())
        tempoEvent.AsMetaMessage()->SetTempo(static_cast<std::uint32_t>(tempo));
}

// Reads the raw tempo rather than EventTempo's, so an event of tempo 0 is dropped here instead of
// counting as the default. The list must be current.
int CTempoMap::GatherTempos() {
    m_gathered.clear();
    for (const TempoEventRef& ref : m_song.GetTempoEvents()) {
        const int tempo = static_cast<int>(
            m_song.GetTrack(ref.track)->GetEvents().at(static_cast<std::size_t>(ref.event)).AsMetaMessage()->GetTempo());
        if (tempo > 0)
            m_gathered.emplace_back(EventTick(ref), tempo);
    }
    return static_cast<int>(m_gathered.size());
}

void CTempoMap::RemoveAllTempoEvents() {
    for (int t = 0; t < m_song.GetTrackCount(); ++t) {
        midi::CMidiTrack& track = *m_song.OwnTrack(t);
        // Going backwards keeps the indexes still to be visited valid after a deletion. The start
        // at the second last event leaves the track's last event in place.
        for (int i = track.GetEventCount() - 2; i >= 0; --i) {
            if (track.GetEvents()[static_cast<std::size_t>(i)].IsTempo())
                track.Events().DeleteEvent(i, 0);
        }
    }
}

// When the first Collect gives 1, nothing is touched. Otherwise the order matters: the gathered
// pairs must exist before the events go. Of several tempos gathered for one tick, the last one
// stays, since SetTempo overwrites the earlier ones.
int CTempoMap::Rebuild() {
    if (Collect() == 1)
        return 1;
    GatherTempos();
    RemoveAllTempoEvents();
    for (const auto& [tick, tempo] : m_gathered)
        SetTempo(tick, tempo, 0);
    return Collect();
}
