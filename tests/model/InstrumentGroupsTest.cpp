/*
 * Tests the list of row groups, its section in the song file, and the vertical edges computed for
 * the rows a group covers. Rows count from 0 and tracks from 1, so row 2 is track 3, and a group
 * may name its bottom row first. The plain fixture gives each test an empty song and empty groups;
 * GroupSpans adds tracks with known baselines and colours for the scroll view, and a small page
 * system supplies fixed edges for the paged case. The ungrouped tracks are a derived list, so the
 * tests call UpdateUngroupedTracks after changing groups or visible tracks and before using it.
 */
#include "model/InstrumentGroups.h"
#include "model/SongBuilder.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "tests/support/Bytes.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // The default context yields a full section, while an older version passed in can yield no
    // bytes at all.
    nvtest::ByteVector Written(const midi::FileContext& context = {}) {
        std::ostringstream os;
        m_groups.Write(os, context);
        return nvtest::BytesOf(os);
    }

    CMusicScore m_song;
    CInstrumentGroups m_groups;
};

TEST_F(InstrumentGroups, GroupsAreNamedByNumberAndCoverTheirRowsInEitherOrder) {
    EXPECT_EQ(m_groups.AddGroup(Rows(3, 1)), 0);
    EXPECT_EQ(m_groups.AddGroup(Rows(6, 6)), 1);
    // The default full name is the index plus one, so the group at index 1 is called "2".
    EXPECT_EQ(m_groups.GetGroups()[1].fullName, "2");
    EXPECT_EQ(m_groups.GetGroups()[1].shortName, QString::fromUtf8("新建组"));

    CSongBuilder(m_song).SetVisibleTracks({1, 2, 3, 4, 5, 6, 7, 8});
    m_groups.UpdateUngroupedTracks(m_song);
    // Rows(3, 1) covers rows 1 to 3, which are tracks 2 to 4, and Rows(6, 6) covers track 7. Of
    // the eight visible tracks that leaves 1, 5, 6 and 8.
    EXPECT_EQ(m_groups.GetUngroupedTracks(), (std::vector<int>{1, 5, 6, 8}));

    m_groups.Clear();
    m_groups.AddGroup(Rows(1, 2));
    // Track 4 is now hidden and in no group, and it must not turn up as ungrouped: only visible
    // tracks qualify.
    CSongBuilder(m_song).SetVisibleTracks({1, 2, 3, 5});
    m_groups.UpdateUngroupedTracks(m_song);
    EXPECT_EQ(m_groups.GetUngroupedTracks(), (std::vector<int>{1, 5}));
}

TEST_F(InstrumentGroups, FullNamesListEachGroupAtItsIndexAndEqualityIgnoresTheUngroupedTracks) {
    EXPECT_TRUE(m_groups.FullNames().empty());
    m_groups.AddGroup(Rows(0, 1));
    m_groups.AddGroup(Rows(2, 2));
    m_groups.GetGroups()[0].fullName = QStringLiteral("Winds");
    EXPECT_EQ(m_groups.FullNames(), (std::vector<QString>{QStringLiteral("Winds"), QStringLiteral("2")}));

    CInstrumentGroups copy = m_groups;
    CSongBuilder(m_song).SetVisibleTracks({1, 2, 3, 4});
    // Only the copy's derived list changes here, so the two must still compare equal.
    copy.UpdateUngroupedTracks(m_song);
    EXPECT_TRUE(copy == m_groups);
    copy.SetOneGroupFlag(1);
    EXPECT_FALSE(copy == m_groups);
    // Starting again from an equal copy makes the bracket adjustment the only difference.
    copy = m_groups;
    copy.GetGroups()[1].bracketTopAdjust = 2;
    EXPECT_FALSE(copy == m_groups);
}

TEST_F(InstrumentGroups, SpanEdgesComeFromTheValidHalves) {
    TrackRowSpan span;
    // With neither half shown the top is 5000 and the bottom 0, so a caller can't take these for
    // real edges.
    EXPECT_EQ(CInstrumentGroups::GetSpanTop(span), 5000);
    EXPECT_EQ(CInstrumentGroups::GetSpanBottom(span), 0);
    // The fields used here are track, top (third), bottom (fourth), middle (fifth), kind (sixth)
    // and shown (seventh). The staff half reaches down to 176 but has shown at 0, so the bottom
    // stays at the numbered half's 105.
    span.numbered = {2, 100, 60, 105, 82, 0, 1, 0};
    span.staff = {2, 160, 144, 176, 160, 1, 0, 0};
    EXPECT_EQ(CInstrumentGroups::GetSpanTop(span), 60);
    EXPECT_EQ(CInstrumentGroups::GetSpanBottom(span), 105) << "the staff half is not shown";
    span.staff.shown = 1;
    EXPECT_EQ(CInstrumentGroups::GetSpanBottom(span), 176);
    span.numbered.shown = 0;
    // Both edges lie below zero, which shows that the bottom of 0 for an empty span is no lower
    // limit: the result is -4, not 0.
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
    // The name follows 4 bytes of flag, 4 of count and 7 * 4 of words, hence offset 36. Its count
    // of 5 includes the closing NUL.
    EXPECT_EQ(nvtest::ToHex(nvtest::ByteVector(bytes.begin() + 36, bytes.begin() + 45)),
              "05 00 00 00 CF D2 C0 D6 00");

    CInstrumentGroups copy;
    std::istringstream is = nvtest::InputOf(bytes);
    EXPECT_EQ(copy.Read(is, midi::FileContext()), 1);
    EXPECT_EQ(copy.GetOneGroupFlag(), 1);
    EXPECT_EQ(copy.GetGroups(), m_groups.GetGroups());
}

