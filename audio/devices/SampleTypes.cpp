/*
 * Converts sample buffers between a driver's integer or float layouts and the engine's floats.
 * SampleBytes decides first whether a type is handled, and its size is the stride through the
 * buffer. A big-endian type is treated as its little-endian twin, with the bytes reversed before
 * reading or after writing, so the switches deal with one byte order. The integer layouts wider
 * than 16 bits meet at a common 24-bit scale and differ only in packing or shift.
 */
#include "audio/devices/SampleTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace asio {
namespace {

constexpr double kPcm16In = 3.051804e-5;
constexpr double kPcm16Out = 32767.505859375;
constexpr double k24BitScale = 8388608.0;        // 2^23
constexpr double k24BitStep = 1.0 / 8388608.0;   // 2^-23

// A float clamped to -1..+1 without a branch: (|x + 1| - |x - 1|) / 2.
double Clamp(float x) {
    // Worked through: 3 gives (4 - 2) / 2 = 1, 0.25 gives (1.25 - 0.75) / 2 = 0.25, and -3 gives
    // (2 - 4) / 2 = -1.
    const double value = x;
    return (std::fabs(value + 1.0) - std::fabs(value - 1.0)) / 2.0;
}

// The driver's integer for a clamped float at 24-bit scale, rounded toward zero.
std::int32_t Scaled24(float x) {
    // The half step keeps both ends within 24 bits: +1 gives 8388607.5, cut to 8388607, and -1
    // gives -8388608.5, cut to -8388608. Without it +1 would be one too large.
    return static_cast<std::int32_t>(std::trunc(Clamp(x) * k24BitScale - 0.5));
}

// Shifts that keep the sign, on the bits (the value's two's complement).
std::int32_t ShiftLeft(std::int32_t value, int bits) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << bits);
}
std::int32_t ShiftRight(std::int32_t value, int bits) {
    return value >> bits; // arithmetic on every compiler C++20 allows
}

bool IsBigEndian(int type) {
    return type >= 0 && type <= 11;
}

void SwapInPlace(void* driver, std::size_t frames, std::size_t bytes) {
    auto* data = static_cast<std::uint8_t*>(driver);
    for (std::size_t i = 0; i < frames; ++i)
        std::reverse(data + i * bytes, data + (i + 1) * bytes);
}

template <typename T> T Load(const std::uint8_t* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}
template <typename T> void Store(std::uint8_t* bytes, T value) {
    std::memcpy(bytes, &value, sizeof value);
}

std::int32_t LoadInt24(const std::uint8_t* bytes) {
    const std::uint32_t raw = bytes[0] | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16);
    // Sign-extended from bit 23.
    return static_cast<std::int32_t>(raw << 8) >> 8;
}
void StoreInt24(std::uint8_t* bytes, std::int32_t value) {
    const auto raw = static_cast<std::uint32_t>(value);
    bytes[0] = static_cast<std::uint8_t>(raw);
    bytes[1] = static_cast<std::uint8_t>(raw >> 8);
    bytes[2] = static_cast<std::uint8_t>(raw >> 16);
}

// The little-endian form of a type (big-endian ones are swapped to it).
int LittleEndianOf(int type) {
    // Codes 0 to 11 move to 16 to 27. The gaps 5 to 7 land on 21 to 23, which SampleBytes answers
    // with 0.
    return IsBigEndian(type) ? type + 16 : type;
}

// How far a 32-bit type's value stands from 24-bit alignment: positive shifts
// left on the way in, right on the way out.
int AlignmentShift(int type) {
    // For kInt32LSB16 a sample of 16384 becomes 16384 x 256 = 4194304 on the way in, half of the
    // 24-bit scale, so about 0.5.
    switch (type) {
    case kInt32LSB16:
        return 8;
    case kInt32LSB18:
        return 6;
    case kInt32LSB20:
        return 4;
    default:
        return 0; // Int32LSB24
    }
}

} // namespace

