/*
 * Checks the base part of a symbol on its ways in and out: a file stream, a memory buffer and a
 * copy. The file tests share one path, in which a sample is written under a format version and
 * Read loads the bytes into a fresh symbol under that same version. The version decides which
 * fields the bytes hold, while the list that receives the symbol decides whether its page role and
 * placement come from them. A field the record lacks gets a default or leaves the target's value
 * alone, and the tests tell these two outcomes apart.
 */
#include "model/SymbolBase.h"

#include "platform/TextError.h"
#include "tests/support/Bytes.h"
#include "tests/support/Records.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace {

using nvtest::CTestSymbol;

// The base part of the score-file record, written and read under a format version.
class SymbolBaseRecord : public ::testing::Test {
protected:
    static std::string Write(const CSymbolBase& symbol, int version) {
        return nvtest::FileRecord(symbol, nvtest::InVersion(version));
    }
    // The version must be the one the bytes were written under, because the reader takes the field
    // layout from the context. The source names the kind of list the symbol is read into, which
    // can override the stored page role and placement.
    static CTestSymbol Read(const std::string& bytes, int version,
                            std::int32_t symbolSource = midi::FileContext::kPageSymbols) {
        midi::FileContext context = nvtest::InVersion(version);
        context.symbolSource = symbolSource;
        std::istringstream is(bytes);
        // A fresh symbol, so a field the record does not hold shows either the reader's default or
        // the constructor's value.
        CTestSymbol symbol(0);
        symbol.ReadFromFile(is, context);
        EXPECT_FALSE(is.fail());
        // The position must equal the size, so a field too many or too few is caught here even
        // when the values read look right. A failed stream gives -1 and misses as well.
        EXPECT_EQ(is.tellg(), static_cast<std::streamoff>(bytes.size()));
        return symbol;
    }
    // Sounds 1, class value 9 and printable 0 differ from the 0, 0 and 1 that a record without
    // these fields gives, so a lost field cannot pass for one that was read.
    static CTestSymbol Sample() {
        CTestSymbol symbol(1, kSymbolGraph, 480);
        symbol.SetName(QStringLiteral("Meter"));
        symbol.SetExtraText(QStringLiteral("附加"));
        symbol.SetTrackIndex(2);
        symbol.SetColor(0x00112233);
        symbol.SetXOffset(-2.5);
        symbol.SetYOffset(7.25);
        symbol.SetExtent(40.0, 12.5);
        symbol.SetRowBinding(kStaffRows);
        symbol.SetSounds(1);
        symbol.SetClassValue(9);
        symbol.SetPrintable(0);
        symbol.SetReservedWord2(77);
        symbol.SetPageRect({1, 2, 3, 4});
        symbol.SizeLimits().SetSizeLimits(10, 6, 300, 200);
        return symbol;
    }
};

TEST_F(SymbolBaseRecord, FixedPartGrowsWithTheVersion) {
    const CTestSymbol symbol = Sample();
    // Name "Meter" and the extra text each add a count and their code-page bytes.
    const std::size_t texts = 4 + 6 + 4 + 5;
    struct Case {
        int version;
        std::size_t fixed;
    };
    // The cases sit on both sides of each growth step: 16 bytes come in with 905 and 4 more with
    // 990. The texts add 19 bytes in each version, so the sample takes 115 bytes in version 904
    // and 135 in version 1200.
    for (const Case& c : {Case{904, 96}, Case{905, 112}, Case{989, 112}, Case{990, 116}, Case{1200, 116}})
        EXPECT_EQ(Write(symbol, c.version).size(), c.fixed + texts) << c.version;
}

TEST_F(SymbolBaseRecord, RoundTripsEveryStoredField) {
    const CTestSymbol read = Read(Write(Sample(), 1200), 1200);
    const CTestSymbol sample = Sample();
    // IsEqual alone is not enough, since it also gives 1 for symbols whose class values differ, as
    // the copy test shows. The fields are therefore compared one by one too.
    EXPECT_EQ(read.IsEqual(sample), 1);
    EXPECT_EQ(read.GetKind(), kSymbolGraph);
    EXPECT_EQ(read.GetColor(), 0x00112233u);
    EXPECT_EQ(read.GetClassValue(), 9);
    EXPECT_EQ(read.GetPrintable(), 0);
    EXPECT_EQ(read.GetReservedWord2(), 77);
    EXPECT_EQ(read.GetPageRect(), (platform::Rect{1, 2, 3, 4}));
    EXPECT_EQ(read.SizeLimits().maxWidth, 300);
    EXPECT_EQ(read.GetName(), QStringLiteral("Meter"));
    EXPECT_EQ(read.GetExtraText(), QStringLiteral("附加"));
}

