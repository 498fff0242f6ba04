/*
 * Moves numbers, strings and raw blocks between streams or memory buffers and their file form.
 * Stream readers report trouble through the stream's state and hand back zeros or empty values, so
 * callers must test the stream after reading; the buffer functions throw CTextError when a range
 * does not fit. Counts read from a stream are compared with the bytes left before memory is
 * allocated for them. Strings are a 32-bit count, then the text with a closing NUL, and the count
 * is in bytes for narrow text but in two-byte units for wide text.
 */
#include "model/FileOperater.h"

#include "model/RecordIo.h"

#include "platform/TextCodec.h"
#include "platform/TextError.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

namespace midi {
namespace {

// A variable-length quantity has at most four bytes in a standard MIDI file.
constexpr int kMaxVarLenBytes = 4;

constexpr const char* kBufferLengthError = "缓冲区数据长度出错!";

// Bytes left between the read position and the end of the stream; 0 when the
// stream cannot tell, so that no count is trusted blindly.
std::int64_t RemainingBytes(std::istream& is) {
    const std::istream::pos_type here = is.tellg();
    if (here == std::istream::pos_type(-1))
        return 0;
    // Measuring moves the read position to the end, so it has to be put back before the caller
    // reads on.
    is.seekg(0, std::ios::end);
    const std::istream::pos_type end = is.tellg();
    is.seekg(here);
    return end == std::istream::pos_type(-1) ? 0 : static_cast<std::int64_t>(end - here);
}

// Reads a count and checks that the stream still holds count × unitSize bytes.
bool ReadBoundedCount(std::istream& is, std::uint32_t& count, std::int64_t unitSize) {
    count = CFileOperater::ReadLittleEndian32(is);
    return is && CFileOperater::CountFits(is, count, unitSize);
}

std::string AnsiWithNul(const QString& text, int codePage) {
    std::string bytes = platform::ToAnsi(text, codePage);
    bytes += '\0';
    return bytes;
}

// The closing NUL is a whole two-byte unit, which keeps the size even for the callers that halve
// it into a count.
std::string WideWithNul(const QString& text) {
    std::string bytes = platform::ToUtf16LE(text);
    bytes.append(2, '\0');
    return bytes;
}

QString WideUpToNul(const std::uint8_t* bytes, std::size_t units) {
    std::size_t length = 0;
    // Both bytes of a unit must be zero to end the text, since a unit such as 0x4100 has one zero
    // byte. The bound on units covers text without a NUL.
    while (length < units && (bytes[2 * length] | bytes[2 * length + 1]) != 0)
        ++length;
    return platform::FromUtf16LE(bytes, length);
}

// The sum is made in 64 bits so that a large offset and length cannot wrap around. Offset 10 with
// 4 bytes in a buffer of 12 gives 14 and throws; a range ending exactly at the buffer's end
// passes.
void CheckBufferRange(std::size_t bufferSize, int offset, std::int64_t n) {
    if (offset < 0 || n < 0 || static_cast<std::int64_t>(offset) + n >
                                   static_cast<std::int64_t>(bufferSize))
        throw platform::CTextError(kBufferLengthError);
}

} // namespace

// Returns 0 at the end of the stream, the same as for a real zero byte; only the stream state
// tells them apart.
std::uint8_t CFileOperater::ReadByte(std::istream& is) {
    const std::istream::int_type c = is.get();
    return c == std::istream::traits_type::eof() ? 0 : static_cast<std::uint8_t>(c);
}

std::uint16_t CFileOperater::ReadBigEndian16(std::istream& is) {
    std::uint8_t bytes[2];
    ReadBytes(is, bytes, sizeof bytes);
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

std::uint32_t CFileOperater::ReadBigEndian32(std::istream& is) {
    std::uint8_t bytes[4];
    ReadBytes(is, bytes, sizeof bytes);
    // The top byte is widened to unsigned before its shift, as a byte of 0x80 or more would not
    // fit a signed int there.
    return static_cast<std::uint32_t>(bytes[0]) << 24 |
           static_cast<std::uint32_t>(bytes[1] << 16 | bytes[2] << 8 | bytes[3]);
}

// Each byte adds seven bits, highest group first, and a clear top bit ends the number: 0x81 0x48
// gives 1 * 128 + 72 = 200. At the end of the stream the bits gathered so far are returned.
std::uint32_t CFileOperater::ReadVarLen(std::istream& is) {
    std::uint32_t value = 0;
    for (int i = 0; i < kMaxVarLenBytes; ++i) {
        const std::istream::int_type c = is.get();
        if (c == std::istream::traits_type::eof())
            return value;
        value = value << 7 | (static_cast<std::uint32_t>(c) & 0x7F);
        if ((c & 0x80) == 0)
            return value;
    }
    // A fourth byte that still asks for another makes the quantity invalid.
    is.setstate(std::ios::failbit);
    return value;
}

std::uint32_t CFileOperater::ReadLittleEndian32(std::istream& is) {
    std::uint8_t bytes[4];
    ReadBytes(is, bytes, sizeof bytes);
    return record::LoadLE32(bytes);
}

// The field keeps its old value when the read fails, so a default set by the caller survives a
// short file. ReadFloat and ReadDouble keep the same rule.
void CFileOperater::ReadInt32(std::istream& is, std::int32_t& field) {
    const std::uint32_t value = ReadLittleEndian32(is);
    if (is)
        field = static_cast<std::int32_t>(value);
}

void CFileOperater::ReadFloat(std::istream& is, float& field) {
    const std::uint32_t value = ReadLittleEndian32(is);
    if (is)
        field = std::bit_cast<float>(value);
}

void CFileOperater::ReadDouble(std::istream& is, double& field) {
    std::uint8_t bytes[8];
    ReadBytes(is, bytes, sizeof bytes);
    // The low half comes first in the file, matching the order in WriteDouble.
    if (is)
        field = std::bit_cast<double>(static_cast<std::uint64_t>(record::LoadLE32(bytes + 4)) << 32 |
                                      record::LoadLE32(bytes));
}

// Tests that count units can still be there and fails the stream if not: 3 units of 20 need 60
// bytes left. The product is made in 64 bits, so a huge 32-bit count is not cut down to a small
// one.
bool CFileOperater::CountFits(std::istream& is, std::uint32_t count, std::int64_t unitSize) {
    if (static_cast<std::int64_t>(count) * unitSize <= RemainingBytes(is))
        return true;
    is.setstate(std::ios::failbit);
    return false;
}

void CFileOperater::ReadBytes(std::istream& is, void* destination, std::size_t n) {
    auto* bytes = static_cast<char*>(destination);
    is.read(bytes, static_cast<std::streamsize>(n));
    // Zeroing the part that was not read gives callers defined bytes even from a short stream, so
    // they can assemble a value before testing the state.
    const auto got = static_cast<std::size_t>(std::max<std::streamsize>(is.gcount(), 0));
    if (got < n)
        std::memset(bytes + got, 0, n - got);
}

std::vector<std::uint8_t> CFileOperater::ReadNewBlock(std::istream& is, std::int64_t n) {
    // The size is tested before the block is allocated, so a damaged length cannot ask for more
    // memory than the stream has bytes.
    if (n < 0 || n > RemainingBytes(is)) {
        is.setstate(std::ios::failbit);
        return {};
    }
    std::vector<std::uint8_t> block(static_cast<std::size_t>(n));
    ReadBytes(is, block.data(), block.size());
    return block;
}

std::uint32_t CFileOperater::PeekValue(std::istream& is, int n) {
    // At most four bytes fit the result. Bytes not asked for stay zero, so with n = 2 the bytes
    // 0x34 0x12 give 0x1234.
    n = std::clamp(n, 0, 4);
    const std::istream::pos_type here = is.tellg();
    std::uint8_t bytes[4] = {};
    ReadBytes(is, bytes, static_cast<std::size_t>(n));
    is.clear(is.rdstate() & ~std::ios::eofbit);
    is.seekg(here);
    return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) |
           static_cast<std::uint32_t>(bytes[3]) << 24;
}

QString CFileOperater::ReadString(std::istream& is, bool wide, int codePage) {
    if (wide)
        return ReadWideString(is);
    std::uint32_t count = 0;
    if (!ReadBoundedCount(is, count, 1))
        return {};
    std::string bytes(count, '\0');
    ReadBytes(is, bytes.data(), count);
    // The stored count includes the closing NUL, so the text is cut at the first NUL rather than
    // taken whole.
    return AnsiUpToNul(ConstBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), codePage);
}

