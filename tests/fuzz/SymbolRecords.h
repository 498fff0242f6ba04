#pragma once

#include "model/FileContext.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string>

// The symbol targets' inputs: two bytes of the stored version the records are in
// (little-endian; a variant file's version counts), then the records.
namespace nvfuzz {

inline constexpr std::size_t kRecordsPrefix = 2;

inline midi::FileContext RecordsContext(Input input) {
    return midi::FileContext::FromStoredVersion(static_cast<std::uint16_t>(input[0] | input[1] << 8));
}

inline std::string PrefixedRecords(std::uint16_t storedVersion, const std::string& records) {
    return std::string{static_cast<char>(storedVersion & 0xFF), static_cast<char>(storedVersion >> 8)} + records;
}

} // namespace nvfuzz