TEST_F(SymbolBaseRecord, NameIsStoredInTheCodePageWithItsNul) {
    CTestSymbol symbol(1);
    symbol.SetName(QStringLiteral("Meter"));
    const std::string bytes = Write(symbol, 1200);
    // The name starts where the 116 fixed bytes of version 1200 end. Its count is four bytes,
    // lowest first, and includes the NUL: 5 letters + 1 = 6, so count and text take 10 bytes.
    EXPECT_EQ(nvtest::ToHex(bytes.substr(116, 10)), "06 00 00 00 4D 65 74 65 72 00");
}

TEST_F(SymbolBaseRecord, OlderRecordsGiveDefaultFlags) {
    CTestSymbol sample = Sample();
    // Version 904 has no place for these fields, so the sample's 1, 9 and 0 are lost in writing
    // and the reader sets the defaults instead.
    const CTestSymbol read = Read(Write(sample, 904), 904);
    EXPECT_EQ(read.GetSounds(), 0);
    EXPECT_EQ(read.GetClassValue(), 0);
    EXPECT_EQ(read.GetReservedWord1(), 0);
    EXPECT_EQ(read.GetPrintable(), 1);

    // The second reserved word follows another rule: a record before 990 leaves the target's value
    // as it is instead of resetting it. The target needs a value of its own, here 5 against the
    // sample's 77, to show that.
    CTestSymbol before(2);
    before.SetReservedWord2(5);
    const std::string bytes = Write(sample, 989);
    std::istringstream is(bytes);
    before.ReadFromFile(is, nvtest::InVersion(989));
    EXPECT_EQ(before.GetReservedWord2(), 5);
    // Version 989 does hold the printable flag, so the sample's 0 arrives although the reserved
    // word does not.
    EXPECT_EQ(before.GetPrintable(), 0);
}

// The placement field of files before 831 held the page flag, for any list.
TEST_F(SymbolBaseRecord, Version830FieldIsThePageFlag) {
    CTestSymbol symbol(1);
    // In version 830 the row binding is written to the field that the reader takes as the page
    // flag, so the 3 comes back as the page role and the placement falls to kNoRow.
    symbol.SetRowBinding(3);
    for (std::int32_t source : {midi::FileContext::kPageSymbols, midi::FileContext::kTrackSymbols}) {
        const CTestSymbol read = Read(Write(symbol, 830), 830, source);
        EXPECT_EQ(read.GetPageRole(), 3);
        EXPECT_EQ(read.GetPlacement(), kNoRow);
    }
    // A page flag of kOnTick is the exception: such a symbol gets numbered rows instead of no row.
    symbol.SetRowBinding(kOnTick);
    EXPECT_EQ(Read(Write(symbol, 830), 830).GetPlacement(), kNumberedRows);
}

