#pragma once

#include <cstddef>
#include <cstdint>

// Where captured sound leaves the wave-in recorder: 44,100 Hz 16-bit stereo
// PCM, one filled buffer per call, on the recorder's thread.
class IReceiver {
public:
    virtual ~IReceiver() = default;
    virtual void Receive(const std::uint8_t* bytes, std::size_t count) = 0;
};
