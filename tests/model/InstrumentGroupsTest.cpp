#include "model/InstrumentGroups.h"

#include "model/MusicScore.h"
#include "shell/Global.h"
#include "tests/support/Bytes.h"
#include "tests/support/GlobalStateGuard.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class InstrumentGroups : public ::testing::Test {
protected:
    InstrumentGroup Rows(int top, int bottom) {
        InstrumentGroup group;
        group.topRow = top;
        group.bottomRow = bottom;
        return group;
    }
    nvtest::ByteVector Written() {
        std::ostringstream os;
        m_groups.Write(os);
        return nvtest::BytesOf(os);
    }

    nvtest::CGlobalStateGuard m_guard;
    CMusicScore m_song;
    CInstrumentGroups m_groups;
};

TEST_F(InstrumentGroups, GroupsAreNamedByNumberAndCoverTheirRowsInEitherOrder) {
    EXPECT_EQ(m_groups.AddGroup(Rows(3, 1)), 0);
    EXPECT_EQ(m_groups.AddGroup(Rows(6, 6)), 1);
    EXPECT_EQ(m_groups.GetGroups()[1].fullName, "2");
    EXPECT_EQ(m_groups.GetGroups()[1].shortName, QString::fromUtf8("新建组"));

    m_song.SetVisibleTracks({1, 2, 3, 4, 5, 6, 7, 8});
    m_groups.UpdateUngroupedTracks(m_song);
    EXPECT_EQ(m_groups.GetUngroupedTracks(), (std::vector<int>{1, 5, 6, 8}));

    m_groups.Clear();
    m_groups.AddGroup(Rows(1, 2));
    m_song.SetVisibleTracks({1, 2, 3, 5});
    m_groups.UpdateUngroupedTracks(m_song);
    EXPECT_EQ(m_groups.GetUngroupedTracks(), (std::vector<int>{1, 5}));
}

TEST_F(InstrumentGroups, SpanEdgesComeFromTheValidHalves) {
    TrackRowSpan span;
    EXPECT_EQ(CInstrumentGroups::GetSpanTop(span), 5000);
    EXPECT_EQ(CInstrumentGroups::GetSpanBottom(span), 0);
    span.numbered = {2, 100, 60, 105, 82, 0, 1, 0};
    span.staff = {2, 160, 144, 176, 160, 1, 0, 0};
    EXPECT_EQ(CInstrumentGroups::GetSpanTop(span), 60);
    EXPECT_EQ(CInstrumentGroups::GetSpanBottom(span), 105) << "the staff half is not shown";
    span.staff.shown = 1;
    EXPECT_EQ(CInstrumentGroups::GetSpanBottom(span), 176);
    span.numbered.shown = 0;
    span.staff.top = -20;
    span.staff.bottom = -4;
    EXPECT_EQ(CInstrumentGroups::GetSpanTop(span), -20);
    EXPECT_EQ(CInstrumentGroups::GetSpanBottom(span), -4);
}

TEST_F(InstrumentGroups, FileSectionRoundTripsWithAnsiNames) {
    m_groups.SetOneGroupFlag(1);
    InstrumentGroup strings = Rows(0, 2);
    strings.bracket = InstrumentGroup::kBrace;
    strings.bracketForSingleRow = 1;
    m_groups.AddGroup(strings);
    m_groups.GetGroups()[0].fullName = QString::fromUtf8("弦乐");
    const nvtest::ByteVector bytes = Written();
    // flag, count, seven words, "弦乐" as four GBK bytes and a NUL behind its count.
    EXPECT_EQ(nvtest::ToHex(nvtest::ByteVector(bytes.begin(), bytes.begin() + 8)), "01 00 00 00 01 00 00 00");
    EXPECT_EQ(nvtest::ToHex(nvtest::ByteVector(bytes.begin() + 36, bytes.begin() + 45)),
              "05 00 00 00 CF D2 C0 D6 00");

    CInstrumentGroups copy;
    std::istringstream is = nvtest::InputOf(bytes);
    EXPECT_EQ(copy.Read(is), 1);
    EXPECT_EQ(copy.GetOneGroupFlag(), 1);
    EXPECT_EQ(copy.GetGroups(), m_groups.GetGroups());
}

TEST_F(InstrumentGroups, OlderFilesAndTheOtherVariantHoldNoSection) {
    m_groups.AddGroup(Rows(0, 1));
    Global::Instance().SetWriteVersion(850);
    EXPECT_TRUE(Written().empty());
    Global::Instance().SetWriteVersion(Global::kWriteVersion);
    const nvtest::ByteVector bytes = Written();

    struct Case {
        std::uint16_t version;
        std::int32_t variant;
        std::size_t groups;
    };
    for (const Case& c : {Case{850, 0, 0}, Case{1200, 1, 0}, Case{1200, 0, 1}}) {
        Global::Instance().SetReadVersion(c.version);
        Global::Instance().SetVariantFile(c.variant);
        CInstrumentGroups copy;
        copy.AddGroup(Rows(4, 4));
        std::istringstream is = nvtest::InputOf(bytes);
        EXPECT_EQ(copy.Read(is), 1);
        EXPECT_EQ(copy.GetGroups().size(), c.groups) << "version " << c.version << " variant " << c.variant;
    }
}

TEST_F(InstrumentGroups, ADamagedCountReadsNoGroups) {
    std::istringstream is = nvtest::InputOf(nvtest::Hex("00 00 00 00 FF FF FF 7F 00 00 00 00"));
    EXPECT_EQ(m_groups.Read(is), 1);
    EXPECT_TRUE(m_groups.GetGroups().empty());
    EXPECT_TRUE(is.fail());
}

} // namespace
