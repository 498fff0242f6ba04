#pragma once

#include "model/MetaMessage.h"
#include "model/MidiMessage.h"

#include <memory>

namespace midi {

// The largest tick of a song: the largest delta a standard MIDI file can hold, so
// that every song can be exported whatever track an event ends up in. Ticks stay
// far below the int range, so that a tick plus a note's length or a bar never
// overflows; what a file places beyond it is refused.
inline constexpr int kMaxTick = 0x0FFFFFFF;

// One message at a position in time: its delta from the previous event of its
// list and its absolute tick, which is the reference (deltas are recomputed from
// ticks after every edit). The event owns its message, so an event list frees
// exactly the messages it holds; events move between lists, and a copy of a
// message is always an explicit Clone.
class CMidiEvent {
public:
    CMidiEvent(std::unique_ptr<CMidiMessage> message, int delta, int tick)
        : m_message(std::move(message)), m_delta(delta), m_tick(tick) {}

    CMidiMessage* GetMessage() const { return m_message.get(); }
    std::unique_ptr<CMidiMessage> ReleaseMessage() { return std::move(m_message); }

    int GetDelta() const { return m_delta; }
    void SetDelta(int delta) { m_delta = delta; }
    int GetTick() const { return m_tick; }
    void SetTick(int tick) { m_tick = tick; }

    // The channel (0..15) of a channel event, -1 for any other event.
    int GetChannel() const {
        const CChannelMessage* message = AsChannelMessage();
        return message != nullptr ? message->GetChannel() : -1;
    }
    // Inline, as the passes over every event of a song ask these of each.
    bool IsNote() const { return HasCommand(0x90) || HasCommand(0x80); }
    bool IsNoteOn() const { return HasCommand(0x90) && AsChannelMessage()->GetData2() > 0; }
    bool IsNoteOff() const { return HasCommand(0x80) || (HasCommand(0x90) && AsChannelMessage()->GetData2() == 0); }
    bool IsProgramChange() const { return HasCommand(0xC0); }
    bool IsPitchBend() const { return HasCommand(0xE0); }
    bool IsModulation() const { return IsController(CChannelMessage::kModulation); }
    bool IsVolume() const { return IsController(CChannelMessage::kVolume); }
    bool IsPan() const { return IsController(CChannelMessage::kPan); }
    bool IsBankSelectMsb() const { return IsController(CChannelMessage::kBankSelectMsb); }
    bool IsBankSelectLsb() const { return IsController(CChannelMessage::kBankSelectLsb); }
    // Whether the event belongs to a controller lane: kind 0xB0 with that
    // controller number, or kind 0xD0 (channel pressure) or 0xE0 (pitch bend).
    bool IsLaneEvent(int kind, int controller) const;

    bool IsText() const { return IsMetaType(0x01); }
    bool IsNoticeText() const { return IsMetaType(0x02); }
    bool IsTrackName() const { return IsMetaType(0x03); }
    bool IsLyric() const { return IsMetaType(0x05); }
    bool IsMarker() const { return IsMetaType(0x06); }
    bool IsEndOfTrack() const { return IsMetaType(0x2F); }
    bool IsTempo() const { return IsMetaType(0x51); }
    bool IsTimeSignature() const { return IsMetaType(0x58); }
    bool IsKeySignature() const { return IsMetaType(0x59); }

    // For a meta event: the tick, and the key of a key signature (other meta types
    // leave the key outputs). Other events store nothing.
    void GetKeySignature(int& sharpsOrFlats, int& mode, int& tick) const;
    // For a meta event: the tick, and numerator and denominator of a time
    // signature (-1 and -1 for other meta types). Other events store nothing.
    void GetTimeSignature(int& numerator, int& denominator, int& tick) const;

    // The message as a channel or meta message; null when it is of another class,
    // whatever its status byte says.
    CChannelMessage* AsChannelMessage() const {
        return m_message != nullptr && m_message->IsChannelKind() ? static_cast<CChannelMessage*>(m_message.get())
                                                                  : nullptr;
    }
    CMetaMessage* AsMetaMessage() const {
        return m_message != nullptr && m_message->GetKind() == CMidiMessage::Kind::kMeta
                   ? static_cast<CMetaMessage*>(m_message.get())
                   : nullptr;
    }

private:
    bool HasCommand(int command) const {
        const CChannelMessage* message = AsChannelMessage();
        return message != nullptr && message->GetCommand() == command;
    }
    bool IsController(int number) const;
    bool IsMetaType(int type) const {
        const CMetaMessage* message = AsMetaMessage();
        return message != nullptr && message->GetType() == type;
    }

    std::unique_ptr<CMidiMessage> m_message;
    std::int32_t m_delta;
    std::int32_t m_tick;
};

} // namespace midi
