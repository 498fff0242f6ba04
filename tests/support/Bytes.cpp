/*
 * Converts between bytes, hex text and string streams, so that tests can write binary data
 * readably and compare it as text. Hex and ToHex are inverses for whole bytes, with ToHex giving
 * upper case and single blanks.
 */
#include "tests/support/Bytes.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace nvtest {

ByteVector Hex(std::string_view text) {
    ByteVector bytes;
    std::string digits;
    for (char c : text) {
        // Blanks are skipped even inside a pair, so "F 0" also gives 0xF0. The cast is needed
        // because the character functions are undefined for negative char values.
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw std::invalid_argument("not a hex digit in test bytes");
        digits += c;
        if (digits.size() == 2) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits, nullptr, 16)));
            digits.clear();
        }
    }
    // A digit without a partner is left here, as the 5 in "F0 5".
    if (!digits.empty())
        throw std::invalid_argument("odd number of hex digits in test bytes");
    return bytes;
}

std::string ToHex(const ByteVector& bytes) {
    std::string text;
    // Two digits and the terminating null need three of these chars.
    char piece[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(piece, sizeof piece, "%02X", byte);
        if (!text.empty())
            text += ' ';
        text += piece;
    }
    return text;
}

std::string ToHex(const std::string& bytes) { return ToHex(ByteVector(bytes.begin(), bytes.end())); }

ByteVector Concat(std::initializer_list<ByteVector> parts) {
    ByteVector bytes;
    for (const ByteVector& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

std::istringstream InputOf(const ByteVector& bytes) {
    return std::istringstream(std::string(bytes.begin(), bytes.end()), std::ios::binary);
}

ByteVector BytesOf(const std::ostringstream& os) {
    const std::string data = os.str();
    return ByteVector(data.begin(), data.end());
}

} // namespace nvtest
