#include "model/MidiEvent.h"

#include "model/MetaMessage.h"

namespace midi {

CMetaMessage* CMidiEvent::AsMetaMessage() const {
    return m_message != nullptr && m_message->GetKind() == CMidiMessage::Kind::kMeta
               ? static_cast<CMetaMessage*>(m_message.get()) : nullptr;
}

bool CMidiEvent::IsProgramChange() const { return HasCommand(0xC0); }

bool CMidiEvent::IsPitchBend() const { return HasCommand(0xE0); }

bool CMidiEvent::IsController(int number) const {
    return HasCommand(0xB0) && AsChannelMessage()->GetData1() == number;
}

bool CMidiEvent::IsLaneEvent(int kind, int controller) const {
    if (kind == 0xB0)
        return IsController(controller);
    return (kind == 0xD0 || kind == 0xE0) && HasCommand(kind);
}

bool CMidiEvent::IsMetaType(int type) const {
    const CMetaMessage* message = AsMetaMessage();
    return message != nullptr && message->GetType() == type;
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
