#pragma once

#include "model/MidiEvent.h"
#include "model/MusicScore.h"
#include "playback/MMTimer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace midi {

class CChannelMessage;
class CMidiTrack;
class CTickGenerator;
class CTimedOutput;
class CTrackPlayList;

// Plays one track's play list: on every tick it sends the events that have
// become due, and it remembers the sounding notes and the sustain pedal so that
// pause, stop, mute and seek can silence the track. A seek replays each
// channel's state (program, controllers, pitch bend, pressures, tempo) up to the
// new position. It holds the list and its track, whose events the list points
// to, for as long as it plays, so the song may drop both meanwhile; a null list
// plays nothing.
//
// Threads: the song player calls it on the thread that owns the clock (see
// CPlaybackEngine); the mute flag may be read anywhere. What it sends is due at
// the instant of the tick that plays it.
class CTrackPlayer : public CMMTimerListener {
public:
    // Starts before the track's first event; the song player seeks it.
    CTrackPlayer(CMusicScore::SharedTrack track, std::shared_ptr<const CTrackPlayList> playList, int trackIndex,
                 CTimedOutput& port, CTickGenerator& generator);
    CTrackPlayer(const CTrackPlayer&) = delete;
    CTrackPlayer& operator=(const CTrackPlayer&) = delete;

    void OnTick(CMMTimer& timer) override;
    void PlayEvent(const CMidiEvent& event);
    void SeekTo(int tick);
    // Ends every sounding note and the sustain pedal. Every message is tried and
    // the track is silent afterwards even when some fail; the first failure is
    // thrown then.
    void AllNotesOff();
    void SetMute(int muted);

    int IsMuted() const { return m_muted; }
    int IsFinished() const { return m_finished; }
    void SetNextEvent(int index) { m_nextEvent = index; }
    int GetNextEvent() const { return m_nextEvent; }

private:
    void Send(const CChannelMessage& message);

    CMusicScore::SharedTrack m_track;
    std::shared_ptr<const CTrackPlayList> m_playList;
    int m_trackIndex;
    CTimedOutput& m_port;
    CTickGenerator& m_generator;
    int m_nextEvent = 0;
    std::array<const CChannelMessage*, 128> m_heldNotes{};
    const CChannelMessage* m_sustain = nullptr;
    std::atomic<int> m_muted{0};
    std::atomic<int> m_finished{0};
};

} // namespace midi
