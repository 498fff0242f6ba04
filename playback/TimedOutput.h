#pragma once

#include "model/MidiOutSink.h"
#include "playback/MidiOutPort.h"
#include "playback/TickGenerator.h"

namespace midi {

// What the clock's listeners play through: the output port, each message due at
// the instant the clock gives for what is played now (CTickGenerator::DueTime).
//
// Threads: only the thread that owns the engine's clock (see CPlaybackEngine).
class CTimedOutput : public CMidiOutSink {
public:
    CTimedOutput(CMIDIOutPort& port, const CTickGenerator& clock) : m_port(port), m_clock(clock) {}

    void SendShortMsg(std::uint32_t message, int track, int noteOff) override {
        m_port.SendShortMsgAt(message, track, noteOff, m_clock.DueTime());
    }
    bool IsOpen() const { return m_port.IsOpen(); }

private:
    CMIDIOutPort& m_port;
    const CTickGenerator& m_clock;
};

} // namespace midi
