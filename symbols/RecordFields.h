#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"

#include <QString>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <type_traits>

class CScoreFont;

// The field streams through which a symbol class lists the fields of its record
// part once: the same list writes and reads the score-file record and the
// clipboard record, and counts the clipboard record's size. Every stream tells
// whether it reads (kReads) and whether it is the score file (kFile), and holds
// the context of its read or write: the version that decides which fields belong
// to the record, and the code page of its texts unless a field asks for the wide
// form.
namespace symbol_record {

// Five words that open the class part of several symbols (their spare or reserved
// words): stored in both records and copied, with no meaning of their own.
using SpareWords = std::array<std::int32_t, 5>;

// The part every field stream shares: the context of its read or write, which
// the stream's caller keeps alive.
class CFieldStream {
public:
    explicit CFieldStream(const midi::FileContext& context) : m_context(context) {}
    const midi::FileContext& Context() const { return m_context; }
    // Whether a field that was added in the version belongs to the record.
    bool Holds(int version) const { return m_context.Holds(version); }

protected:
    const midi::FileContext& m_context;
};

// Writes the fields to a score-file stream under the version being written.
class CFileWriter : public CFieldStream {
public:
    static constexpr bool kReads = false;
    static constexpr bool kFile = true;
    CFileWriter(std::ostream& os, const midi::FileContext& context) : CFieldStream(context), m_os(os) {}
    void Int(std::int32_t value);
    void Float(float value);
    void Double(double value);
    // A wide text is stored as UTF-16 only from the version whose readers take it.
    void Text(const QString& text, bool wide = false);
    void Font(const CScoreFont& font);

private:
    std::ostream& m_os;
};

// Reads the fields from a score-file stream under the version being read. Once the
// stream has failed, the fields keep their values.
class CFileReader : public CFieldStream {
public:
    static constexpr bool kReads = true;
    static constexpr bool kFile = true;
    CFileReader(std::istream& is, const midi::FileContext& context) : CFieldStream(context), m_is(is) {}
    void Int(std::int32_t& value);
    void Float(float& value);
    void Double(double& value);
    void Text(QString& text, bool wide = false);
    void Font(CScoreFont& font);
    // Whether the stream still holds a list of the count, its items at least
    // itemBytes long; if not, the stream fails before anything is allocated.
    bool CanHold(std::int32_t count, int itemBytes);
    bool Good() const;

private:
    std::istream& m_is;
};

// Writes the fields into a clipboard buffer at a running offset. The clipboard
// record has the layout of the context's version, the version being written.
class CMemoryWriter : public CFieldStream {
public:
    static constexpr bool kReads = false;
    static constexpr bool kFile = false;
    CMemoryWriter(midi::MutableBytes buffer, int& offset, const midi::FileContext& context)
        : CFieldStream(context), m_buffer(buffer), m_offset(offset) {}
    void Int(std::int32_t value);
    void Float(float value);
    void Double(double value);
    void Text(const QString& text, bool wide = false);
    void Font(const CScoreFont& font);

private:
    midi::MutableBytes m_buffer;
    int& m_offset;
};

// Reads the fields from a clipboard buffer at a running offset; a field past the
// buffer's end raises CTextError and leaves the offset where it was.
class CMemoryReader : public CFieldStream {
public:
    static constexpr bool kReads = true;
    static constexpr bool kFile = false;
    CMemoryReader(midi::ConstBytes buffer, int& offset, const midi::FileContext& context)
        : CFieldStream(context), m_buffer(buffer), m_offset(offset) {}
    void Int(std::int32_t& value);
    void Float(float& value);
    void Double(double& value);
    void Text(QString& text, bool wide = false);
    void Font(CScoreFont& font);
    // Lists are read item by item, so that a damaged count runs into the buffer's
    // end (which raises CTextError) instead of sizing an allocation; and a
    // buffer never fails quietly.
    bool CanHold(std::int32_t, int) const { return true; }
    bool Good() const { return true; }

private:
    midi::ConstBytes m_buffer;
    int& m_offset;
};

// Counts the bytes that CMemoryWriter would write.
class CMemorySize : public CFieldStream {
public:
    static constexpr bool kReads = false;
    static constexpr bool kFile = false;
    explicit CMemorySize(const midi::FileContext& context) : CFieldStream(context) {}
    void Int(std::int32_t) { m_size += 4; }
    void Float(float) { m_size += 4; }
    void Double(double) { m_size += 8; }
    void Text(const QString& text, bool wide = false);
    void Font(const CScoreFont& font);
    int Size() const { return m_size; }

private:
    int m_size = 0;
};

// A run of words in record order: the words themselves, or pointers to words
// that are kept apart.
template <class Words, class Io>
void WordFields(Words&& words, Io& io) {
    for (auto&& word : words) {
        if constexpr (std::is_pointer_v<std::remove_reference_t<decltype(word)>>)
            io.Int(*word);
        else
            io.Int(word);
    }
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
