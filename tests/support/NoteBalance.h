#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace nvtest {

// The keys of the note-ons among packed short messages, in order.
inline std::vector<int> NoteOnKeys(const std::vector<std::uint32_t>& messages) {
    std::vector<int> keys;
    for (std::uint32_t message : messages) {
        if ((message & 0xF0) == 0x90 && (message >> 16) != 0)
            keys.push_back(static_cast<int>((message >> 8) & 0x7F));
    }
    return keys;
}

// The notes still sounding after the packed short messages, by channel and key,
// with how many note-ons are left without a later note-off. A note-off of a note
// that does not sound (after a seek into it) changes nothing.
inline std::map<std::pair<int, int>, int> SoundingNotes(const std::vector<std::uint32_t>& messages) {
    std::map<std::pair<int, int>, int> sounding;
    for (std::uint32_t message : messages) {
        const std::uint32_t command = message & 0xF0;
        const std::pair<int, int> note{static_cast<int>(message & 0x0F), static_cast<int>((message >> 8) & 0x7F)};
        if (command == 0x90 && (message >> 16) != 0)
            ++sounding[note];
        else if ((command == 0x80 || command == 0x90) && sounding[note] > 0)
            --sounding[note];
    }
    std::erase_if(sounding, [](const auto& entry) { return entry.second == 0; });
    return sounding;
}

} // namespace nvtest
