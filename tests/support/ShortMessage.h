#pragma once

#include <cstdint>

namespace nvtest {

// A short MIDI message as the MIDI outputs take it: the status in the lowest
// byte, then the two data bytes.
inline std::uint32_t Short(int status, int data1, int data2) {
    return static_cast<std::uint32_t>(status | data1 << 8 | data2 << 16);
}

} // namespace nvtest
