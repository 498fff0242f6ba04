#pragma once

#include "model/FileOperater.h"

#include <QString>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <type_traits>

class CScoreFont;

// The field streams through which a symbol class lists the fields of its record
// part once: the same list writes and reads the score-file record and the
// clipboard record, and counts the clipboard record's size. Texts are stored in
// the code-page form in both records.
namespace symbol_record {

// Spare words 2 to 6 of the classes that keep spare words: stored in both records
// and copied, with no meaning of their own. (Spare word 1 was never stored and is
// always 0, so it is not kept.)
using SpareWords = std::array<std::int32_t, 5>;

// Writes the fields to a score-file stream under the version being written.
class CFileWriter {
public:
    static constexpr bool kReads = false;
    explicit CFileWriter(std::ostream& os) : m_os(os) {}
    // Whether a field that was added in the version belongs to the record.
    bool Holds(int version) const;
    void Int(std::int32_t value);
    void Float(float value);
    void Double(double value);
    void Text(const QString& text);
    void Font(const CScoreFont& font);

private:
    std::ostream& m_os;
};

// Reads the fields from a score-file stream under the version being read. Once the
// stream has failed, fields keep their values and texts come back empty.
class CFileReader {
public:
    static constexpr bool kReads = true;
    explicit CFileReader(std::istream& is) : m_is(is) {}
    bool Holds(int version) const;
    void Int(std::int32_t& value);
    void Float(float& value);
    void Double(double& value);
    void Text(QString& text);
    void Font(CScoreFont& font);

private:
    std::istream& m_is;
};

// Writes the fields into a clipboard buffer at a running offset. The clipboard
// record always has the layout of the version being written.
class CMemoryWriter {
public:
    static constexpr bool kReads = false;
    CMemoryWriter(midi::MutableBytes buffer, int& offset) : m_buffer(buffer), m_offset(offset) {}
    bool Holds(int version) const;
    void Int(std::int32_t value);
    void Float(float value);
    void Double(double value);
    void Text(const QString& text);
    void Font(const CScoreFont& font);

private:
    midi::MutableBytes m_buffer;
    int& m_offset;
};

// Reads the fields from a clipboard buffer at a running offset; a field past the
// buffer's end raises CTextError.
class CMemoryReader {
public:
    static constexpr bool kReads = true;
    CMemoryReader(midi::ConstBytes buffer, int& offset) : m_buffer(buffer), m_offset(offset) {}
    bool Holds(int version) const;
    void Int(std::int32_t& value);
    void Float(float& value);
    void Double(double& value);
    void Text(QString& text);
    void Font(CScoreFont& font);

private:
    midi::ConstBytes m_buffer;
    int& m_offset;
};

// Counts the bytes that CMemoryWriter would write.
class CMemorySize {
public:
    static constexpr bool kReads = false;
    bool Holds(int version) const;
    void Int(std::int32_t) { m_size += 4; }
    void Float(float) { m_size += 4; }
    void Double(double) { m_size += 8; }
    void Text(const QString& text);
    void Font(const CScoreFont& font);
    int Size() const { return m_size; }

private:
    int m_size = 0;
};

template <class Words, class Io>
void SpareFields(Words& words, Io& io) {
    for (auto& word : words)
        io.Int(word);
}

// The end tick and then the end x offset of a spanning symbol.
template <class Spanning, class Io>
void SpanFields(Spanning& symbol, Io& io) {
    std::int32_t endTick = symbol.GetEndTick();
    double endXOffset = symbol.GetEndXOffset();
    io.Int(endTick);
    io.Double(endXOffset);
    if constexpr (Io::kReads && !std::is_const_v<Spanning>) {
        symbol.SetEndTick(endTick);
        symbol.SetEndXOffset(endXOffset);
    }
}

} // namespace symbol_record
