/*
 * Passes each incoming short message to the output and then, while recording, to the recorder.
 * OpenDevices prepares both ports for this and reports the first failure to open.
 */
#include "playback/RecordingReceiver.h"

#include "playback/MidiOutPort.h"
#include "playback/MidiRecorder.h"
#include "playback/StoredDevice.h"

#include <exception>

namespace midi {
namespace {

constexpr int kModulationWheel = 1;

// A note-on with velocity 0 counts as a note-off: 0x003C90 has command 0x90 and a zero third byte.
bool IsNoteOff(std::uint32_t message) {
    const std::uint32_t command = message & 0xF0;
    return command == 0x80 || (command == 0x90 && ((message >> 16) & 0xFF) == 0);
}

} // namespace

void CRecordingReceiver::OnShortMsg(std::uint32_t message, std::uint32_t) {
    PlayThrough(message);
    Record(message);
}

void CRecordingReceiver::PlayThrough(std::uint32_t message) {
    m_output.SendShortMsg(message, m_playThroughTrack.load(), IsNoteOff(message) ? 1 : 0);
}

void CRecordingReceiver::Record(std::uint32_t message) {
    if (!m_recorder.IsRecording())
        return;
    // The channel bits are masked off, so notes from any channel are recorded: 0x643C95 gives
    // command 0x90, key 60, velocity 100.
    const int command = static_cast<int>(message & 0xF0);
    const int data1 = static_cast<int>((message >> 8) & 0xFF);
    const int data2 = static_cast<int>((message >> 16) & 0xFF);
    const int tick = m_recorder.GetCurrentTick();
    // Other messages, such as program changes or controllers besides modulation, fall through
    // unrecorded.
    if (command == 0x90 && data2 > 0)
        m_recorder.NoteOn(data1, tick, data2);
    else if (IsNoteOff(message))
        m_recorder.NoteOff(data1, tick);
    else if (command == 0xE0 || (command == 0xB0 && data1 == kModulationWheel))
        m_recorder.AddControlMessage(message, tick);
}

PlaybackFault CRecordingReceiver::OpenDevices(CMIDIInPort& input, CMIDIReceiver* receiver) {
    PlaybackFault fault = PlaybackFault::kNone;
    // The first kNone stands for a missing device, which is no fault here; the output's failure
    // does not keep the input from being opened.
    if (!m_output.IsOpen() && OpenStoredDevice(m_output, PlaybackFault::kNone, PlaybackFault::kOutputOpenFailed) !=
                                  PlaybackFault::kNone)
        fault = PlaybackFault::kOutputOpenFailed;
    if (input.GetDevices().GetNames().empty())
        return fault;
    // Set before the input starts, so that the first message already has its receiver.
    input.SetReceiver(receiver != nullptr ? receiver : this);
    PlaybackFault opened = PlaybackFault::kNone;
    if (!input.IsOpen())
        opened = OpenStoredDevice(input, PlaybackFault::kNone, PlaybackFault::kInputOpenFailed);
    try {
        if (input.IsOpen())
            input.Start();
    } catch (const std::exception&) {
        // The keyboard still works as a display without its input.
    }
    // When both ports fail, the output's fault is the one reported.
    if (opened != PlaybackFault::kNone && fault == PlaybackFault::kNone)
        fault = opened;
    return fault;
}

} // namespace midi
