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

namespace {

// The kinds both lists hold; null for any other.
std::unique_ptr<CSymbolBase> ReadListSymbol(std::istream& is, std::uint32_t kind) {
    switch (kind) {
    case kSymbolSelf:
        return CSelfSymbolCtrls::ReadFromFile(is);
    case kSymbolBarLine:
        return CBarLineCtrls::ReadFromFile(is);
    case kSymbolGraph:
        return CGraphCtrls::ReadFromFile(is);
    case kSymbolLine:
        return CLineCtrl::ReadFromFile(is);
    case kSymbolArc:
        return CArcNCtrl::ReadFromFile(is);
    case kSymbolLabel:
        return CLabelCtrl::ReadFromFile(is);
    case kSymbolFreeNote:
        return CFreeNoteCtrl::ReadFromFile(is);
    case kSymbolOrnament:
        return COrnamentCtrls::ReadFromFile(is);
    case kSymbolPicture:
        return CPictureCtrl::ReadFromFile(is);
    case kSymbolMultiBar:
        return CMultBarCtrl::ReadFromFile(is);
    case kSymbolSymbol:
        return CSymbolCtrls::ReadFromFile(is);
    case kSymbolMeter:
        return CMeterCtrl::ReadFromFile(is);
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<CSymbolBase> ReadTrackSymbol(std::istream& is) {
    const std::uint32_t kind = CSymbolBase::PeekValue(is);
    // Only tracks hold free staff-note groups.
    std::unique_ptr<CSymbolBase> symbol =
        kind == kSymbolFreeStaffNote ? CFreeStaffNoteCtrl::ReadFromFile(is) : ReadListSymbol(is, kind);
    if (symbol == nullptr)
        throw platform::CTextError("读取打谱符号时出错!请检查.JP文件的版本号是否大于V3.0");
    return symbol;
}

std::unique_ptr<CSymbolBase> ReadPageSymbol(std::istream& is) {
    std::unique_ptr<CSymbolBase> symbol = ReadListSymbol(is, CSymbolBase::PeekValue(is));
    if (symbol == nullptr)
        throw platform::CTextError("读取打谱符号时出错!请检查.JP文件的版本号是否大于V5.20");
    return symbol;
}
