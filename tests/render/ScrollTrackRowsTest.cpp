// The scroll view's track rows by score type: which rows each track has, in
// which order, where the lyrics find room, and where the scroll range ends.
#include "render/ScrollTrackRows.h"
#include "model/SongBuilder.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NotationLayout.h"
#include "model/SongOptions.h"
#include "platform/Rect.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/SharedPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nvtest {
namespace {

// Lays out the scroll view's track rows and checks the metrics that LayoutScrollTrackRows stores
// in each track's settings, along with the y it returns as the end of the scroll range. A row's
// margin lies above its y and its height below it, so a band runs from y minus margin to y plus
// height. The tests change the score type, visibility, lyrics, track kind or drag state, lay out
// from kTop and compare the results. The stored metrics are also input during a drag, so there the
// order of the layout calls matters.
constexpr int kTop = 40;

// A song of a first track, two visible tracks and a hidden one between them.
class ScrollTrackRowsTest : public ::testing::Test {
protected:
    // Tops the song up to four tracks, however many NewSong made. Track 2 is hidden by its own
    // flag, and the list names only 1 and 3, so track 0 is not placed either.
    void SetUp() override {
        CSongBuilder(m_song).NewSong();
        while (m_song.GetTrackCount() < 4)
            AddTrack(m_song);
        CSongBuilder(m_song).Track(2)->Settings().SetVisible(0);
        CSongBuilder(m_song).SetVisibleTracks({1, 3});
    }
    // Changes one field of a copy and sets the whole back, so the other options keep their values.
    void SetScoreType(int scoreType) {
        SongOptions options = m_song.GetOptions();
        options.scoreType = scoreType;
        m_song.SetOptions(options);
    }
    // Refers to the metrics inside the track's settings, which the next layout writes over. A test
    // that compares two layouts must copy the first result.
    const midi::ScrollRowMetrics& Rows(int track) const {
        return m_song.GetTrack(track)->Settings().GetScrollRowMetrics();
    }
    static int NumberedBottom(const midi::ScrollRowMetrics& rows) { return rows.numberedY + rows.numberedHeight; }
    static int StaffBottom(const midi::ScrollRowMetrics& rows) { return rows.staffY + rows.staffHeight; }

