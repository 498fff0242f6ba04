#include "model/MidiEvent.h"

#include "model/MetaMessage.h"

namespace midi {

CChannelMessage* CMidiEvent::AsChannelMessage() const {
    return m_message != nullptr && m_message->IsChannelKind() ? static_cast<CChannelMessage*>(m_message.get()) : nullptr;
}

CMetaMessage* CMidiEvent::AsMetaMessage() const {
    return m_message != nullptr && m_message->GetKind() == CMidiMessage::Kind::kMeta
               ? static_cast<CMetaMessage*>(m_message.get()) : nullptr;
}

int CMidiEvent::GetChannel() const {
    const CChannelMessage* message = AsChannelMessage();
    return message != nullptr ? message->GetChannel() : -1;
}

bool CMidiEvent::HasCommand(int command) const {
    const CChannelMessage* message = AsChannelMessage();
    return message != nullptr && message->GetCommand() == command;
}

bool CMidiEvent::IsNote() const { return HasCommand(0x90) || HasCommand(0x80); }

bool CMidiEvent::IsNoteOn() const { return HasCommand(0x90) && AsChannelMessage()->GetData2() > 0; }

bool CMidiEvent::IsNoteOff() const {
    return HasCommand(0x80) || (HasCommand(0x90) && AsChannelMessage()->GetData2() == 0);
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