// A record written in each version on either side of a gate reads back whole
// in that version, with the fields the version holds, into a track's list and
// a page's.
TEST_F(SymbolBaseRecord, ReadsTheFieldsOfEachVersionGate) {
    struct Case {
        int version;
        bool placement;
        bool flags;
        bool reserved2;
    };
    CTestSymbol sample = Sample();
    sample.SetPageRole(kOnPage);
    // Read starts from the same kind of fresh symbol, so this is the value that remains when the
    // record has no second reserved word.
    const std::int32_t unread = CTestSymbol(0).GetReservedWord2();
    // The versions come in pairs around the gates: 830 and 831 for the placement, 904 and 905 for
    // the flags, 989 and 990 for the second reserved word. A gate moved by one version breaks one
    // case of its pair.
    for (const Case& c : {Case{830, false, false, false}, Case{831, true, false, false}, Case{904, true, false, false},
                          Case{905, true, true, false}, Case{989, true, true, false}, Case{990, true, true, true}}) {
        SCOPED_TRACE(c.version);
        const std::string bytes = Write(sample, c.version);
        const CTestSymbol onPage = Read(bytes, c.version, midi::FileContext::kPageSymbols);
        const CTestSymbol inTrack = Read(bytes, c.version, midi::FileContext::kTrackSymbols);
        // From 831 on the list matters: a page keeps the stored role and placement, while a track
        // replaces both with its own.
        if (c.placement) {
            EXPECT_EQ(onPage.GetPageRole(), kOnPage);
            EXPECT_EQ(onPage.GetPlacement(), kStaffRows);
            EXPECT_EQ(inTrack.GetPageRole(), kOnTick);
            EXPECT_EQ(inTrack.GetPlacement(), kNumberedRows);
        } else {
            // The placement's place held the page flag, whichever list reads it.
            for (const CTestSymbol* read : {&onPage, &inTrack}) {
                EXPECT_EQ(read->GetPageRole(), kStaffRows);
                EXPECT_EQ(read->GetPlacement(), kNoRow);
            }
        }
        EXPECT_EQ(onPage.GetSounds(), c.flags ? sample.GetSounds() : 0);
        EXPECT_EQ(onPage.GetClassValue(), c.flags ? sample.GetClassValue() : 0);
        EXPECT_EQ(onPage.GetPrintable(), c.flags ? sample.GetPrintable() : 1);
        EXPECT_EQ(onPage.GetReservedWord2(), c.reserved2 ? sample.GetReservedWord2() : unread);
        EXPECT_EQ(onPage.GetName(), sample.GetName());
        EXPECT_EQ(onPage.GetExtraText(), sample.GetExtraText());
    }
}

TEST_F(SymbolBaseRecord, TrackSymbolsAlwaysHangOnTicks) {
    CTestSymbol onPage(1);
    onPage.SetPageRole(kOnPage);
    onPage.SetRowBinding(kStaffRows);
    const std::string pageBytes = Write(onPage, 1200);
    // The bytes say kOnPage and kStaffRows, but a symbol read into a track's list is forced onto
    // ticks and numbered rows. The same bytes read for a page keep both values, so the change
    // happens in reading and not in writing.
    const CTestSymbol inTrack = Read(pageBytes, 1200, midi::FileContext::kTrackSymbols);
    EXPECT_EQ(inTrack.GetPageRole(), kOnTick);
    EXPECT_EQ(inTrack.GetPlacement(), kNumberedRows);
    const CTestSymbol onAPage = Read(pageBytes, 1200, midi::FileContext::kPageSymbols);
    EXPECT_EQ(onAPage.GetPageRole(), kOnPage);
    EXPECT_EQ(onAPage.GetPlacement(), kStaffRows);

    // A stored kNoRow is overridden in a track as well.
    CTestSymbol noRow(2);
    noRow.SetRowBinding(kNoRow);
    const CTestSymbol bound = Read(Write(noRow, 1200), 1200, midi::FileContext::kTrackSymbols);
    EXPECT_EQ(bound.GetPlacement(), kNumberedRows);
    EXPECT_EQ(bound.GetPageRole(), kOnTick);
}

// Reads of the same bytes on two threads at once, one of a track's list and one
// of a page, each go by their own context.
TEST_F(SymbolBaseRecord, ReadsOnTwoThreadsAtOnceKeepTheirOwnContexts) {
    CTestSymbol onPage(1);
    onPage.SetPageRole(kOnPage);
    onPage.SetRowBinding(kStaffRows);
    const std::string bytes = Write(onPage, 1200);
    constexpr int kReads = 300;
    // The bytes are shared by reference and only read, while each thread counts in an integer of
    // its own, so the threads share nothing that changes here.
    const auto readMany = [&bytes](std::int32_t source, std::int32_t role, int& matching) {
        for (int i = 0; i < kReads; ++i) {
            if (Read(bytes, 1200, source).GetPageRole() == role)
                ++matching;
        }
    };
    int onTicks = 0;
    int onPages = 0;
    // std::thread copies its arguments, so the counters need std::ref for the counts to arrive
    // here.
    std::thread track(readMany, midi::FileContext::kTrackSymbols, kOnTick, std::ref(onTicks));
    std::thread page(readMany, midi::FileContext::kPageSymbols, kOnPage, std::ref(onPages));
    // Both joins come before the counters are read: they make the threads' last writes visible,
    // and a thread object destroyed unjoined would end the program.
    track.join();
    page.join();
    EXPECT_EQ(onTicks, kReads);
    EXPECT_EQ(onPages, kReads);
}

