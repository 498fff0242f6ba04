// The symbol lists of score and symbol files, through the symbol factory: the
// first byte chooses a track's list (0) or a page list (any other). Each
// symbol read is saved again and must read back to the same bytes.
#include "model/SymbolBase.h"
#include "symbols/SymbolFactory.h"
#include "tests/fuzz/SymbolRecords.h"

#include <istream>
#include <sstream>

namespace {

std::unique_ptr<CSymbolBase> ReadSymbol(std::istream& is, const midi::FileContext& context) {
    return context.symbolSource == midi::FileContext::kTrackSymbols ? ReadTrackSymbol(is, context)
                                                                     : ReadPageSymbol(is, context);
}

std::string FileRecord(const CSymbolBase& symbol, const midi::FileContext& context) {
    std::ostringstream os;
    symbol.WriteToFile(os, context);
    return os.str();
}

std::unique_ptr<CSymbolBase> ReadWhole(const std::string& record, const midi::FileContext& context) {
    std::istringstream is(record);
    std::unique_ptr<CSymbolBase> symbol = ReadSymbol(is, context);
    nvfuzz::Require(is.good() && is.peek() == std::char_traits<char>::eof(), "a symbol's record does not read back whole");
    return symbol;
}

// The program writes symbols only in the version it saves: the record is written
// in it and must read back in it to the same bytes. The first save may settle
// what an older version left open (a track symbol's page flag before 831 becomes
// a tick's place once read as a track symbol of today), so the bytes are
// compared from the second save on.
void RequireRoundTrip(const CSymbolBase& symbol, const midi::FileContext& read) {
    midi::FileContext saved;
    saved.symbolSource = read.symbolSource;
    const std::unique_ptr<CSymbolBase> again = ReadWhole(FileRecord(symbol, saved), saved);
    nvfuzz::Require(again->GetKind() == symbol.GetKind(), "a symbol changed its kind on its way back");
    const std::string record = FileRecord(*again, saved);
    const std::unique_ptr<CSymbolBase> third = ReadWhole(record, saved);
    // The bytes compare every field; IsEqual would take a stored NaN offset for a change.
    nvfuzz::Require(third->GetKind() == symbol.GetKind() && FileRecord(*third, saved) == record,
                    "a symbol changed on its way back");
}

} // namespace

NV_FUZZ_READER(symbol_file) {
    if (size < 1 + nvfuzz::kRecordsPrefix)
        return 0;
    const nvfuzz::Input input(data + 1, size - 1);
    midi::FileContext context = nvfuzz::RecordsContext(input);
    if (data[0] == 0)
        context = context.ForTrackSymbols();
    std::istringstream is(std::string(input.begin() + nvfuzz::kRecordsPrefix, input.end()));
    while (is.peek() != std::char_traits<char>::eof()) {
        std::unique_ptr<CSymbolBase> symbol;
        try {
            symbol = ReadSymbol(is, context);
        } catch (const std::exception&) {
            // The lists' readers give the file's message for it.
            return 0;
        }
        if (!is)
            return 0;
        RequireRoundTrip(*symbol, context);
    }
    return 0;
}