QString CFileOperater::AnsiUpToNul(ConstBytes bytes, int codePage) {
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return platform::FromAnsi(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::size_t>(end - bytes.begin())),
                              codePage);
}

QString CFileOperater::ReadWideString(std::istream& is) {
    std::uint32_t count = 0;
    if (!ReadBoundedCount(is, count, 2))
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 2);
    ReadBytes(is, bytes.data(), bytes.size());
    return WideUpToNul(bytes.data(), count);
}

void CFileOperater::WriteByte(std::ostream& os, std::uint8_t value) {
    os.put(static_cast<char>(value));
}

void CFileOperater::WriteBigEndian16(std::ostream& os, std::uint16_t value) {
    const char bytes[2] = {static_cast<char>(value >> 8), static_cast<char>(value)};
    os.write(bytes, sizeof bytes);
}

void CFileOperater::WriteBigEndian32(std::ostream& os, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    os.write(bytes, sizeof bytes);
}

void CFileOperater::WriteVarLen(std::ostream& os, std::int32_t value) {
    // Collect the 7-bit groups lowest first, then write them highest first with
    // the continuation bit on all but the last. A negative value has no groups
    // above its lowest, so it writes its low seven bits alone.
    std::uint8_t groups[5];
    // Five groups are room enough for the 31 bits of a positive value. 200 splits into 0x48 and
    // 0x01 and is written as 0x81 0x48. ReadVarLen takes four bytes at most, so values must stay
    // within 0x0FFFFFFF to be read back.
    int count = 0;
    groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
    for (std::uint32_t rest = value > 0 ? static_cast<std::uint32_t>(value) >> 7 : 0; rest != 0;
         rest >>= 7)
        groups[count++] = static_cast<std::uint8_t>(rest & 0x7F);
    while (count-- > 0)
        os.put(static_cast<char>(count > 0 ? groups[count] | 0x80 : groups[count]));
}

