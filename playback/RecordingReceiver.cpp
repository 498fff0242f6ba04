#include "playback/RecordingReceiver.h"

#include "playback/MidiOutPort.h"
#include "playback/MidiRecorder.h"

namespace midi {
namespace {

constexpr int kModulationWheel = 1;

} // namespace

void CRecordingReceiver::OnShortMsg(std::uint32_t message, std::uint32_t) {
    const int command = static_cast<int>(message & 0xF0);
    const int data1 = static_cast<int>((message >> 8) & 0xFF);
    const int data2 = static_cast<int>((message >> 16) & 0xFF);
    const bool noteOn = command == 0x90 && data2 > 0;
    const bool noteOff = command == 0x80 || (command == 0x90 && data2 == 0);
    m_output.SendShortMsg(message, m_playThroughTrack.load(), noteOff ? 1 : 0);
    if (!m_recorder.IsRecording())
        return;
    const int tick = m_recorder.GetCurrentTick();
    if (noteOn)
        m_recorder.NoteOn(data1, tick, data2);
    else if (noteOff)
        m_recorder.NoteOff(data1, tick);
    else if (command == 0xE0 || (command == 0xB0 && data1 == kModulationWheel))
        m_recorder.AddControlMessage(message, tick);
}

PlaybackFault CRecordingReceiver::OpenDevices(CMIDIInPort& input) {
    PlaybackFault fault = PlaybackFault::kNone;
    try {
        if (!m_output.GetDevices().GetNames().empty() && m_output.Open(0) == 0)
            fault = PlaybackFault::kOutputOpenFailed;
        if (input.GetDevices().GetNames().empty())
            return fault;
        input.SetReceiver(this);
        if (input.Open(0) == 1)
            input.Start();
        else if (fault == PlaybackFault::kNone)
            fault = PlaybackFault::kInputOpenFailed;
    } catch (const std::exception&) {
        // The keyboard still works as a display without its devices.
    }
    return fault;
}

} // namespace midi
