/*
 * Turns a stored symbol record into an object of the class that its kind stands for. Both public
 * readers peek at the kind, so the chosen class still finds its whole record in the stream, and
 * both use one switch for the kinds that the two lists share. The switch answers null for a kind
 * it does not know, and the public readers turn that into an exception, each with its own text.
 */
#include "symbols/SymbolFactory.h"

#include "platform/TextError.h"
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

namespace {

// The kinds both lists hold; null for any other.
std::unique_ptr<CSymbolBase> ReadListSymbol(std::istream& is, std::uint32_t kind, const midi::FileContext& context) {
    // A class that both lists may hold needs its case here; without one its records end in the
    // callers' exceptions.
    switch (kind) {
    case kSymbolSelf:
        return CSelfSymbolCtrls::ReadFromFile(is, context);
    case kSymbolBarLine:
        return CBarLineCtrls::ReadFromFile(is, context);
    case kSymbolGraph:
        return CGraphCtrls::ReadFromFile(is, context);
    case kSymbolLine:
        return CLineCtrl::ReadFromFile(is, context);
    case kSymbolArc:
        return CArcNCtrl::ReadFromFile(is, context);
    case kSymbolLabel:
        return CLabelCtrl::ReadFromFile(is, context);
    case kSymbolFreeNote:
        return CFreeNoteCtrl::ReadFromFile(is, context);
    case kSymbolOrnament:
        return COrnamentCtrls::ReadFromFile(is, context);
    case kSymbolPicture:
        return CPictureCtrl::ReadFromFile(is, context);
    case kSymbolMultiBar:
        return CMultBarCtrl::ReadFromFile(is, context);
    case kSymbolSymbol:
        return CSymbolCtrls::ReadFromFile(is, context);
    case kSymbolMeter:
        return CMeterCtrl::ReadFromFile(is, context);
    case kSymbolTempo:
        return CTempoCtrl::ReadFromFile(is, context);
    default:
        return nullptr;
    }
}

} // namespace

// The free staff-note group is tested before the shared switch because the switch has no case for
// it. The result is never null.
std::unique_ptr<CSymbolBase> ReadTrackSymbol(std::istream& is, const midi::FileContext& context) {
    const std::uint32_t kind = CSymbolBase::PeekValue(is);
    // Only tracks hold free staff-note groups.
    std::unique_ptr<CSymbolBase> symbol =
        kind == kSymbolFreeStaffNote ? CFreeStaffNoteCtrl::ReadFromFile(is, context)
                                     : ReadListSymbol(is, kind, context);
    // Nothing read so far tells how long an unknown record is, so it cannot be stepped over to
    // reach the next one.
    if (symbol == nullptr)
        throw platform::CTextError("读取打谱符号时出错!请检查.JP文件的版本号是否大于V3.0");
    return symbol;
}

// A free staff-note group in a page's list falls through to the switch's default and is refused
// like an unknown kind.
std::unique_ptr<CSymbolBase> ReadPageSymbol(std::istream& is, const midi::FileContext& context) {
    std::unique_ptr<CSymbolBase> symbol = ReadListSymbol(is, CSymbolBase::PeekValue(is), context);
    if (symbol == nullptr)
        throw platform::CTextError("读取打谱符号时出错!请检查.JP文件的版本号是否大于V5.20");
    return symbol;
}
