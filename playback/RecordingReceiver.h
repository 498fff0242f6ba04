#pragma once

#include "playback/MidiInPort.h"
#include "playback/PlaybackFault.h"

class CMusicScore;

namespace midi {

class CMIDIOutPort;
class CMidiRecorder;

// What the MIDI keyboard window does with MIDI input, apart from showing it:
// every short message is played through to the output for the song's current
// track, and while the recorder records, notes, pitch bends and modulation go to
// it, stamped with its current tick. Runs on the MIDI input thread.
class CRecordingReceiver : public CMIDIReceiver {
public:
    CRecordingReceiver(CMidiRecorder& recorder, CMIDIOutPort& output, const CMusicScore& song)
        : m_recorder(recorder), m_output(output), m_song(song) {}

    void OnShortMsg(std::uint32_t message, std::uint32_t timeStamp) override;
    // System-exclusive input is not used; an invalid message is the window's to show.
    void OnLongMsg(const std::uint8_t*, std::uint32_t, std::uint32_t) override {}
    void OnLongMsgError(const std::uint8_t*, std::uint32_t, std::uint32_t) override {}
    void OnShortMsgError(std::uint32_t, std::uint32_t) override {}

    // Opens the output on device 0 and starts the input on device 0 with this
    // receiver, each only when such a device exists; a failure leaves that port
    // as it is. The first port that could not be opened: kOutputOpenFailed or
    // kInputOpenFailed, for the window to show; kNone otherwise.
    PlaybackFault OpenDevices(CMIDIInPort& input);

private:
    CMidiRecorder& m_recorder;
    CMIDIOutPort& m_output;
    const CMusicScore& m_song;
};

} // namespace midi
