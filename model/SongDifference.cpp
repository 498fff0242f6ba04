#include "model/SongDifference.h"

#include "model/EventList.h"
#include "model/MidiEvent.h"
#include "model/MidiMessage.h"
#include "model/MidiTrack.h"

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
    return a.GetTick() == b.GetTick() && Dumped(*a.GetMessage()) == Dumped(*b.GetMessage());
}

// The tick of the first event where the lists part; -1 when they are alike.
// The end of a track follows its last event and tells nothing of its own.
int FirstDifference(const midi::CMidiTrack* a, const midi::CMidiTrack* b) {
    if (a == b)
        return -1;
    static const midi::EventList kNone;
    const midi::EventList& first = a != nullptr ? a->GetEvents() : kNone;
    const midi::EventList& second = b != nullptr ? b->GetEvents() : kNone;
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
    if (i < first.size() && j < second.size())
        return std::min(first[i].GetTick(), second[j].GetTick());
    if (i < first.size())
        return first[i].GetTick();
    return j < second.size() ? second[j].GetTick() : -1;
}

} // namespace

int FirstDifferingTick(const std::vector<CMusicScore::TrackPtr>& before, const CMusicScore& after) {
    const int count = std::max(static_cast<int>(before.size()), after.GetTrackCount());
    int earliest = -1;
    for (int i = 0; i < count; ++i) {
        const midi::CMidiTrack* old =
            i < static_cast<int>(before.size()) ? before[static_cast<std::size_t>(i)].get() : nullptr;
        const int tick = FirstDifference(old, i < after.GetTrackCount() ? after.GetTrack(i) : nullptr);
        if (tick >= 0 && (earliest < 0 || tick < earliest))
            earliest = tick;
    }
    return earliest;
}
