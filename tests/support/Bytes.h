#pragma once

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace nvtest {

using ByteVector = std::vector<std::uint8_t>;

// "F0 05 7E" -> {0xF0, 0x05, 0x7E}; blanks are ignored.
ByteVector Hex(std::string_view text);
// {0xF0, 0x05} -> "F0 05".
std::string ToHex(const ByteVector& bytes);
std::string ToHex(const std::string& bytes);

// The parts' bytes one after the other.
ByteVector Concat(std::initializer_list<ByteVector> parts);

// A binary input stream over the given bytes.
std::istringstream InputOf(const ByteVector& bytes);
ByteVector BytesOf(const std::ostringstream& os);

} // namespace nvtest
