/*
 * Converts 32-bit words to and from little-endian bytes and reads blocks whose length comes from
 * the data. The word functions build on LoadLE32 and StoreLE32, which work byte by byte and so
 * give the same result on any processor, and the buffer forms leave the copying to CFileOperater.
 */
#include "model/RecordIo.h"

#include <istream>

namespace midi::record {

std::uint32_t LoadLE32(const std::uint8_t* bytes) {
    // Widened before shifting, because a byte of 128 or more shifted by 24 would overflow int.
    // Bytes 78 56 34 12 in hex give 0x12345678.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void StoreLE32(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void WriteLE32(MutableBytes buffer, int& offset, std::int32_t value) {
    std::uint8_t bytes[4];
    StoreLE32(bytes, static_cast<std::uint32_t>(value));
    CFileOperater::WriteToBuffer(buffer, offset, bytes, sizeof bytes);
}

std::int32_t ReadLE32(ConstBytes buffer, int& offset) {
    std::uint8_t bytes[4];
    CFileOperater::ReadFromBuffer(buffer, offset, bytes, sizeof bytes);
    return static_cast<std::int32_t>(LoadLE32(bytes));
}

std::vector<std::uint8_t> ReadBlock(ConstBytes buffer, int& offset, std::int32_t length) {
    // Allocate only what the buffer can hold: the length comes from outside, and
    // ReadFromBuffer refuses a range past the end before it copies anything.
    std::vector<std::uint8_t> block;
    if (length > 0 && offset >= 0 &&
        static_cast<std::int64_t>(offset) + length <= static_cast<std::int64_t>(buffer.size()))
        block.resize(static_cast<std::size_t>(length));
    // Called even with an empty block, so that a bad length raises the error.
    CFileOperater::ReadFromBuffer(buffer, offset, block.data(), length);
    return block;
}

std::vector<std::uint8_t> ReadCountedBlock(std::istream& is) {
    const std::uint32_t length = CFileOperater::ReadBigEndian32(is);
    if (!is || length == 0)
        return {};
    return CFileOperater::ReadNewBlock(is, length);
}

} // namespace midi::record
