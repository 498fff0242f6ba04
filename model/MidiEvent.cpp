/*
 * Answers what kind of message an event carries by testing its class before its bytes, and pairs
 * signature values with the event's tick.
 */
#include "model/MidiEvent.h"

namespace midi {

bool CMidiEvent::IsController(int number) const {
    return HasCommand(0xB0) && AsChannelMessage()->GetData1() == number;
}

bool CMidiEvent::IsLaneEvent(int kind, int controller) const {
    if (kind == 0xB0)
        return IsController(controller);
    // Kinds 0xD0 and 0xE0 ignore the controller number; a further kind such as 0x90 gives false.
    return (kind == 0xD0 || kind == 0xE0) && HasCommand(kind);
}

void CMidiEvent::GetKeySignature(int& sharpsOrFlats, int& mode, int& tick) const {
    if (const CMetaMessage* message = AsMetaMessage()) {
        tick = m_tick;
        message->GetKeySignature(sharpsOrFlats, mode);
    }
}

void CMidiEvent::GetTimeSignature(int& numerator, int& denominator, int& tick) const {
    if (const CMetaMessage* message = AsMetaMessage()) {
        tick = m_tick;
        message->GetTimeSignature(numerator, denominator);
    }
}

} // namespace midi
