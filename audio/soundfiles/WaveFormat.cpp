/*
 * Builds PCM format records and lays them out byte by byte, so the stored form depends neither on
 * the machine's byte order nor on struct padding.
 */
#include "audio/soundfiles/WaveFormat.h"

#include "model/RecordIo.h"

namespace audio {
namespace {

void Store16(std::uint8_t* out, std::uint16_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

WaveFormat PcmFormat(std::uint16_t channels, std::uint32_t samplesPerSec, std::uint16_t bitsPerSample) {
    WaveFormat format;
    format.formatTag = kWaveFormatPcm;
    format.channels = channels;
    format.samplesPerSec = samplesPerSec;
    format.bitsPerSample = bitsPerSample;
    // For 16-bit stereo this is 2 x 16 / 8 = 4 bytes a frame, and at 44,100 Hz the rate below is
    // 176,400 bytes a second.
    format.blockAlign = static_cast<std::uint16_t>(channels * bitsPerSample / 8);
    // Multiplied in 64 bits, as the product in bits can pass 32 bits before the division by 8.
    format.avgBytesPerSec = static_cast<std::uint32_t>(static_cast<std::uint64_t>(channels) * bitsPerSample *
                                                       samplesPerSec / 8);
    return format;
}

WaveFormat EngineWaveFormat() {
    return PcmFormat(2, 44100, 16);
}

void StoreWaveFormat(const WaveFormat& format, std::uint8_t* out, int bytes) {
    Store16(out, format.formatTag);
    Store16(out + 2, format.channels);
    midi::record::StoreLE32(out + 4, format.samplesPerSec);
    midi::record::StoreLE32(out + 8, format.avgBytesPerSec);
    Store16(out + 12, format.blockAlign);
    Store16(out + 14, format.bitsPerSample);
    if (bytes >= kWaveFormatBytes)
        Store16(out + 16, format.extraSize);
}

} // namespace audio