TEST_F(InstrumentGroups, OlderFilesAndTheOtherVariantHoldNoSection) {
    m_groups.AddGroup(Rows(0, 1));
    midi::FileContext context;
    context.version = 850;
    EXPECT_TRUE(Written(context).empty());
    const nvtest::ByteVector bytes = Written();

    struct Case {
        std::uint16_t version;
        bool variant;
        std::size_t groups;
    };
    for (const Case& c : {Case{850, false, 0}, Case{1200, true, 0}, Case{1200, false, 1}}) {
        context.version = c.version;
        context.variantFile = c.variant;
        CInstrumentGroups copy;
        // The group added beforehand tells the outcomes apart: 0 groups means Read cleared it
        // without taking the section, and 1 means the section's group replaced it, since appending
        // would give 2.
        copy.AddGroup(Rows(4, 4));
        std::istringstream is = nvtest::InputOf(bytes);
        EXPECT_EQ(copy.Read(is, context), 1);
        EXPECT_EQ(copy.GetGroups().size(), c.groups) << "version " << c.version << " variant " << c.variant;
    }
}

TEST_F(InstrumentGroups, ADamagedCountReadsNoGroups) {
    // The count claims 0x7FFFFFFF groups but only four bytes follow. Read still returns 1, so the
    // failed stream is the sign of the damage, and no half-read group is kept.
    std::istringstream is = nvtest::InputOf(nvtest::Hex("00 00 00 00 FF FF FF 7F 00 00 00 00"));
    EXPECT_EQ(m_groups.Read(is, midi::FileContext()), 1);
    EXPECT_TRUE(m_groups.GetGroups().empty());
    EXPECT_TRUE(is.fail());
}

// A song of five tracks whose numbered rows lie 100 apart; track 3 is hidden.
class GroupSpans : public InstrumentGroups {
protected:
    void SetUp() override {
        // The loop adds six tracks so that index 0 exists beside tracks 1 to 5. Baseline and
        // colour both contain the index, so a span reveals which track it came from.
        for (int i = 0; i < 6; ++i) {
            midi::CMidiTrack& track = nvtest::AddTrack(m_song);
            track.GetNotation().numberedBaseline = 100 * i;
            track.Settings().SetNoteColor(0x100u + static_cast<std::uint32_t>(i));
        }
        CSongBuilder(m_song).Track(3)->Settings().SetVisible(0);
        ShowScoreType(0);
    }

    void ShowScoreType(int type) {
        // The options are copied, changed and set back, so the other options keep their values.
        SongOptions options = m_song.GetOptions();
        options.scoreType = type;
        m_song.SetOptions(options);
    }
};

TEST_F(GroupSpans, RowGeometryFollowsTheScoreType) {
    midi::CMidiTrack& track = *CSongBuilder(m_song).Track(2);
    struct Case {
        int scoreType, numberedOnly, numberedShown, staffShown;
    };
    // Type 0 shows the numbered half, type 1 the staff half, types 2 and 3 both. The numberedOnly
    // argument takes the staff away from type 3, and the unknown type 7 behaves like type 0.
    for (const Case& c : {Case{0, 0, 1, 0}, Case{1, 0, 0, 1}, Case{2, 0, 1, 1}, Case{3, 0, 1, 1}, Case{3, 1, 1, 0},
                          Case{7, 0, 1, 0}}) {
        ShowScoreType(c.scoreType);
        TrackRowSpan span;
        track.Settings().FillRowGeometry(span, c.numberedOnly, 2);
        EXPECT_EQ(span.numbered.shown, c.numberedShown) << "score type " << c.scoreType;
        EXPECT_EQ(span.staff.shown, c.staffShown) << "score type " << c.scoreType;
    }
    // The score type is still 7 from the last case, so the staff half is not shown, yet its kind
    // and colour are filled in all the same.
    TrackRowSpan span;
    track.Settings().FillRowGeometry(span, 0, 2);
    EXPECT_EQ(span.numbered.track, 2);
    EXPECT_EQ(span.numbered.top, 200 - 25);
    EXPECT_EQ(span.numbered.bottom, 205);
    // Track 2 has its baseline at 200, so its row runs from 175 to 205 and the middle is 380 / 2 =
    // 190.
    EXPECT_EQ(span.numbered.middle, (400 - 25 + 5) / 2);
    EXPECT_EQ(span.staff.kind, 1);
    EXPECT_EQ(static_cast<std::uint32_t>(span.staff.colour), 0x102u);
}