void CFileOperater::WriteLittleEndian32(std::ostream& os, std::uint32_t value) {
    std::uint8_t bytes[4];
    record::StoreLE32(bytes, value);
    WriteBytes(os, bytes, sizeof bytes);
}

void CFileOperater::WriteInt32(std::ostream& os, std::int32_t value) {
    WriteLittleEndian32(os, static_cast<std::uint32_t>(value));
}

void CFileOperater::WriteFloat(std::ostream& os, float value) { WriteLittleEndian32(os, std::bit_cast<std::uint32_t>(value)); }

void CFileOperater::WriteDouble(std::ostream& os, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    WriteLittleEndian32(os, static_cast<std::uint32_t>(bits));
    WriteLittleEndian32(os, static_cast<std::uint32_t>(bits >> 32));
}

void CFileOperater::WriteBytes(std::ostream& os, const void* source, std::size_t n) {
    os.write(static_cast<const char*>(source), static_cast<std::streamsize>(n));
}

// Returns the bytes written, count field included. "AB" stores the count 3 in both forms, but
// takes 4 + 3 = 7 bytes narrow and 4 + 6 = 10 wide.
int CFileOperater::WriteString(std::ostream& os, const QString& text, bool wide, int codePage) {
    const std::string bytes = wide ? WideWithNul(text) : AnsiWithNul(text, codePage);
    const auto count = static_cast<std::uint32_t>(wide ? bytes.size() / 2 : bytes.size());
    WriteLittleEndian32(os, count);
    os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return 4 + static_cast<int>(bytes.size());
}

void CFileOperater::WriteToBuffer(MutableBytes buffer, int& offset, const void* source, int n) {
    CheckBufferRange(buffer.size(), offset, n);
    // An empty copy skips memcpy, whose pointers must be valid even for a size of zero.
    if (n > 0)
        std::memcpy(buffer.data() + offset, source, static_cast<std::size_t>(n));
    offset += n;
}

void CFileOperater::ReadFromBuffer(ConstBytes buffer, int& offset, void* destination, int n) {
    CheckBufferRange(buffer.size(), offset, n);
    if (n > 0)
        std::memcpy(destination, buffer.data() + offset, static_cast<std::size_t>(n));
    offset += n;
}

void CFileOperater::WriteStringToBuffer(MutableBytes buffer, int& offset, const QString& text, bool wide,
                                        int codePage) {
    const std::string bytes = wide ? WideWithNul(text) : AnsiWithNul(text, codePage);
    const auto count = static_cast<std::int32_t>(wide ? bytes.size() / 2 : bytes.size());
    // Checks count and text together before writing either, so a string that does not fit throws
    // with the buffer and offset unchanged.
    CheckBufferRange(buffer.size(), offset, 4 + static_cast<std::int64_t>(bytes.size()));
    record::WriteLE32(buffer, offset, count);
    WriteToBuffer(buffer, offset, bytes.data(), static_cast<int>(bytes.size()));
}

QString CFileOperater::ReadStringFromBuffer(ConstBytes buffer, int& offset, bool wide, int codePage) {
    // Works on a copy of the offset, so the caller's stays where it was if the range check throws.
    int at = offset;
    const std::int64_t count = record::ReadLE32(buffer, at);
    // Held in 64 bits, so doubling a large count cannot overflow. A negative count gives a
    // negative size, which the range check refuses.
    const std::int64_t size = wide ? count * 2 : count;
    CheckBufferRange(buffer.size(), at, size);
    const std::uint8_t* data = buffer.data() + at;
    offset = at + static_cast<int>(size);
    return wide ? WideUpToNul(data, static_cast<std::size_t>(count))
                : AnsiUpToNul(ConstBytes(data, static_cast<std::size_t>(count)), codePage);
}

// Counts encoded bytes, not characters, plus the closing NUL. GetAnsiRecordSize adds the four
// count bytes and so equals what WriteString returns for narrow text.
int CFileOperater::GetAnsiLength(const QString& text, int codePage) {
    return static_cast<int>(platform::ToAnsi(text, codePage).size()) + 1;
}

int CFileOperater::GetAnsiRecordSize(const QString& text, int codePage) { return GetAnsiLength(text, codePage) + 4; }

} // namespace midi
