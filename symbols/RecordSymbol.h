#pragma once

#include "model/FileOperater.h"
#include "model/SymbolBase.h"
#include "symbols/RecordFields.h"

#include <istream>
#include <memory>
#include <ostream>

// The record handling of every score-symbol class: both records are the base part
// followed by the class part; the class reader, the clipboard reader and Clone all
// hand back a fresh symbol, made with the class's default arguments, that copied
// the one read; CopyFrom takes the class part only from a symbol of the class.
//
// The class describes its part in one of two ways:
// - a field list, `template <class Self, class Io> static void Fields(Self&, Io&)`,
//   that names the fields once in record order for every field stream of
//   RecordFields.h (both records, both directions and the clipboard size);
// - where a list cannot say it, the hooks WriteClassPart(os, context),
//   ReadClassPart(is, context), WriteClassToMemory(buffer, offset, context),
//   ReadClassFromMemory(buffer, offset, context) and GetClassMemorySize(context).
// Either way it gives CopyClassFrom(const Derived&), which runs after the base copy.
// Derived befriends this class when these are private.
template <class Derived, class Base = CSymbolBase>
class CRecordSymbol : public Base {
public:
    // The class reader of the score file: reads one record into a template and
    // returns a copy of it. Callers check the stream: a damaged record leaves it failed.
    static std::unique_ptr<Derived> ReadFromFile(std::istream& is, const midi::FileContext& context) {
        Derived record;
        record.ReadRecord(is, context);
        return FreshCopy(record);
    }

    // Reads a score-file record into this symbol; a failed stream ends the read.
    // For the text symbols it is also the ReadRecord the title block calls through
    // CTextSymbol.
    void ReadRecord(std::istream& is, const midi::FileContext& context) {
        CSymbolBase::ReadFromFile(is, context);
        if (!is)
            return;
        if constexpr (ListsFields()) {
            symbol_record::CFileReader io(is, context);
            Derived::Fields(Self(), io);
        } else {
            Self().ReadClassPart(is, context);
        }
    }

    void WriteToFile(std::ostream& os, const midi::FileContext& context) const override {
        CSymbolBase::WriteToFile(os, context);
        if constexpr (ListsFields()) {
            symbol_record::CFileWriter io(os, context);
            Derived::Fields(Self(), io);
        } else {
            Self().WriteClassPart(os, context);
        }
    }

    int WriteToMemory(midi::MutableBytes buffer, const midi::FileContext& context) const override {
        int offset = 0;
        this->WriteBaseToMemory(buffer, offset, context);
        if constexpr (ListsFields()) {
            symbol_record::CMemoryWriter io(buffer, offset, context);
            Derived::Fields(Self(), io);
        } else {
            Self().WriteClassToMemory(buffer, offset, context);
        }
        return offset;
    }

    // Reads into this symbol and returns a fresh copy of it.
    std::unique_ptr<CSymbolBase> ReadFromMemory(midi::ConstBytes buffer, int& bytesRead,
                                                const midi::FileContext& context) override {
        int offset = 0;
        this->ReadBaseFromMemory(buffer, offset, context);
        if constexpr (ListsFields()) {
            symbol_record::CMemoryReader io(buffer, offset, context);
            Derived::Fields(Self(), io);
        } else {
            Self().ReadClassFromMemory(buffer, offset, context);
        }
        bytesRead = offset;
        return FreshCopy(Self());
    }

    int GetMemorySize(const midi::FileContext& context) const override {
        if constexpr (ListsFields()) {
            symbol_record::CMemorySize io(context);
            Derived::Fields(Self(), io);
            return this->GetBaseMemorySize(context) + io.Size();
        } else {
            return this->GetBaseMemorySize(context) + Self().GetClassMemorySize(context);
        }
    }

    std::unique_ptr<CSymbolBase> Clone() const override { return FreshCopy(Self()); }

    // Symbols of another class give only the base part.
    void CopyFrom(const CSymbolBase& other) override {
        Base::CopyFrom(other);
        if (const auto* source = dynamic_cast<const Derived*>(&other))
            Self().CopyClassFrom(*source);
    }

protected:
    using Base::Base;

private:
    // Asked only inside member bodies, where Derived is complete.
    static constexpr bool ListsFields() {
        return requires(Derived& self, symbol_record::CMemorySize& io) { Derived::Fields(self, io); };
    }

    const Derived& Self() const { return static_cast<const Derived&>(*this); }
    Derived& Self() { return static_cast<Derived&>(*this); }

    static std::unique_ptr<Derived> FreshCopy(const Derived& source) {
        auto copy = std::make_unique<Derived>();
        copy->CopyFrom(source);
        return copy;
    }
};
