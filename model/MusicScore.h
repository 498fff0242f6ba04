#pragma once

#include "model/MeasureInfo.h"
#include "model/NotationSettings.h"

#include <cstdint>
#include <memory>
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

    // The largest tick of a last event before the End of Track over all tracks.
    int GetLastTick() const;
    // Appends zeroed bar records to every track that has fewer than the grid's measures.
    void ExtendTrackBarRecords();

private:
    CMeasureInfo m_measureInfo;
    midi::NotationSettings m_defaultNotation;
    std::vector<std::shared_ptr<midi::CMidiTrack>> m_tracks;
    std::uint16_t m_ticksPerQuarter = 96;
};
