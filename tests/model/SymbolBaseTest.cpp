#include "model/SymbolBase.h"

#include "platform/TextError.h"
#include "shell/Global.h"
#include "tests/support/Bytes.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using nvtest::CTestSymbol;

// The base part of the score-file record, written and read under a format version.
class SymbolBaseRecord : public ::testing::Test {
protected:
    static std::string Write(const CSymbolBase& symbol, int version) {
        Global::Instance().SetWriteVersion(static_cast<std::uint16_t>(version));
        std::ostringstream os;
        symbol.WriteToFile(os);
        return os.str();
    }
    static CTestSymbol Read(const std::string& bytes, int version, int symbolSource = -1) {
        Global::Instance().SetReadVersion(static_cast<std::uint16_t>(version));
        Global::Instance().SetSymbolSource(symbolSource);
        std::istringstream is(bytes);
        CTestSymbol symbol(0);
        symbol.ReadFromFile(is);
        EXPECT_FALSE(is.fail());
        EXPECT_EQ(is.tellg(), static_cast<std::streamoff>(bytes.size()));
        return symbol;
    }
    static CTestSymbol Sample() {
        CTestSymbol symbol(1, kSymbolGraph, 480);
        symbol.SetName(QStringLiteral("Meter"));
        symbol.SetExtraText(QStringLiteral("附加"));
        symbol.SetTrackIndex(2);
        symbol.SetColor(0x00112233);
        symbol.SetXOffset(-2.5);
        symbol.SetYOffset(7.25);
        symbol.SetExtent(40.0, 12.5);
        symbol.SetPlacement(kStaffRows);
        symbol.SetSounds(1);
        symbol.SetClassValue(9);
        symbol.SetPrintable(0);
        symbol.SetReservedWord2(77);
        symbol.SetPageRect({1, 2, 3, 4});
        symbol.SetSizeLimits(10, 6, 300, 200);
        return symbol;
    }

    nvtest::CGlobalStateGuard m_guard;
};

TEST_F(SymbolBaseRecord, FixedPartGrowsWithTheVersion) {
    const CTestSymbol symbol = Sample();
    // Name "Meter" and the extra text each add a count and their code-page bytes.
    const std::size_t texts = 4 + 6 + 4 + 5;
    struct Case {
        int version;
        std::size_t fixed;
    };
    for (const Case& c : {Case{904, 96}, Case{905, 112}, Case{989, 112}, Case{990, 116}, Case{1200, 116}})
        EXPECT_EQ(Write(symbol, c.version).size(), c.fixed + texts) << c.version;
}

TEST_F(SymbolBaseRecord, RoundTripsEveryStoredField) {
    const CTestSymbol read = Read(Write(Sample(), 1200), 1200);
    const CTestSymbol sample = Sample();
    EXPECT_EQ(read.IsEqual(sample), 1);
    EXPECT_EQ(read.GetKind(), kSymbolGraph);
    EXPECT_EQ(read.GetColor(), 0x00112233u);
    EXPECT_EQ(read.GetClassValue(), 9);
    EXPECT_EQ(read.GetPrintable(), 0);
    EXPECT_EQ(read.GetReservedWord2(), 77);
    EXPECT_EQ(read.GetPageRect(), (platform::Rect{1, 2, 3, 4}));
    EXPECT_EQ(read.GetMaxWidth(), 300);
    EXPECT_EQ(read.GetName(), QStringLiteral("Meter"));
    EXPECT_EQ(read.GetExtraText(), QStringLiteral("附加"));
}

TEST_F(SymbolBaseRecord, NameIsStoredInTheCodePageWithItsNul) {
    CTestSymbol symbol(1);
    symbol.SetName(QStringLiteral("Meter"));
    const std::string bytes = Write(symbol, 1200);
    EXPECT_EQ(nvtest::ToHex(bytes.substr(116, 10)), "06 00 00 00 4D 65 74 65 72 00");
}

TEST_F(SymbolBaseRecord, OlderRecordsGiveDefaultFlags) {
    CTestSymbol sample = Sample();
    const CTestSymbol read = Read(Write(sample, 904), 904);
    EXPECT_EQ(read.GetSounds(), 0);
    EXPECT_EQ(read.GetClassValue(), 0);
    EXPECT_EQ(read.GetReservedWord1(), 0);
    EXPECT_EQ(read.GetPrintable(), 1);

    CTestSymbol before(2);
    before.SetReservedWord2(5);
    const std::string bytes = Write(sample, 989);
    Global::Instance().SetReadVersion(989);
    std::istringstream is(bytes);
    before.ReadFromFile(is);
    EXPECT_EQ(before.GetReservedWord2(), 5);
    EXPECT_EQ(before.GetPrintable(), 0);
}

