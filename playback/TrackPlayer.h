#pragma once

#include "model/MidiEvent.h"
#include "playback/MMTimer.h"

#include <array>
#include <atomic>
#include <cstdint>

class CMusicScore;

namespace midi {

class CChannelMessage;
class CMIDIOutPort;
class CMidiTrack;
class CTickGenerator;

// Plays one track's play list: on every tick it sends the events that have
// become due, and it remembers the sounding notes and the sustain pedal so that
// pause, stop, mute and seek can silence the track. A seek replays each
// channel's state (program, controllers, pitch bend, pressures, tempo) up to the
// new position.
class CTrackPlayer : public CMMTimerListener {
public:
    CTrackPlayer(int trackIndex, CMusicScore& song, CMIDIOutPort& port, CTickGenerator& generator);
    ~CTrackPlayer() override;
    CTrackPlayer(const CTrackPlayer&) = delete;
    CTrackPlayer& operator=(const CTrackPlayer&) = delete;

    void OnTick(CMMTimer& timer) override;
    void PlayEvent(const CMidiEvent& event);
    void SeekTo(int tick);
    void AllNotesOff();
    void SetMute(int muted);

    int IsMuted() const { return m_muted; }
    int IsFinished() const { return m_finished; }
    void SetNextEvent(int index) { m_nextEvent = index; }
    int GetNextEvent() const { return m_nextEvent; }

private:
    void Send(const CChannelMessage& message);

    CMidiTrack* m_track;
    int m_trackIndex;
    CMIDIOutPort& m_port;
    CTickGenerator& m_generator;
    int m_nextEvent = 0;
    std::array<const CChannelMessage*, 128> m_heldNotes{};
    const CChannelMessage* m_sustain = nullptr;
    std::atomic<int> m_muted{0};
    std::atomic<int> m_finished{0};
};

} // namespace midi