std::size_t SampleBytes(int type) {
    switch (LittleEndianOf(type)) {
    case kInt16LSB:
        return 2;
    case kInt24LSB:
        return 3;
    case kInt32LSB:
    case kFloat32LSB:
    case kInt32LSB16:
    case kInt32LSB18:
    case kInt32LSB20:
    case kInt32LSB24:
        return 4;
    case kFloat64LSB:
        return 8;
    default:
        return 0;
    }
}

bool ConvertToFloat(int type, void* driver, float* out, std::size_t frames) {
    const std::size_t bytes = SampleBytes(type);
    if (bytes == 0)
        return false;
    // The driver's buffer stays swapped afterwards, so converting the same big-endian buffer a
    // second time would reverse it back and misread it.
    if (IsBigEndian(type))
        SwapInPlace(driver, frames, bytes);
    const auto* data = static_cast<const std::uint8_t*>(driver);
    const int little = LittleEndianOf(type);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::uint8_t* sample = data + i * bytes;
        double value = 0.0;
        switch (little) {
        case kInt16LSB:
            // The half step mirrors the one taken off on output, so a sample of 0 reads as about
            // 0.000015 rather than exactly 0.
            value = (Load<std::int16_t>(sample) + 0.5) * kPcm16In;
            break;
        case kInt24LSB:
            value = (LoadInt24(sample) + 0.5) * k24BitStep;
            break;
        case kInt32LSB:
            // The low 8 bits are dropped to reach the 24-bit scale.
            value = (ShiftRight(Load<std::int32_t>(sample), 8) + 0.5) * k24BitStep;
            break;
        case kFloat32LSB:
            // Copied as it is, without scaling or clamping, so values beyond -1 to +1 reach the
            // engine.
            out[i] = Load<float>(sample);
            continue;
        case kFloat64LSB:
            value = Load<double>(sample);
            break;
        default: // the 32-bit types aligned below 32 bits
            value = (ShiftLeft(Load<std::int32_t>(sample), AlignmentShift(little)) + 0.5) * k24BitStep;
            break;
        }
        out[i] = static_cast<float>(value);
    }
    return true;
}

bool ConvertFromFloat(int type, const float* in, void* driver, std::size_t frames) {
    const std::size_t bytes = SampleBytes(type);
    if (bytes == 0)
        return false;
    auto* data = static_cast<std::uint8_t*>(driver);
    const int little = LittleEndianOf(type);
    for (std::size_t i = 0; i < frames; ++i) {
        std::uint8_t* sample = data + i * bytes;
        switch (little) {
        case kInt16LSB:
            Store(sample, static_cast<std::int16_t>(FloatToPcm16(in[i])));
            break;
        case kInt24LSB:
            StoreInt24(sample, Scaled24(in[i]));
            break;
        case kInt32LSB:
            // The 24-bit value fills the upper bits and the low byte is 0: +1 becomes 0x7FFFFF00.
            Store(sample, ShiftLeft(Scaled24(in[i]), 8));
            break;
        case kFloat32LSB:
            Store(sample, in[i]);
            break;
        case kFloat64LSB:
            Store(sample, Clamp(in[i]));
            break;
        default:
            Store(sample, ShiftRight(Scaled24(in[i]), AlignmentShift(little)));
            break;
        }
    }
    // Swapped only after the whole buffer is written, since the loop stores little-endian samples.
    if (IsBigEndian(type))
        SwapInPlace(driver, frames, bytes);
    return true;
}

short FloatToPcm16(float sample) {
    // The clamp and the half step keep the result in 16 bits: +1 gives about 32767.006, cut to
    // 32767, and -1 gives about -32768.006, cut to -32768.
    return static_cast<short>(std::trunc(Clamp(sample) * kPcm16Out - 0.5));
}

float Pcm16ToFloat(short sample) {
    return static_cast<float>((sample + 0.5) * kPcm16In);
}

} // namespace asio
