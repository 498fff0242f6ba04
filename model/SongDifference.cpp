#include "model/SongDifference.h"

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
int FirstDifference(const midi::CMidiTrack* a, const midi::CMidiTrack* b) {
    if (a == b)
        return -1;
    if (a == nullptr || b == nullptr) {
        const midi::CMidiTrack* only = a != nullptr ? a : b;
        return only->GetEvents().empty() ? -1 : only->GetEvents().front().GetTick();
    }
    const auto& first = a->GetEvents();
    const auto& second = b->GetEvents();
    const auto [i, j] = std::mismatch(first.begin(), first.end(), second.begin(), second.end(), SameEvent);
    if (i == first.end() && j == second.end())
        return -1;
    if (i == first.end())
        return j->GetTick();
    if (j == second.end())
        return i->GetTick();
    return std::min(i->GetTick(), j->GetTick());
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
