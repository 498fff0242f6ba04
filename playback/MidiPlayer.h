#pragma once

#include "model/PlayRange.h"
#include "playback/MMTimer.h"
#include "playback/SongSnapshot.h"

#include <atomic>
#include <memory>
#include <vector>

namespace midi {

class CTickGenerator;
class CTimedOutput;
class CTrackPlayer;

// Plays a song snapshot: one track player per track, steered through an ordered
// list of play ranges (each played a number of times) and an optional loop, on
// the ticks of the engine's clock.
//
// Threads: the engine calls it on the thread that owns the clock (see
// CPlaybackEngine): the timer thread while the clock runs, the user-interface
// thread while it is stopped. It reads nothing of the live song. The playing,
// paused and finished flags are atomics that any thread may read.
class CMidiPlayer : public CMMTimerListener {
public:
    CMidiPlayer(CTimedOutput& port, CTickGenerator& clock);
    ~CMidiPlayer() override;
    CMidiPlayer(const CMidiPlayer&) = delete;
    CMidiPlayer& operator=(const CMidiPlayer&) = delete;

    // The song to play from now on, with its play order, placed at the start
    // tick; a playing player goes on there.
    void SetSong(std::shared_ptr<const CSongSnapshot> song, int startTick);
    // A new play order while the song stays; the current range is the one
    // holding the clock's tick.
    void SetPlayOrder(std::vector<PlayRange> order);
    // Starts from the start tick when stopped, else resumes; false when there is
    // nothing to play.
    bool Play();
    void Pause();
    // Stops and rewinds to tick 0; the notes end last, so the player has stopped
    // even when they cannot be sent.
    void Stop();
    // Moves playback to the tick; sounding notes end first while playing.
    void SetPosition(int tick);
    int StartFromTick(int tick);
    int AdvanceRange();
    void OnTick(CMMTimer& timer) override;
    void AllNotesOff();
    // Whether the player needs the clock's ticks: playing and not paused.
    bool WantsClock() const { return m_active != 0 && m_paused == 0; }
    // While the recorder records, the tracks play without ranges, loop or end.
    void SetRecording(bool on) { m_recording = on; }

    void MuteTrack(int index, int muted);
    void MuteAllTracks(int muted);
    int IsTrackMuted(int index) const;
    bool IsPlaying() const { return m_active != 0; }
    bool IsPaused() const { return m_paused != 0; }
    bool IsFinished() const { return m_finished != 0; }

    int GetStartTick() const { return m_startTick; }
    void SetStartTick(int tick) { m_startTick = tick; }
    // Leaving the loop range alone (rangeOnly 0) while inside it restores the
    // range end the loop had replaced.
    void SetLoop(int on, int rangeOnly, int start, int end);
    int GetLoopOn() const { return m_loopOn; }
    void SetLoopOn(int on) { m_loopOn = on; }

private:
    // The ranges and the loop at the tick; may move the clock. False once the
    // last range has ended: its end tick is the start of what it leaves out,
    // and nothing of that plays.
    bool FollowRanges(CMMTimer& timer);
    void PlayTracks(CMMTimer& timer);
    // The range of the play order that holds the tick; 0 when none does.
    int RangeAt(int tick) const;

    CTimedOutput& m_port;
    CTickGenerator& m_clock;
    std::shared_ptr<const CSongSnapshot> m_song;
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
    int m_loopOn = 0;
    int m_loopRangeOnly = 0;
    int m_insideLoop = 0;
    int m_savedRangeEnd = 0;
    bool m_recording = false;
    std::atomic<int> m_active{0};
    std::atomic<int> m_paused{0};
    std::atomic<int> m_finished{0};
    int m_tickCalls = 0;
};

} // namespace midi