TEST_F(GroupSpans, ScrollViewSpansOfTheVisibleTracks) {
    m_groups.AddGroup(Rows(3, 1));
    GroupSpanList list;
    std::uint32_t colour = 0;
    EXPECT_EQ(m_groups.CollectGroupSpans(m_song, 0, list, colour), 1);
    ASSERT_EQ(list.spans.size(), 2u) << "tracks 2 and 4; track 3 is hidden";
    EXPECT_EQ(list.spans[1].numbered.track, 4);
    // The colour is that of the first visible track in the group, track 2. The edges run from its
    // top, 200 - 25, to the bottom of track 4, 400 + 5.
    EXPECT_EQ(colour, 0x102u);
    EXPECT_EQ(list.top, 200 - 25);
    EXPECT_EQ(list.bottom, 405);

    // This group holds nothing but hidden track 3. The call still succeeds, and the reused list
    // must lose the spans and edges of the call before.
    m_groups.AddGroup(Rows(2, 2));
    EXPECT_EQ(m_groups.CollectGroupSpans(m_song, 1, list, colour), 1);
    EXPECT_TRUE(list.spans.empty());
    EXPECT_EQ(list.top, 0);
    CMusicScore empty;
    EXPECT_EQ(m_groups.CollectGroupSpans(empty, 0, list, colour), 0);
}

TEST_F(GroupSpans, UngroupedTrackSpans) {
    m_groups.AddGroup(Rows(0, 1));
    CSongBuilder(m_song).SetVisibleTracks({1, 2, 4, 5});
    m_groups.UpdateUngroupedTracks(m_song);
    TrackRowSpan span;
    // Tracks 1 and 2 are grouped, which leaves 4 and 5, so index 1 is track 5. Indexes outside
    // that list of two give 0.
    EXPECT_EQ(m_groups.GetUngroupedTrackSpan(m_song, 1, span), 1);
    EXPECT_EQ(span.numbered.track, 5);
    EXPECT_EQ(m_groups.GetUngroupedTrackSpan(m_song, -1, span), 0);
    EXPECT_EQ(m_groups.GetUngroupedTrackSpan(m_song, 2, span), 0);
}

// A page system whose rows show tracks 1 to 4, each with a numbered row and,
// for track 2, a staff row as well.
class CFourRowSystem : public CScoreSystemRows {
public:
    // Clamps the request to rows 0 to 3. Rows 6 to 8 become first 6 and last 3, an empty range
    // reported as false.
    bool GetRowRange(int firstTrack, int lastTrack, int& firstRow, int& lastRow) const override {
        firstRow = std::max(firstTrack, 0);
        lastRow = std::min(lastTrack, 3);
        return firstRow <= lastRow;
    }
    void GetRowSpan(int row, TrackRowSpan& span) const override {
        span.numbered = {row + 1, 0, 50 * row, 50 * row + 30, 0, 0, 1, 0x200 + row};
        // Row 1 alone gets a staff half, directly under its numbered half: 50 to 80, then 80 to
        // 95. For other rows the caller's staff half is left as it was.
        if (row == 1)
            span.staff = {row + 1, 0, 50 * row + 30, 50 * row + 45, 0, 1, 1, 0x200 + row};
    }
};

TEST_F(GroupSpans, PageSystemSpansAndTheSingleRowFlag) {
    CFourRowSystem system;
    struct Case {
        int top, bottom, result;
        std::size_t spans;
        int singleRow, spanTop, spanBottom;
    };
    // Rows 0 to 2 end at 100 + 30 = 130. Row 2 alone counts as a single row, but row 1 alone does
    // not, because its staff half makes two rows of one span.
    for (const Case& c : {Case{0, 2, 1, 3, 0, 0, 130}, Case{2, 2, 1, 1, 1, 100, 130}, Case{1, 1, 1, 1, 0, 50, 95},
                          Case{6, 8, 0, 0, 0, 0, 0}}) {
        m_groups.Clear();
        m_groups.AddGroup(Rows(c.top, c.bottom));
        GroupSpanList list;
        std::uint32_t colour = 0;
        EXPECT_EQ(m_groups.CollectGroupSpansInSystem(m_song, 0, list, system, colour), c.result) << c.top;
        EXPECT_EQ(list.spans.size(), c.spans) << c.top;
        // When no row of the system belongs to the group, the list's edges and the colour are not
        // checked.
        if (c.result == 0)
            continue;
        EXPECT_EQ(list.singleRow, c.singleRow) << c.top;
        EXPECT_EQ(list.top, c.spanTop) << c.top;
        EXPECT_EQ(list.bottom, c.spanBottom) << c.top;
        // The colour comes from the first row of the group within the system, whose colour is
        // 0x200 plus the row.
        EXPECT_EQ(colour, 0x200u + static_cast<std::uint32_t>(c.top));
    }
}

} // namespace
