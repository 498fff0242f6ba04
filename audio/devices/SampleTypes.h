#pragma once

#include <cstddef>

// The sample types of an ASIO driver's channels, by their codes 0 to 27, and
// the conversions between a driver's buffer and the engine's 32-bit floats
// (-1 to +1). Big-endian types are byte-swapped in place in the driver's
// buffer: before reading it, after writing it. Pure functions, for any thread.
namespace asio {

enum SampleType : int {
    kInt16MSB = 0,
    kInt24MSB = 1,
    kInt32MSB = 2,
    kFloat32MSB = 3,
    kFloat64MSB = 4,
    kInt32MSB16 = 8,
    kInt32MSB18 = 9,
    kInt32MSB20 = 10,
    kInt32MSB24 = 11,
    kInt16LSB = 16,
    kInt24LSB = 17,
    kInt32LSB = 18,
    kFloat32LSB = 19,
    kFloat64LSB = 20,
    kInt32LSB16 = 24,
    kInt32LSB18 = 25,
    kInt32LSB20 = 26,
    kInt32LSB24 = 27,
};

// The bytes one sample of the type takes; 0 for a type the engine does not handle.
std::size_t SampleBytes(int type);

// Converts `frames` samples of the driver's buffer to floats; false, with
// nothing written, for a type the engine does not handle.
bool ConvertToFloat(int type, void* driver, float* out, std::size_t frames);
// Converts `frames` floats into the driver's buffer; false, with nothing
// written, for a type the engine does not handle. Only floats go out unclamped.
bool ConvertFromFloat(int type, const float* in, void* driver, std::size_t frames);

// The 16-bit sample of a wave device from a float and back (the wave devices'
// pair of the same formulas).
short FloatToPcm16(float sample);
float Pcm16ToFloat(short sample);

} // namespace asio
