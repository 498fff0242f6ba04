#include "model/MusicScore.h"

#include "model/MidiTrack.h"

#include <algorithm>

CMusicScore::CMusicScore() : m_measureInfo(*this) { SetDefaultNotation(); }

CMusicScore::~CMusicScore() = default;

void CMusicScore::SetDefaultNotation() {
    midi::NotationSettings& n = m_defaultNotation;
    n.spacingAbove = 50;
    n.spacingBelow = 50;
    n.lyricDistance = 10;
    n.lyricLineSpacing = 5;
    n.spareWord = 3;
    n.fontSetting = 5;
    n.lastFontSetting = -15;
    n.showLyrics = 1;
    n.dialogSettings = {1, 0, 0};
}

bool CMusicScore::SetPPQ(int ticksPerQuarter) {
    if (ticksPerQuarter < kMinTicksPerQuarter || ticksPerQuarter > 0xFFFF)
        return false;
    m_ticksPerQuarter = static_cast<std::uint16_t>(ticksPerQuarter);
    return true;
}

midi::CMidiTrack* CMusicScore::GetTrack(int index) const {
    if (index < 0 || index >= static_cast<int>(m_tracks.size()))
        return nullptr;
    return m_tracks[static_cast<std::size_t>(index)].get();
}

int CMusicScore::AppendTrack(std::shared_ptr<midi::CMidiTrack> track) {
    m_tracks.push_back(std::move(track));
    return static_cast<int>(m_tracks.size()) - 1;
}

int CMusicScore::GetLastTick() const {
    int last = 0;
    for (const auto& track : m_tracks) {
        const midi::EventList& events = track->GetEvents();
        if (events.size() >= 2)
            last = std::max(last, events[events.size() - 2].GetTick());
    }
    return last;
}

void CMusicScore::ExtendTrackBarRecords() {
    const std::size_t measures = static_cast<std::size_t>(m_measureInfo.GetMeasureCount());
    for (const auto& track : m_tracks) {
        std::vector<midi::TrackBarRecord>& records = track->GetBarRecords();
        if (records.size() < measures)
            records.resize(measures);
    }
}

void CMusicScore::GetBeatGroups(std::vector<int>& groups, int numerator, int beatUnit, int variant) {
    groups.clear();
    if (beatUnit == 1 || beatUnit == 2 || beatUnit == 4) {
        groups.assign(static_cast<std::size_t>(std::max(numerator, 0)), 1);
        return;
    }
    if ((beatUnit != 8 && beatUnit != 16) || numerator < 1 || numerator > 16)
        return;
    if (numerator <= 3) {
        groups = {numerator};
        return;
    }
    if (numerator == 4) {
        groups = {1, 1, 1, 1};
        return;
    }
    // Groups of eighth or sixteenth slots for numerators 5 to 16, by variant.
    static const std::vector<int> kVariant0[12] = {
        {2, 3}, {3, 3}, {3, 2, 2}, {3, 3, 2}, {3, 3, 3}, {3, 2, 3, 2},
        {3, 3, 3, 2}, {3, 3, 3, 3}, {3, 2, 3, 2, 3}, {3, 3, 3, 3, 2}, {3, 3, 3, 3, 3}, {3, 3, 2, 3, 3, 2}};
    if (variant == 0)
        groups = kVariant0[numerator - 5];
    else if (variant == 1 && numerator == 5)
        groups = {3, 2};
    else if (variant == 1 && numerator == 7)
        groups = {2, 3, 2};
    else if (variant == 3 && numerator == 7)
        groups = {2, 2, 3};
}

std::pair<int, int> CMusicScore::DecodeBeatSplit(int splits) {
    switch (splits) {
    case -1: return {-1, -1};
    case 1: return {0, 3};
    case 2: return {0, 2};
    case 3: return {1, 2};
    case 4: return {0, 1};
    case 5: return {0, 0};
    case 6: return {1, 1};
    case 7: return {2, 1};
    case 8: return {0, 0};
    case 12: return {1, 0};
    case 14: return {2, 0};
    default: return {4, 0};
    }
}
