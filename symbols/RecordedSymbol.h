#pragma once

#include "model/SymbolBase.h"
#include "symbols/RecordFields.h"

#include <istream>
#include <memory>
#include <ostream>

// The record handling of a symbol class whose records carry a part of its own:
// that part follows the base part in the score-file record and in the clipboard
// record, in the order the class's static Fields(self, io) lists its fields.
// Every reader fills the object it is called on and hands back a fresh object,
// made with the class's default constructor arguments, that copied it; so does
// Clone. Derived befriends this class so that it can reach its Fields.
template <class Derived, class Base>
class CRecordedSymbol : public Base {
public:
    // The class reader of the score file: reads one record into a template and
    // returns a copy of it. Callers check the stream: a damaged record leaves it failed.
    static std::unique_ptr<Derived> ReadFromFile(std::istream& is) {
        Derived record;
        record.ReadRecord(is);
        return FreshCopy(record);
    }

    void ReadRecord(std::istream& is) {
        this->CSymbolBase::ReadFromFile(is);
        symbol_record::CFileReader io(is);
        Derived::Fields(Self(), io);
    }

    void WriteToFile(std::ostream& os) const override {
        this->CSymbolBase::WriteToFile(os);
        symbol_record::CFileWriter io(os);
        Derived::Fields(Self(), io);
    }

    int WriteToMemory(midi::MutableBytes buffer) const override {
        int offset = 0;
        this->WriteBaseToMemory(buffer, offset);
        symbol_record::CMemoryWriter io(buffer, offset);
        Derived::Fields(Self(), io);
        return offset;
    }

    std::unique_ptr<CSymbolBase> ReadFromMemory(midi::ConstBytes buffer, int& bytesRead) override {
        int offset = 0;
        this->ReadBaseFromMemory(buffer, offset);
        symbol_record::CMemoryReader io(buffer, offset);
        Derived::Fields(Self(), io);
        bytesRead = offset;
        return FreshCopy(Self());
    }

    int GetMemorySize() const override {
        symbol_record::CMemorySize io;
        Derived::Fields(Self(), io);
        return this->GetBaseMemorySize() + io.Size();
    }

    std::unique_ptr<CSymbolBase> Clone() const override { return FreshCopy(Self()); }

protected:
    using Base::Base;

private:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
    Derived& Self() { return static_cast<Derived&>(*this); }

    static std::unique_ptr<Derived> FreshCopy(const Derived& source) {
        auto copy = std::make_unique<Derived>();
        copy->CopyFrom(source);
        return copy;
    }
};
