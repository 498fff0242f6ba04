#pragma once

#include "model/FileOperater.h"
#include "model/RecordIo.h"
#include "model/SymbolBase.h"

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <tuple>
#include <utility>

// The record plumbing of a symbol class: both records are the base part followed
// by the class part, and the class reader, the memory reader and Clone all return
// a fresh symbol, made with the class's default arguments, that has copied the
// one read. The class supplies, for its own part only, WriteClassPart,
// ReadClassPart, WriteClassToMemory, ReadClassFromMemory, GetClassMemorySize and
// CopyClassFrom (which runs after the base copy when the source is of the class).
template <class Derived, class Base = CSymbolBase>
class CRecordSymbol : public Base {
public:
    int WriteToMemory(midi::MutableBytes buffer) const override {
        int offset = 0;
        this->WriteBaseToMemory(buffer, offset);
        AsDerived().WriteClassToMemory(buffer, offset);
        return offset;
    }

    // Reads into this symbol and returns a fresh copy of it.
    std::unique_ptr<CSymbolBase> ReadFromMemory(midi::ConstBytes buffer, int& bytesRead) override {
        int offset = 0;
        this->ReadBaseFromMemory(buffer, offset);
        AsDerived().ReadClassFromMemory(buffer, offset);
        bytesRead = offset;
        return FreshCopy(AsDerived());
    }

    int GetMemorySize() const override { return this->GetBaseMemorySize() + AsDerived().GetClassMemorySize(); }

    void WriteToFile(std::ostream& os) const override {
        CSymbolBase::WriteToFile(os);
        AsDerived().WriteClassPart(os);
    }

    std::unique_ptr<CSymbolBase> Clone() const override { return FreshCopy(AsDerived()); }

    // Symbols of another class take only the base part.
    void CopyFrom(const CSymbolBase& other) override {
        Base::CopyFrom(other);
        if (const auto* source = dynamic_cast<const Derived*>(&other))
            AsDerived().CopyClassFrom(*source);
    }

    // The class reader.
    static std::unique_ptr<Derived> ReadFromFile(std::istream& is) {
        Derived record;
        record.ReadRecord(is);
        return FreshCopy(record);
    }

    // Reads a score-file record into this symbol; a failed stream ends the read.
    void ReadRecord(std::istream& is) {
        CSymbolBase::ReadFromFile(is);
        if (is)
            AsDerived().ReadClassPart(is);
    }

protected:
    CRecordSymbol() = default;

private:
    const Derived& AsDerived() const { return static_cast<const Derived&>(*this); }
    Derived& AsDerived() { return static_cast<Derived&>(*this); }

    static std::unique_ptr<Derived> FreshCopy(const Derived& source) {
        auto copy = std::make_unique<Derived>();
        copy->CopyFrom(source);
        return copy;
    }
};

namespace symrecord {

// A run of words is given as pointers to the fields, in record order.
template <class Words>
void WriteWords(std::ostream& os, const Words& words) {
    for (const std::int32_t* word : words)
        midi::CFileOperater::WriteInt32(os, *word);
}

template <class Words>
void ReadWords(std::istream& is, const Words& words) {
    for (std::int32_t* word : words)
        midi::CFileOperater::ReadInt32(is, *word);
}

template <class Words>
void WriteWordsToBuffer(midi::MutableBytes buffer, int& offset, const Words& words) {
    for (const std::int32_t* word : words)
        midi::record::WriteLE32(buffer, offset, *word);
}

template <class Words>
void ReadWordsFromBuffer(midi::ConstBytes buffer, int& offset, const Words& words) {
    for (std::int32_t* word : words)
        *word = midi::record::ReadLE32(buffer, offset);
}

// Bytes of the words a record type lists with a static Words(record).
template <class Record>
constexpr int kWordBytes = 4 * static_cast<int>(std::tuple_size_v<decltype(Record::Words(std::declval<Record&>()))>);

// The five reserved words that symbols with records of their own store first in
// their class part.
using ReservedWords = std::array<std::int32_t, 5>;

} // namespace symrecord
