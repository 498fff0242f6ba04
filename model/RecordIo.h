#pragma once

#include "model/FileOperater.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

// Helpers shared by the message records: little-endian words in memory buffers
// and the length-prefixed data blocks of meta and system-exclusive records.
namespace midi::record {

std::uint32_t LoadLE32(const std::uint8_t* bytes);
void StoreLE32(std::uint8_t* bytes, std::uint32_t value);

void WriteLE32(MutableBytes buffer, int& offset, std::int32_t value);
std::int32_t ReadLE32(ConstBytes buffer, int& offset);
// `length` bytes at the offset; raises CTextError when the buffer holds fewer.
std::vector<std::uint8_t> ReadBlock(ConstBytes buffer, int& offset, std::int32_t length);

// A big-endian 32-bit length and that many bytes; a length the stream cannot
// hold fails the stream and gives an empty block.
std::vector<std::uint8_t> ReadCountedBlock(std::istream& is);

} // namespace midi::record
