#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CMusicScore;

// One Set Tempo event of a song.
struct TempoEventRef {
    std::int32_t track = 0;
    std::int32_t event = 0;
};

// The song's tempo: the tempo in force at a tick from the Set Tempo events,
// which all belong in track 0. Without one the tempo is 500000 microseconds per
// quarter, 120 beats per minute.
class CTempoMap {
public:
    static constexpr std::int32_t kDefaultTempo = 500000;
    static constexpr int kDefaultBpm = 120;
    // A tempo in microseconds per quarter is this over the beats per minute.
    static constexpr int kMicrosPerMinute = 60000000;

    explicit CTempoMap(CMusicScore& song) : m_song(song) {}

    // 60000000 / value, either way between microseconds per quarter and beats per minute.
    static int TempoToBpm(int value);

    // Refills the song's tempo event list, which follows from the tracks'
    // events, so a reader may refresh it; 1 when every tempo event is in track 0.
    int Collect() const;
    int GetBpmAt(int tick, bool collectFirst) const;
    void GetTempoAt(int tick, int& index, int& tempo) const;
    // The time from the song's start to the tick at the tempos collected, in
    // microseconds (the speed of playback left out).
    std::int64_t TickToMicros(int tick) const;
    void SetTempo(int tick, int tempo, int track);
    void SetTempoOfEvent(int event, int tempo, int track);
    // Moves tempo events outside track 0 into track 0.
    int Rebuild();
    void RemoveAllTempoEvents();
    int GatherTempos();

private:
    int EventTick(const TempoEventRef& ref) const;
    // The tempo of an event; a tempo of 0 (possible from a file) counts as the default.
    int EventTempo(const TempoEventRef& ref) const;

    CMusicScore& m_song;
    std::vector<std::pair<int, int>> m_gathered;
};
