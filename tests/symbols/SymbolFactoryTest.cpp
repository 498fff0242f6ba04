// The readers of symbol lists, kind by kind: a record of every kind a list
// holds reads back as a symbol of its class, and any other kind stops the
// read with the list's own text.
#include "symbols/SymbolFactory.h"

#include "model/FileContext.h"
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

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr char kTrackListError[] = "读取打谱符号时出错!请检查.JP文件的版本号是否大于V3.0";
constexpr char kPageListError[] = "读取打谱符号时出错!请检查.JP文件的版本号是否大于V5.20";

using Maker = std::function<std::unique_ptr<CSymbolBase>()>;

template <class Symbol>
Maker Make() {
    return [] { return std::make_unique<Symbol>(); };
}

// Every kind number from 0 past the last, and two far off: whether each list
// takes it, and the class that writes a record of it where one does.
struct KindCase {
    std::int32_t kind;
    bool inTrackList;
    bool inPageList;
    Maker make;
};

const KindCase kKinds[] = {
    {0, false, false, {}},
    {kSymbolSelf, true, true, Make<CSelfSymbolCtrls>()},
    {kSymbolBarLine, true, true, Make<CBarLineCtrls>()},
    {kSymbolGraph, true, true, Make<CGraphCtrls>()},
    {kSymbolLine, true, true, Make<CLineCtrl>()},
    {kSymbolArc, true, true, Make<CArcNCtrl>()},
    {kSymbolLabel, true, true, Make<CLabelCtrl>()},
    {kSymbolFreeNote, true, true, Make<CFreeNoteCtrl>()},
    {kSymbolOrnament, true, true, Make<COrnamentCtrls>()},
    {kSymbolPicture, true, true, Make<CPictureCtrl>()},
    {10, false, false, {}},
    {kSymbolMultiBar, true, true, Make<CMultBarCtrl>()},
    {kSymbolSymbol, true, true, Make<CSymbolCtrls>()},
    {kSymbolSystemRow, false, false, {}},
    {kSymbolNumberedRow, false, false, {}},
    {kSymbolStaffRow, false, false, {}},
    {kSymbolLaneValue, false, false, {}},
    {kSymbolMeter, true, true, [] { return std::make_unique<CMeterCtrl>(kOnTick, 18, 0.8f, kNumberedRows); }},
    {18, false, false, {}},
    // Tempo marks: the score file's writer puts them into both lists, so both
    // read them back rather than refuse the program's own files.
    {kSymbolTempo, true, true, Make<CTempoCtrl>()},
    {kSymbolPianoRollNote, false, false, {}},
    {kSymbolFreeStaffNote, true, false, Make<CFreeStaffNoteCtrl>()},
    {kSymbolBeam, false, false, {}},
    {23, false, false, {}},
    {1000, false, false, {}},
    {-1, false, false, {}},
};

// A record of the kind: the class's own where there is a class, else a
// label's record under the kind's number.
std::string Record(const KindCase& c, const midi::FileContext& context) {
    std::ostringstream os;
    std::unique_ptr<CSymbolBase> symbol = c.make ? c.make() : std::make_unique<CLabelCtrl>();
    symbol->WriteToFile(os, context);
    std::string bytes = os.str();
    std::memcpy(bytes.data(), &c.kind, sizeof c.kind);
    return bytes;
}

using Reader = std::unique_ptr<CSymbolBase> (*)(std::istream&, const midi::FileContext&);

void CheckList(Reader read, const midi::FileContext& context, bool KindCase::*accepted, const char* error) {
    for (const KindCase& c : kKinds) {
        std::istringstream is(Record(c, context));
        if (c.*accepted) {
            std::unique_ptr<CSymbolBase> symbol = read(is, context);
            ASSERT_NE(symbol, nullptr) << c.kind;
            EXPECT_EQ(symbol->GetKind(), c.kind);
            EXPECT_EQ(is.peek(), std::char_traits<char>::eof()) << c.kind << ": the whole record is read";
            continue;
        }
        try {
            read(is, context);
            ADD_FAILURE() << "kind " << c.kind << " was taken";
        } catch (const platform::CTextError& refused) {
            EXPECT_STREQ(refused.what(), error) << c.kind;
        }
    }
}

TEST(SymbolListKinds, ATracksListTakesItsKindsAndStopsAtAnyOther) {
    CheckList(&ReadTrackSymbol, midi::FileContext().ForTrackSymbols(), &KindCase::inTrackList, kTrackListError);
}

TEST(SymbolListKinds, APagesListTakesItsKindsAndStopsAtAnyOther) {
    CheckList(&ReadPageSymbol, midi::FileContext(), &KindCase::inPageList, kPageListError);
}

} // namespace
