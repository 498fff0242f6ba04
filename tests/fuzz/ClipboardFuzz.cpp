// The clipboard records of score symbols: the kind at the head of the record
// chooses the class that reads it, as for the file records. Each symbol read is
// copied again and must read back to the same bytes.
#include "model/SymbolBase.h"
#include "symbols/ArcNCtrl.h"
#include "symbols/BarLineCtrls.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"
#include "symbols/GraphCtrls.h"
#include "symbols/LabelCtrl.h"
#include "symbols/LineCtrl.h"
#include "symbols/MeterCtrl.h"
#include "symbols/MultBarCtrl.h"
#include "symbols/OrnamentCtrls.h"
#include "symbols/PictureCtrl.h"
#include "symbols/SelfSymbolCtrls.h"
#include "symbols/SymbolCtrls.h"
#include "symbols/TempoCtrl.h"
#include "tests/fuzz/SymbolRecords.h"

#include <vector>

namespace {

// A blank symbol of the record's kind to read it into; null for a kind no class reads.
std::unique_ptr<CSymbolBase> BlankOfKind(std::uint32_t kind) {
    switch (kind) {
    case kSymbolSelf: return std::make_unique<CSelfSymbolCtrls>();
    case kSymbolBarLine: return std::make_unique<CBarLineCtrls>();
    case kSymbolGraph: return std::make_unique<CGraphCtrls>();
    case kSymbolLine: return std::make_unique<CLineCtrl>();
    case kSymbolArc: return std::make_unique<CArcNCtrl>();
    case kSymbolLabel: return std::make_unique<CLabelCtrl>();
    case kSymbolFreeNote: return std::make_unique<CFreeNoteCtrl>();
    case kSymbolOrnament: return std::make_unique<COrnamentCtrls>();
    case kSymbolPicture: return std::make_unique<CPictureCtrl>();
    case kSymbolMultiBar: return std::make_unique<CMultBarCtrl>();
    case kSymbolSymbol: return std::make_unique<CSymbolCtrls>();
    case kSymbolMeter: return std::make_unique<CMeterCtrl>();
    case kSymbolTempo: return std::make_unique<CTempoCtrl>();
    case kSymbolFreeStaffNote: return std::make_unique<CFreeStaffNoteCtrl>();
    default: return nullptr;
    }
}

std::uint32_t KindOf(midi::ConstBytes record) {
    return record.size() < 4 ? 0 : record[0] | record[1] << 8 | record[2] << 16 | std::uint32_t{record[3]} << 24;
}

// The record as the copy writes it into the room the symbol asks for; a wide
// text is given room by its code-page length and may take less.
std::vector<std::uint8_t> ClipboardRecord(const CSymbolBase& symbol, const midi::FileContext& context) {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(symbol.GetMemorySize(context)));
    const int written = symbol.WriteToMemory(record, context);
    nvfuzz::Require(written > 0 && written <= static_cast<int>(record.size()),
                    "a symbol's clipboard record outgrows the room it asks for");
    record.resize(static_cast<std::size_t>(written));
    return record;
}

} // namespace

NV_FUZZ_READER(clipboard) {
    const nvfuzz::Input input(data, size);
    if (input.size() < nvfuzz::kRecordsPrefix)
        return 0;
    const midi::FileContext context = nvfuzz::RecordsContext(input);
    const midi::ConstBytes record = input.subspan(nvfuzz::kRecordsPrefix);
    const std::unique_ptr<CSymbolBase> blank = BlankOfKind(KindOf(record));
    if (blank == nullptr)
        return 0;
    std::unique_ptr<CSymbolBase> symbol;
    int used = 0;
    try {
        symbol = blank->ReadFromMemory(record, used, context);
    } catch (const std::exception&) {
        // The paste gives the record's message for it.
        return 0;
    }
    nvfuzz::Require(used > 0 && used <= static_cast<int>(record.size()), "a clipboard record read past its end");
    // This program copies in its own version.
    const midi::FileContext copied;
    const std::vector<std::uint8_t> written = ClipboardRecord(*symbol, copied);
    const std::unique_ptr<CSymbolBase> reader = BlankOfKind(KindOf(written));
    nvfuzz::Require(reader != nullptr, "a symbol's clipboard record names another kind");
    int usedAgain = 0;
    const std::unique_ptr<CSymbolBase> again = reader->ReadFromMemory(written, usedAgain, copied);
    nvfuzz::Require(usedAgain == static_cast<int>(written.size()), "a clipboard record does not read back whole");
    // The bytes compare every field; IsEqual would take a stored NaN offset for a change.
    nvfuzz::Require(ClipboardRecord(*again, copied) == written, "a symbol changed on its way back");
    return 0;
}