    CMusicScore m_song;
    // The starting proportions of the notation.
    const NotationLayout m_layout{};
};

// The parts are listed from the top down: front is a track's upper row and back its lower one.
// Type 7 is unknown and gets the same single row as type 0.
struct ScoreTypeCase {
    std::string name;
    int scoreType = 0;
    std::vector<ScrollRowPart> parts;
};

class ScrollRowsByScoreType : public ScrollTrackRowsTest, public ::testing::WithParamInterface<ScoreTypeCase> {};

TEST_P(ScrollRowsByScoreType, StandInTheTypesOrderAndEndTheRangeAtTheLowerRow) {
    const ScoreTypeCase& c = GetParam();
    EXPECT_EQ(GetScrollRowParts(c.scoreType), c.parts);
    SetScoreType(c.scoreType);
    const int bottom = LayoutScrollTrackRows(nvtest::SharedPainter(), m_song, m_layout, kTop);
    // A row missing from the parts must end up with height 0, and a listed one with a height above
    // 0.
    const bool numbered = std::find(c.parts.begin(), c.parts.end(), ScrollRowPart::kNumbered) != c.parts.end();
    const bool staff = std::find(c.parts.begin(), c.parts.end(), ScrollRowPart::kStaff) != c.parts.end();
    for (const int track : {1, 3}) {
        SCOPED_TRACE(track);
        const midi::ScrollRowMetrics& rows = Rows(track);
        EXPECT_EQ(rows.numberedHeight > 0, numbered);
        EXPECT_EQ(rows.staffHeight > 0, staff);
        // The staff's top line and the digits' tops stay inside the track's band.
        const int spacing = m_song.GetTrack(track)->Settings().GetStaffLineSpacing();
        // staffY is the staff's middle line, so its top line lies two spacings higher; the digits
        // rise noteHeight above numberedY. The upper row's bottom must clear that reach, not just
        // the lower row's y.
        if (staff && numbered) {
            if (c.parts.front() == ScrollRowPart::kNumbered)
                EXPECT_LE(NumberedBottom(rows), rows.staffY - 2 * spacing) << "the staff under the numbered row";
            else
                EXPECT_LE(StaffBottom(rows), rows.numberedY - m_song.GetTrack(track)->FontMeasures().noteHeight)
                    << "the numbered row under the staff";
        }
    }
    const midi::ScrollRowMetrics& first = Rows(1);
    const midi::ScrollRowMetrics& last = Rows(3);
    // Only the lower row's bottom counts as the track's end: the staff's for type 2, the numbered
    // row's for type 3.
    const int firstBottom = c.parts.back() == ScrollRowPart::kNumbered ? NumberedBottom(first) : StaffBottom(first);
    const int lastBottom = c.parts.back() == ScrollRowPart::kNumbered ? NumberedBottom(last) : StaffBottom(last);
    // The smaller y is taken whether or not both rows are shown, so even a row without height must
    // not be placed above the first track's end.
    EXPECT_LE(firstBottom, std::min(last.numberedY, last.staffY)) << "the second track under the first";
    EXPECT_EQ(bottom, lastBottom) << "the scroll range ends at the last track's lower row";
    EXPECT_GT(bottom, kTop);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ScrollRowsByScoreType,
    ::testing::Values(ScoreTypeCase{"NumberedOnly", 0, {ScrollRowPart::kNumbered}},
                      ScoreTypeCase{"StaffOnly", 1, {ScrollRowPart::kStaff}},
                      ScoreTypeCase{"NumberedAboveStaff", 2, {ScrollRowPart::kNumbered, ScrollRowPart::kStaff}},
                      ScoreTypeCase{"StaffAboveNumbered", 3, {ScrollRowPart::kStaff, ScrollRowPart::kNumbered}},
                      ScoreTypeCase{"UnknownTypeIsNumberedOnly", 7, {ScrollRowPart::kNumbered}}),
    [](const ::testing::TestParamInfo<ScoreTypeCase>& test) { return test.param.name; });

// Clears the tracks' flags as well as the list. With nothing to place, the layout hands back its
// starting y, which makes the range empty.
TEST_F(ScrollTrackRowsTest, WithoutVisibleTracksTheRangeEndsAtTheTop) {
    for (int i = 0; i < m_song.GetTrackCount(); ++i)
        CSongBuilder(m_song).Track(i)->Settings().SetVisible(0);
    CSongBuilder(m_song).SetVisibleTracks({});
    EXPECT_EQ(LayoutScrollTrackRows(nvtest::SharedPainter(), m_song, m_layout, kTop), kTop);
}

// The lower row of a track makes room for every verse of its lyrics.
TEST_F(ScrollTrackRowsTest, TheLowerRowMakesRoomForTheLyrics) {
    midi::CMidiTrack& track = *CSongBuilder(m_song).Track(1);
    track.GetNotation().showLyrics = 1;
    for (const int scoreType : {2, 3}) {
        SCOPED_TRACE(scoreType);
        SetScoreType(scoreType);
        // The second pass would otherwise begin with the syllables added by the first, and its
        // layout without lyrics would already hold their room.
        track.Lyrics().GetVerses().at(0).syllables.clear();
        track.Lyrics().GetVerses().at(1).syllables.clear();
        LayoutScrollTrackRows(nvtest::SharedPainter(), m_song, m_layout, kTop);
        // A copy, because the second layout overwrites the metrics that Rows refers to.
        const midi::ScrollRowMetrics without = Rows(1);
        const int nextWithout = Rows(3).numberedY;
        track.Lyrics().GetVerses().at(0).syllables.push_back({0, 0, 0, QStringLiteral("la")});
        track.Lyrics().GetVerses().at(1).syllables.push_back({0, 0, 0, QStringLiteral("li")});
        LayoutScrollTrackRows(nvtest::SharedPainter(), m_song, m_layout, kTop);
        const midi::ScrollRowMetrics& with = Rows(1);
        const midi::NotationSettings& notation = track.GetNotation();
        // The distance to the lyrics counts once, the text height and line spacing once per verse.
        // With a distance of 10, a height of 12 and a spacing of 3, two verses need 10 + 2 * 15 =
        // 40.
        const int room = notation.lyricDistance + 2 * (track.FontMeasures().lyricHeight + notation.lyricLineSpacing);
        // The staff is the lower row under type 2 and the numbered row under type 3; the upper row
        // keeps its height.
        if (scoreType == 2) {
            EXPECT_EQ(with.numberedHeight, without.numberedHeight);
            EXPECT_EQ(with.staffHeight, without.staffHeight + room);
        } else {
            EXPECT_EQ(with.staffHeight, without.staffHeight);
            EXPECT_EQ(with.numberedHeight, without.numberedHeight + room);
        }
        EXPECT_EQ(Rows(3).numberedY, nextWithout + room) << "the next track moves down";
    }
}

// An accompaniment track has no staff: under score type 1 its row is a
// numbered row in the staff's place, otherwise its staff row takes no room.
struct AccompanimentCase {
    std::string name;
    int scoreType = 0;
    bool staffIsNumbered = false;
};

class AccompanimentRows : public ScrollTrackRowsTest, public ::testing::WithParamInterface<AccompanimentCase> {};

TEST_P(AccompanimentRows, HaveNoStaffOfTheirOwn) {
    const AccompanimentCase& c = GetParam();
    // Kind 0 is enough to make this an accompaniment track; zero does not mean none here.
    CSongBuilder(m_song).Track(1)->Accompaniment().SetKind(0);
    SetScoreType(c.scoreType);
    LayoutScrollTrackRows(nvtest::SharedPainter(), m_song, m_layout, kTop);
    const midi::ScrollRowMetrics& rows = Rows(1);
    // Under type 1 both sets of fields describe one and the same band. Otherwise the staff's
    // margin is zero along with its height, so no gap is left for it.
    if (c.staffIsNumbered) {
        EXPECT_GT(rows.staffHeight, 0);
        EXPECT_EQ(rows.staffY, rows.numberedY);
        EXPECT_EQ(rows.staffHeight, rows.numberedHeight);
        EXPECT_EQ(rows.staffMargin, rows.numberedMargin);
    } else {
        EXPECT_EQ(rows.staffHeight, 0);
        EXPECT_EQ(rows.staffMargin, 0);
    }
    // The next track stands under what the accompaniment track took.
    EXPECT_GE(std::min(Rows(3).numberedY, Rows(3).staffY), std::max(NumberedBottom(rows), StaffBottom(rows)));
}

INSTANTIATE_TEST_SUITE_P(Types, AccompanimentRows,
                         ::testing::Values(AccompanimentCase{"NumberedOnly", 0, false},
                                           AccompanimentCase{"StaffOnly", 1, true},
                                           AccompanimentCase{"NumberedAboveStaff", 2, false},
                                           AccompanimentCase{"StaffAboveNumbered", 3, false}),
                         [](const ::testing::TestParamInfo<AccompanimentCase>& test) { return test.param.name; });

// The tempo track takes its room when the list holds it; the rows move up by
// the scroll position; the row rectangles the hit tests use are the rows.
TEST_F(ScrollTrackRowsTest, TheListPlacesEveryTrackItNamesLessTheScrollPosition) {
    SetScoreType(0);
    LayoutScrollTrackRows(nvtest::SharedPainter(), m_song, m_layout, kTop);
    const int withoutTempo = Rows(1).numberedY;
    // Track 0 now comes first, so its band starts at kTop and track 1 is pushed down.
    CSongBuilder(m_song).SetVisibleTracks({0, 1, 3});
    LayoutScrollTrackRows(nvtest::SharedPainter(), m_song, m_layout, kTop);
    EXPECT_GT(Rows(1).numberedY, withoutTempo);
    EXPECT_EQ(Rows(0).numberedY - Rows(0).numberedMargin, kTop);
    const midi::ScrollRowMetrics unscrolled = Rows(3);
    // The scroll position is taken off the rows and the returned end alike: a row at 200 would
    // stand at 170, and the bottom is measured from there.
    const int bottom = LayoutScrollTrackRows(nvtest::SharedPainter(), m_song, m_layout, kTop, 30);
    EXPECT_EQ(Rows(3).numberedY, unscrolled.numberedY - 30);
    EXPECT_EQ(bottom, NumberedBottom(Rows(3)));
    // The rectangle takes in the margin above the row as well as its height, and follows the
    // scrolled metrics.
    const platform::Rect row = m_song.GetTrack(3)->Settings().GetRowRect({0, 0, 500, 500}, 1);
    EXPECT_EQ(row.top, Rows(3).numberedY - Rows(3).numberedMargin);
    EXPECT_EQ(row.bottom, NumberedBottom(Rows(3)));
}

// While notes are dragged the margins stay; while a range is dragged a staff's
// margin may shrink but not grow.
TEST_F(ScrollTrackRowsTest, ADragFreezesTheMargins) {
    SetScoreType(2);
    LayoutScrollTrackRows(nvtest::SharedPainter(), m_song, m_layout, kTop);
    const midi::ScrollRowMetrics computed = Rows(1);
    midi::ScrollRowMetrics stored = computed;
    // Stand-out values stored in place of the computed margins show whether a layout keeps or
    // replaces them.
    stored.numberedMargin = 7;
    stored.staffMargin = 5;
    CSongBuilder(m_song).Track(1)->Settings().SetScrollRowMetrics(stored);
    // The first flag is the drag of notes and the second the drag of a range. With notes dragged
    // both stored margins stay, and the first row stands at 40 + 7 = 47.
    LayoutScrollTrackRows(nvtest::SharedPainter(), m_song, m_layout, kTop, 0, {true, false});
    EXPECT_EQ(Rows(1).numberedMargin, 7);
    EXPECT_EQ(Rows(1).staffMargin, 5);
    EXPECT_EQ(Rows(1).numberedY, kTop + 7);
    // A range drag computes the numbered margin anew but takes the smaller of the stored and
    // computed staff margins, here the stored 5.
    LayoutScrollTrackRows(nvtest::SharedPainter(), m_song, m_layout, kTop, 0, {false, true});
    EXPECT_EQ(Rows(1).numberedMargin, computed.numberedMargin) << "the numbered row is not frozen by a range";
    EXPECT_EQ(Rows(1).staffMargin, 5) << "a larger margin waits for the range's end";
    stored = Rows(1);
    // Now the stored margin is the larger one, so the computed margin wins.
    stored.staffMargin = 500;
    CSongBuilder(m_song).Track(1)->Settings().SetScrollRowMetrics(stored);
    LayoutScrollTrackRows(nvtest::SharedPainter(), m_song, m_layout, kTop, 0, {false, true});
    EXPECT_EQ(Rows(1).staffMargin, computed.staffMargin) << "a smaller one is taken at once";
    LayoutScrollTrackRows(nvtest::SharedPainter(), m_song, m_layout, kTop);
    EXPECT_EQ(Rows(1).staffMargin, computed.staffMargin);
}

// Past the bars a numbered row holds, it takes no room, and the rows after it
// go on from where it began instead of from y 0.
TEST_F(ScrollTrackRowsTest, PastTheBarLimitTheRowsStillStandOneUnderTheOther) {
    SongOptions options = m_song.GetOptions();
    options.scoreType = 2;
    // Lets the song grow past the bars a numbered row can hold.
    options.measureLimit = 3000;
    m_song.SetOptions(options);
    midi::CMidiTrack& track = *CSongBuilder(m_song).Track(1);
    // Puts the track on channel 0, the channel of the note inserted below.
    track.AssignChannel(0);
    // Four quarters to a bar: at 96 ticks a quarter that is 384 ticks, and the note starts ten
    // bars past the limit.
    const int tick = (kMaxScrollRowBars + 10) * 4 * m_song.GetPPQ();
    track.InsertNote(tick, NoteOnEvent(0, 60, 100, 96));
    // Without enough bars the layout would be an ordinary one and the checks below would prove
    // nothing about the limit.
    ASSERT_GT(m_song.GetBarCount(), kMaxScrollRowBars);
    const int bottom = LayoutScrollTrackRows(nvtest::SharedPainter(), m_song, m_layout, kTop);
    EXPECT_EQ(Rows(1).numberedHeight, 0);
    EXPECT_GT(Rows(1).staffY, kTop);
    EXPECT_GE(Rows(3).staffY - Rows(3).staffMargin, StaffBottom(Rows(1))) << "the second track under the first";
    // The staff is the lower row under type 2, so it still ends the range when the numbered row
    // has no height.
    EXPECT_EQ(bottom, StaffBottom(Rows(3)));
}

} // namespace
} // namespace nvtest