TEST(SymbolBaseMemory, EmptyTextsGiveA98ByteRecordThatReadsBack) {
    CTestSymbol symbol(1, kSymbolLine, 96);
    symbol.SetXOffset(3.5);
    symbol.SetPageRole(kOnPage);
    symbol.SetClassValue(4);
    const midi::FileContext context;
    // The qualified call picks the base version even where a derived class overrides it. The 98
    // bytes are 88 fixed ones and two empty texts of 5 each, a four-byte count and a NUL.
    ASSERT_EQ(symbol.CSymbolBase::GetMemorySize(context), 98);
    std::vector<std::uint8_t> buffer(98);
    EXPECT_EQ(symbol.CSymbolBase::WriteToMemory(buffer, context), 98);

    // The page role and class value are not in the memory record: the target keeps its own.
    CTestSymbol target(2);
    target.SetPageRole(kTitleItem);
    target.SetClassValue(8);
    int used = 0;
    EXPECT_EQ(target.CSymbolBase::ReadFromMemory(buffer, used, context), nullptr);
    EXPECT_EQ(used, 98);
    EXPECT_EQ(target.GetKind(), kSymbolLine);
    EXPECT_EQ(target.GetTick(), 96);
    EXPECT_EQ(target.GetXOffset(), 3.5);
    EXPECT_EQ(target.GetPageRole(), kTitleItem);
    EXPECT_EQ(target.GetClassValue(), 8);
}

// The texts of the clipboard record are in the context's code page.
TEST(SymbolBaseMemory, TextsAreInTheContextsCodePage) {
    midi::FileContext traditional;
    traditional.codePage = 950;
    CTestSymbol symbol(1, kSymbolLine, 96);
    symbol.SetName(QString::fromUtf8("音軌"));
    // The name takes 4 bytes of count, 4 of text and a NUL, which makes 9. The empty extra text
    // still takes 5.
    ASSERT_EQ(symbol.CSymbolBase::GetMemorySize(traditional), 88 + 9 + 5);
    std::vector<std::uint8_t> buffer(102);
    ASSERT_EQ(symbol.CSymbolBase::WriteToMemory(buffer, traditional), 102);
    // The name follows the 88 fixed bytes directly. Its count of 5 is in bytes and not characters:
    // two characters of two bytes each and the NUL.
    EXPECT_EQ(nvtest::ToHex(nvtest::ByteVector(buffer.begin() + 88, buffer.begin() + 97)),
              "05 00 00 00 AD B5 AD 79 00");

    CTestSymbol target(2);
    int used = 0;
    target.CSymbolBase::ReadFromMemory(buffer, used, traditional);
    EXPECT_EQ(target.GetName(), QString::fromUtf8("音軌"));
    EXPECT_EQ(used, 102);
}

TEST(SymbolBaseMemory, RecordPastTheBufferChangesNothing) {
    const midi::FileContext context;
    CTestSymbol symbol(1, kSymbolLine, 96);
    std::vector<std::uint8_t> buffer(98);
    symbol.CSymbolBase::WriteToMemory(buffer, context);
    // One byte short cuts into the extra text, while the fixed part is still complete. Kind and
    // tick could be read from it, so their old values show that nothing is stored before the whole
    // record is known to fit.
    buffer.resize(97);
    CTestSymbol target(2, kSymbolGraph, 5);
    // The -1 shows that the count of used bytes is not touched either when the read throws.
    int used = -1;
    EXPECT_THROW(target.CSymbolBase::ReadFromMemory(buffer, used, context), platform::CTextError);
    EXPECT_EQ(target.GetKind(), kSymbolGraph);
    EXPECT_EQ(target.GetTick(), 5);
    EXPECT_EQ(used, -1);
}

TEST(SymbolBaseCopy, LeavesTheClassValueAndFirstReservedWord) {
    CTestSymbol source(1, kSymbolArc, 200);
    source.SetClassValue(3);
    source.SetOwnMark(true);
    source.SetExtent(50.0, 10.0);
    CTestSymbol target(2);
    target.SetClassValue(7);
    target.CopyFrom(source);
    EXPECT_EQ(target.GetClassValue(), 7);
    EXPECT_EQ(target.GetKind(), kSymbolArc);
    EXPECT_TRUE(target.HasOwnMark());
    // The class values are 7 and 3 at this point, so IsEqual does not compare them.
    EXPECT_EQ(target.IsEqual(source), 1);
}

} // namespace
