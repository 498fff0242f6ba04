#include "model/MusicScore.h"

#include "model/MidiTrack.h"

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
