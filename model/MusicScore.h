#pragma once

#include "model/MeasureInfo.h"
#include "model/NotationSettings.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace midi {
class CMidiTrack;
}

// The song: its tracks (track 0 is the tempo track), the bar grid, the default
// notation settings of new tracks and the ticks per quarter note. Tracks are
// shared with the undo history's snapshots, so the song holds them by shared
// pointer and never changes one in place that a snapshot may hold.
class CMusicScore {
public:
    // The fewest ticks per quarter the time grid can divide into 32nd steps.
    static constexpr int kMinTicksPerQuarter = 8;

    CMusicScore();
    ~CMusicScore();
    CMusicScore(const CMusicScore&) = delete;
    CMusicScore& operator=(const CMusicScore&) = delete;

    void SetDefaultNotation();
    const midi::NotationSettings& GetDefaultNotation() const { return m_defaultNotation; }

    int GetPPQ() const { return m_ticksPerQuarter; }
    // Refuses (returning false, changing nothing) values below the minimum.
    bool SetPPQ(int ticksPerQuarter);

    int GetTrackCount() const { return static_cast<std::uint16_t>(m_tracks.size()); }
    midi::CMidiTrack* GetTrack(int index) const;
    // Adds a track at the end; returns its index.
    int AppendTrack(std::shared_ptr<midi::CMidiTrack> track);

    CMeasureInfo& GetMeasureInfo() { return m_measureInfo; }
    const CMeasureInfo& GetMeasureInfo() const { return m_measureInfo; }

    // The tracks the score views show, in order, and the track editing works on.
    const std::vector<int>& GetVisibleTracks() const { return m_visibleTracks; }
    void SetVisibleTracks(std::vector<int> tracks) { m_visibleTracks = std::move(tracks); }
    int GetCurrentTrack() const { return m_currentTrack; }
    void SetCurrentTrackIndex(int index) { m_currentTrack = index; }

    // The largest tick of a last event before the End of Track over all tracks.
    int GetLastTick() const;
    // Appends zeroed bar records to every track that has fewer than the grid's measures.
    void ExtendTrackBarRecords();

    // The default grouping of a bar's beats: one group per beat for beat units 1, 2
    // and 4, fixed groupings of twos and threes of eighth or sixteenth slots.
    static void GetBeatGroups(std::vector<int>& groups, int numerator, int beatUnit, int variant);
    // The augmentation dots and duration lines of a length in splits.
    static std::pair<int, int> DecodeBeatSplit(int splits);

private:
    CMeasureInfo m_measureInfo;
    midi::NotationSettings m_defaultNotation;
    std::vector<std::shared_ptr<midi::CMidiTrack>> m_tracks;
    std::vector<int> m_visibleTracks;
    std::int32_t m_currentTrack = -1;
    std::uint16_t m_ticksPerQuarter = 96;
};
