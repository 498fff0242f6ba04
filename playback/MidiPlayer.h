#pragma once

#include "model/PlayRange.h"
#include "playback/MMTimer.h"
#include "playback/TickGenerator.h"

#include <atomic>
#include <memory>
#include <vector>

class CMusicScore;

namespace midi {

class CMIDIOutPort;
class CTrackPlayer;

// Plays the live song: one track player per track, steered through an ordered
// list of play ranges (each played a number of times) and an optional loop. It
// owns the song's playback clock; everything that follows playback listens to
// that clock's timer.
class CMidiPlayer : public CMMTimerListener {
public:
    explicit CMidiPlayer(CMIDIOutPort& port);
    ~CMidiPlayer() override;
    CMidiPlayer(const CMidiPlayer&) = delete;
    CMidiPlayer& operator=(const CMidiPlayer&) = delete;

    void SetSong(CMusicScore* song, int startTick);
    void Play();
    void Pause();
    void Stop();
    // Moves playback to the tick; 0 only when the output cannot be opened.
    int SetPosition(int tick);
    int StartFromTick(int tick);
    int AdvanceRange();
    void OnTick(CMMTimer& timer) override;
    void AllNotesOff();

    void MuteTrack(int index, int muted);
    void MuteAllTracks(int muted);
    int IsTrackMuted(int index) const;
    bool IsPlaying() const { return m_active != 0; }
    bool IsPaused() const { return m_paused != 0; }
    bool IsFinished() const { return m_finished != 0; }
    int RefreshPlayLists();

    // The player's copy of the document's play ranges, which it plays in order;
    // with fewer than two it plays the whole song.
    void SetPlayRanges(std::vector<PlayRange> ranges) { m_ranges = std::move(ranges); }
    const std::vector<PlayRange>& GetPlayRanges() const { return m_ranges; }

    int GetStartTick() const { return m_startTick; }
    void SetStartTick(int tick) { m_startTick = tick; }
    void SetLoop(int on, int rangeOnly, int start, int end);
    int GetLoopOn() const { return m_loopOn; }
    void SetLoopOn(int on) { m_loopOn = on; }

    CTickGenerator& GetTickGenerator() { return m_generator; }
    // Resets the clock to the song's ticks per quarter and the tick.
    void ResetTicks(int tick);

private:
    bool OnTimerThread() const;
    void StartClock();

    CMIDIOutPort& m_port;
    CTickGenerator m_generator;
    CMusicScore* m_song = nullptr;
    std::vector<std::unique_ptr<CTrackPlayer>> m_trackPlayers;
    std::vector<PlayRange> m_ranges;
    int m_currentRange = 0;
    int m_rangeStart = 0;
    int m_rangeEnd = 0;
    int m_repeatsDone = 0;
    int m_startTick = 0;
    int m_songEndTick = 0;
    int m_loopStart = 0;
    int m_loopEnd = 0;
    std::atomic<int> m_loopOn{0};
    std::atomic<int> m_loopRangeOnly{0};
    int m_insideLoop = 0;
    int m_savedRangeEnd = 0;
    std::atomic<int> m_active{0};
    std::atomic<int> m_paused{0};
    std::atomic<int> m_finished{0};
    int m_tickCalls = 0;
};

} // namespace midi
