/*
 * Prepares one section of a style for playing. Start builds a voice and a slot for each part,
 * settles the tempo, hands the voices to Prepare and then sends the programs. StartTimer relies on
 * what Start found and refuses when no part has events, so Start has to come first.
 */
#include "accomp/StylePlayer.h"

#include "accomp/StyleGroupPatterns.h"
#include "model/MidiMessage.h"

namespace midi {

bool CStylePlayer::Start(const StyleMeterSet& meterSet, int sectionKind, int variation) {
    std::vector<Voice> voices(kPartCount);
    m_slots = {};
    m_anyEvents = false;
    m_sectionTempo = CTickGenerator::kDefaultTempo;
    // A kind out of range leaves every pattern null: all slots are done and the default tempo
    // stays, but the programs are still sent.
    const bool hasGroup = sectionKind >= 0 && sectionKind < StyleMeterSet::kGroupCount;
    bool tempoFound = false;
    for (int part = 0; part < kPartCount; ++part) {
        const auto index = static_cast<std::size_t>(part);
        PartSlot& slot = m_slots[index];
        slot.channel = kPartChannels[index];
        slot.program = meterSet.partSettings[index].program;
        const CChordBase* pattern = nullptr;
        if (hasGroup) {
            const StyleSectionGroup& group = meterSet.groups[static_cast<std::size_t>(sectionKind)];
            // GetPartPattern accepts only parts 1 to 6, so the drums need their own lookup.
            if (part == 0)
                pattern = stylegroups::GetDrumPattern(group, variation, 0);
            else
                pattern = stylegroups::GetPartPattern(group, variation, 0, part);
        }
        Voice& voice = voices[index];
        voice.channel = slot.channel;
        if (pattern != nullptr) {
            voice.events = pattern->ArrDatas;
            voice.keyOffset = pattern->header.nRoot;
            // The drums' tempo is not the section's.
            if (part > 0 && !tempoFound) {
                m_sectionTempo = PatternTempo(*pattern);
                tempoFound = true;
            }
        }
        // The slot is filled now because the voices are moved away into Prepare after the loop.
        slot.eventCount = static_cast<int>(voice.events.size());
        slot.done = voice.events.empty();
        m_anyEvents = m_anyEvents || !slot.done;
    }
    Prepare(std::move(voices), m_sectionTempo);
    // A program number has seven bits, hence the limit of 127. With the default part settings six
    // messages go out, on channels 10 to 15.
    for (const PartSlot& slot : m_slots) {
        // A part without a program has no number to send.
        if (slot.program >= 0 && slot.program < 128)
            Send(CShortMessage::PackMessage(0xC0, slot.channel, slot.program));
    }
    return m_anyEvents;
}

bool CStylePlayer::StartTimer() { return m_anyEvents && CPreviewPlayer::StartTimer(); }

} // namespace midi
