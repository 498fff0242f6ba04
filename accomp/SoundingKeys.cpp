/*
 * Keeps one 16-bit channel mask for each of the 128 keys: Note sets or clears bits as messages go
 * out, and EndAll turns the remaining bits into note offs.
 */
#include "accomp/SoundingKeys.h"

#include "model/MidiMessage.h"

#include <algorithm>

namespace midi {

void CSoundingKeys::Note(std::uint32_t message) {
    const std::uint32_t status = message & 0xF0;
    if (status != 0x90 && status != 0x80)
        return;
    const std::uint16_t channelBit = static_cast<std::uint16_t>(1u << (message & 0x0F));
    // For 0x403C90 the channel is 0, the key 60 and the velocity 64, so bit 0 of word 60 is set.
    std::atomic<std::uint16_t>& key = m_channels[(message >> 8) & 0x7F];
    const bool sounds = status == 0x90 && ((message >> 16) & 0x7F) != 0;
    if (sounds)
        key.fetch_or(channelBit);
    else
        key.fetch_and(static_cast<std::uint16_t>(~channelBit));
}

void CSoundingKeys::EndAll(CMidiOutSink& out, int track) {
    for (std::size_t key = 0; key < m_channels.size(); ++key) {
        // Fetching and clearing in one atomic step means a bit set meanwhile by another thread is
        // not wiped unsent.
        const std::uint16_t channels = m_channels[key].exchange(0);
        for (int channel = 0; channel < 16; ++channel) {
            if ((channels & (1u << channel)) != 0)
                out.SendShortMsg(CShortMessage::PackMessage(0x90, channel, static_cast<int>(key), 0), track, 1);
        }
    }
}

bool CSoundingKeys::AnySounding() const {
    return std::any_of(m_channels.begin(), m_channels.end(),
                       [](const std::atomic<std::uint16_t>& key) { return key.load() != 0; });
}

} // namespace midi
