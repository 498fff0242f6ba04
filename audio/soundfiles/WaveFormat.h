#pragma once

#include <cstdint>

namespace audio {

// The 18-byte wave format record of a RIFF "fmt " chunk (the extra size last).
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;

    bool operator==(const WaveFormat&) const = default;
};

inline constexpr std::uint16_t kWaveFormatPcm = 1;
// The format record's bytes with and without its extra-size field.
inline constexpr int kWaveFormatBytes = 18;
inline constexpr int kPcmFormatBytes = 16;

// PCM of that shape: block alignment and byte rate follow from it.
WaveFormat PcmFormat(std::uint16_t channels, std::uint32_t samplesPerSec, std::uint16_t bitsPerSample);
// The engine's own: 16-bit stereo at 44,100 Hz.
WaveFormat EngineWaveFormat();

// Writes the first `bytes` bytes of the record (16 or 18), little-endian, to `out`.
void StoreWaveFormat(const WaveFormat& format, std::uint8_t* out, int bytes);

} // namespace audio
