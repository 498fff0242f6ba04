#pragma once

#include <QString>

#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

namespace midi {

// Memory record buffers (the private clipboard's records). Every access is
// checked against the buffer's size, because clipboard data comes from outside.
using ConstBytes = std::span<const std::uint8_t>;
using MutableBytes = std::span<std::uint8_t>;

// The stream base of every object that saves itself. It fixes the byte orders,
// the MIDI variable-length quantities, the two string forms and the memory
// buffer records. Only the BigEndian primitives reorder bytes; raw blocks and
// string counts are little-endian.
//
// Reads that cannot be satisfied (end of input, a count larger than what the
// stream still holds, a variable-length quantity longer than four bytes) put the
// stream into its failed state; callers stop on that state.
class CFileOperater {
public:
    static std::uint8_t ReadByte(std::istream& is);
    static std::uint16_t ReadBigEndian16(std::istream& is);
    static std::uint32_t ReadBigEndian32(std::istream& is);
    static std::uint32_t ReadVarLen(std::istream& is);
    static std::uint32_t ReadLittleEndian32(std::istream& is);
    // Signed words and floats of the records, little-endian 32-bit; the field is
    // left as it was once the stream has failed.
    static void ReadInt32(std::istream& is, std::int32_t& field);
    static void ReadFloat(std::istream& is, float& field);
    // A 64-bit IEEE double, little-endian, under the same rule.
    static void ReadDouble(std::istream& is, double& field);
    // True when the stream still holds count × unitSize bytes; otherwise the
    // stream is failed, so that a damaged count never sizes an allocation.
    static bool CountFits(std::istream& is, std::uint32_t count, std::int64_t unitSize);
    // n raw bytes; on a short read the rest of the destination is zeroed.
    static void ReadBytes(std::istream& is, void* destination, std::size_t n);
    // A block of n bytes; empty (with the stream failed) when the stream holds fewer.
    static std::vector<std::uint8_t> ReadNewBlock(std::istream& is, std::int64_t n);
    // The next n (at most 4) bytes as a little-endian word, leaving the stream where it was.
    static std::uint32_t PeekValue(std::istream& is, int n = 4);
    // A string record: the wide form, or bytes in the code page. Which form a
    // record stores is the caller's to decide (FileContext::StoresWide).
    static QString ReadString(std::istream& is, bool wide, int codePage);
    static QString ReadWideString(std::istream& is);
    // Text in the code page up to its first NUL, or the whole block without one.
    static QString AnsiUpToNul(ConstBytes bytes, int codePage);

    static void WriteByte(std::ostream& os, std::uint8_t value);
    static void WriteBigEndian16(std::ostream& os, std::uint16_t value);
    static void WriteBigEndian32(std::ostream& os, std::uint32_t value);
    static void WriteLittleEndian32(std::ostream& os, std::uint32_t value);
    static void WriteInt32(std::ostream& os, std::int32_t value);
    static void WriteFloat(std::ostream& os, float value);
    static void WriteDouble(std::ostream& os, double value);
    // Callers keep to the standard's limit of 0x0FFFFFFF.
    static void WriteVarLen(std::ostream& os, std::int32_t value);
    static void WriteBytes(std::ostream& os, const void* source, std::size_t n);
    // Returns the bytes written.
    static int WriteString(std::ostream& os, const QString& text, bool wide, int codePage);

    // Memory buffers with a running offset; a record that does not fit raises
    // CTextError and leaves the offset unchanged.
    static void WriteToBuffer(MutableBytes buffer, int& offset, const void* source, int n);
    static void ReadFromBuffer(ConstBytes buffer, int& offset, void* destination, int n);
    static void WriteStringToBuffer(MutableBytes buffer, int& offset, const QString& text, bool wide,
                                    int codePage);
    static QString ReadStringFromBuffer(ConstBytes buffer, int& offset, bool wide, int codePage);

    // Bytes of the text in the ANSI code page, terminating NUL included.
    static int GetAnsiLength(const QString& text, int codePage);
    // Bytes of the text's ANSI record in a buffer: its length and the 4-byte count.
    static int GetAnsiRecordSize(const QString& text, int codePage);
};

} // namespace midi
