#pragma once

#include "playback/JackMessageQueue.h"
#include "playback/JackSession.h"
#include "playback/MidiOutputDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace midi {

// A MIDI output port of the program's JACK client, connected to one MIDI input
// of another client: every timed message is written at its frame of the cycle.
//
// Threads: opened and destroyed on any thread but JACK's; see CJackMessageQueue
// for the sends; its cycle runs on JACK's process thread.
class CJackMidiOutput : public CMidiOutputDevice, public CTimedOutputDevice, private CJackCycleUser {
public:
    // Null when no JACK server runs or the input cannot be reached.
    static std::unique_ptr<CJackMidiOutput> Open(std::shared_ptr<CJackSession> session,
                                                 const std::string& destination);
    // What is queued goes out first, so no note is left sounding.
    ~CJackMidiOutput() override;

    bool SendShort(std::uint32_t message) override;
    bool SendLong(const std::uint8_t* data, std::size_t length) override;
    CTimedOutputDevice* Timed() override { return this; }

    ClockTime Now() override { return m_client.Now(); }
    std::int64_t CycleNanos() override { return m_client.CycleNanos(); }
    bool SendShortAt(std::uint32_t message, ClockTime due) override { return m_queue.SendAt(message, due); }
    OutputCounts Counts() override { return m_queue.Counts(); }

private:
    CJackMidiOutput(std::shared_ptr<CJackSession> session, CJackClient& client, jack_port_t* port);
    void RunCycle(jack_nframes_t first, jack_nframes_t frames) override;

    std::shared_ptr<CJackSession> m_session;
    CJackClient& m_client;
    jack_port_t* m_port;
    CJackMessageQueue m_queue;
    bool m_attached = false;
};

// The MIDI inputs of the JACK server's clients, by full name; none when no
// server runs.
std::vector<std::string> ListJackMidiInputs(CJackSession& session);

} // namespace midi