// The placement field of files before 831 held the page flag, for any list.
TEST_F(SymbolBaseRecord, Version830FieldIsThePageFlag) {
    CTestSymbol symbol(1);
    symbol.SetPlacement(3);
    for (int source : {-1, 0}) {
        const CTestSymbol read = Read(Write(symbol, 830), 830, source);
        EXPECT_EQ(read.GetPageRole(), 3);
        EXPECT_EQ(read.GetPlacement(), kNoRow);
    }
    symbol.SetPlacement(kOnTick);
    EXPECT_EQ(Read(Write(symbol, 830), 830).GetPlacement(), kNumberedRows);
}

TEST_F(SymbolBaseRecord, TrackSymbolsAlwaysHangOnTicks) {
    CTestSymbol onPage(1);
    onPage.SetPageRole(kOnPage);
    onPage.SetPlacement(kStaffRows);
    const std::string pageBytes = Write(onPage, 1200);
    const CTestSymbol inTrack = Read(pageBytes, 1200, 0);
    EXPECT_EQ(inTrack.GetPageRole(), kOnTick);
    EXPECT_EQ(inTrack.GetPlacement(), kNumberedRows);
    const CTestSymbol onAPage = Read(pageBytes, 1200, -1);
    EXPECT_EQ(onAPage.GetPageRole(), kOnPage);
    EXPECT_EQ(onAPage.GetPlacement(), kStaffRows);

    CTestSymbol noRow(2);
    noRow.SetPlacement(kNoRow);
    const CTestSymbol bound = Read(Write(noRow, 1200), 1200, 0);
    EXPECT_EQ(bound.GetPlacement(), kNumberedRows);
    EXPECT_EQ(bound.GetPageRole(), kOnTick);
}

TEST(SymbolBaseMemory, EmptyTextsGiveA98ByteRecordThatReadsBack) {
    CTestSymbol symbol(1, kSymbolLine, 96);
    symbol.SetXOffset(3.5);
    symbol.SetPageRole(kOnPage);
    symbol.SetClassValue(4);
    ASSERT_EQ(symbol.CSymbolBase::GetMemorySize(), 98);
    std::vector<std::uint8_t> buffer(98);
    EXPECT_EQ(symbol.CSymbolBase::WriteToMemory(buffer), 98);

    // The page role and class value are not in the memory record: the target keeps its own.
    CTestSymbol target(2);
    target.SetPageRole(kTitleItem);
    target.SetClassValue(8);
    int used = 0;
    EXPECT_EQ(target.CSymbolBase::ReadFromMemory(buffer, used), nullptr);
    EXPECT_EQ(used, 98);
    EXPECT_EQ(target.GetKind(), kSymbolLine);
    EXPECT_EQ(target.GetTick(), 96);
    EXPECT_EQ(target.GetXOffset(), 3.5);
    EXPECT_EQ(target.GetPageRole(), kTitleItem);
    EXPECT_EQ(target.GetClassValue(), 8);
}

TEST(SymbolBaseMemory, RecordPastTheBufferChangesNothing) {
    CTestSymbol symbol(1, kSymbolLine, 96);
    std::vector<std::uint8_t> buffer(98);
    symbol.CSymbolBase::WriteToMemory(buffer);
    buffer.resize(97);
    CTestSymbol target(2, kSymbolGraph, 5);
    int used = -1;
    EXPECT_THROW(target.CSymbolBase::ReadFromMemory(buffer, used), platform::CTextError);
    EXPECT_EQ(target.GetKind(), kSymbolGraph);
    EXPECT_EQ(target.GetTick(), 5);
    EXPECT_EQ(used, -1);
}

TEST(SymbolBaseCopy, LeavesTheClassValueAndFirstReservedWord) {
    CTestSymbol source(1, kSymbolArc, 200);
    source.SetClassValue(3);
    source.SetSelected(1);
    source.SetExtent(50.0, 10.0);
    CTestSymbol target(2);
    target.SetClassValue(7);
    target.CopyFrom(source);
    EXPECT_EQ(target.GetClassValue(), 7);
    EXPECT_EQ(target.GetKind(), kSymbolArc);
    EXPECT_EQ(target.GetSelected(), 1);
    EXPECT_EQ(target.IsEqual(source), 1);
}

} // namespace
