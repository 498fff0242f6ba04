#pragma once

#include "playback/MidiInPort.h"
#include "playback/PlaybackFault.h"

#include <atomic>

namespace midi {

class CMIDIOutPort;
class CMidiRecorder;

// What the MIDI keyboard window does with MIDI input, apart from showing it:
// every short message is played through to the output for the play-through
// track, and while the recorder records, notes, pitch bends and modulation go to
// it, stamped with its current tick.
//
// Threads: OnShortMsg runs on the MIDI input thread and reads nothing of the
// song, which belongs to the user-interface thread and may be replaced at any
// time; it only sends to the output port and queues for the recorder. The
// user-interface thread tells it the track to play through for (the song's
// current track) whenever that changes; the track is kept in an atomic.
class CRecordingReceiver : public CMIDIReceiver {
public:
    CRecordingReceiver(CMidiRecorder& recorder, CMIDIOutPort& output) : m_recorder(recorder), m_output(output) {}

    // The track whose routing plays the input through; -1, the start, plays
    // nothing through.
    void SetPlayThroughTrack(int track) { m_playThroughTrack.store(track); }

    // Plays the message through, then records it.
    void OnShortMsg(std::uint32_t message, std::uint32_t timeStamp) override;
    // System-exclusive input is not used; an invalid message is the window's to show.
    void OnLongMsg(const std::uint8_t*, std::uint32_t, std::uint32_t) override {}
    void OnLongMsgError(const std::uint8_t*, std::uint32_t, std::uint32_t) override {}
    void OnShortMsgError(std::uint32_t, std::uint32_t) override {}

    // The two halves of OnShortMsg, for a receiver that plays some messages
    // through in its own way; either thread.
    void PlayThrough(std::uint32_t message);
    // While recording: notes, pitch bends and modulation to the recorder,
    // stamped with its tick now.
    void Record(std::uint32_t message);

    // Opens the output, then the input, each on its chosen device (the first
    // when that one is gone) unless it is open already, and only when such a
    // device exists; then the input delivers to `receiver` (this one when
    // null) and is started. A failure leaves that port as it is. The first
    // port that could not be opened or started: kOutputOpenFailed or
    // kInputOpenFailed, for the window to show; kNone otherwise.
    PlaybackFault OpenDevices(CMIDIInPort& input, CMIDIReceiver* receiver = nullptr);

private:
    CMidiRecorder& m_recorder;
    CMIDIOutPort& m_output;
    std::atomic<int> m_playThroughTrack{-1};
};

} // namespace midi
