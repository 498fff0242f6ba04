// The scroll view's track rows by score type: which rows each track has, in
// which order, where the lyrics find room, and where the scroll range ends.
#include "render/ScrollTrackRows.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongOptions.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nvtest {
namespace {

constexpr int kTop = 40;

// A song of a first track, two visible tracks and a hidden one between them.
class ScrollTrackRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_song.NewSong();
        while (m_song.GetTrackCount() < 4)
            AddTrack(m_song);
        m_song.GetTrack(2)->SetVisible(0);
        m_song.SetVisibleTracks({1, 3});
    }
    void SetScoreType(int scoreType) {
        SongOptions options = m_song.GetOptions();
        options.scoreType = scoreType;
        m_song.SetOptions(options);
    }
    const midi::ScrollRowMetrics& Rows(int track) const { return m_song.GetTrack(track)->GetScrollRowMetrics(); }
    static int NumberedBottom(const midi::ScrollRowMetrics& rows) { return rows.numberedY + rows.numberedHeight; }
    static int StaffBottom(const midi::ScrollRowMetrics& rows) { return rows.staffY + rows.staffHeight; }

    CMusicScore m_song;
};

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
    const int bottom = LayoutScrollTrackRows(m_song, kTop);
    const bool numbered = std::find(c.parts.begin(), c.parts.end(), ScrollRowPart::kNumbered) != c.parts.end();
    const bool staff = std::find(c.parts.begin(), c.parts.end(), ScrollRowPart::kStaff) != c.parts.end();
    for (const int track : {1, 3}) {
        SCOPED_TRACE(track);
        const midi::ScrollRowMetrics& rows = Rows(track);
        EXPECT_EQ(rows.numberedHeight > 0, numbered);
        EXPECT_EQ(rows.staffHeight > 0, staff);
        // The staff's top line and the digits' tops stay inside the track's band.
        const int spacing = m_song.GetTrack(track)->GetStaffLineSpacing();
        if (staff && numbered) {
            if (c.parts.front() == ScrollRowPart::kNumbered)
                EXPECT_LE(NumberedBottom(rows), rows.staffY - 2 * spacing) << "the staff under the numbered row";
            else
                EXPECT_LE(StaffBottom(rows), rows.numberedY - m_song.GetTrack(track)->GetNotation().noteHeight)
                    << "the numbered row under the staff";
        }
    }
    const midi::ScrollRowMetrics& first = Rows(1);
    const midi::ScrollRowMetrics& last = Rows(3);
    const int firstBottom = c.parts.back() == ScrollRowPart::kNumbered ? NumberedBottom(first) : StaffBottom(first);
    const int lastBottom = c.parts.back() == ScrollRowPart::kNumbered ? NumberedBottom(last) : StaffBottom(last);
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

TEST_F(ScrollTrackRowsTest, WithoutVisibleTracksTheRangeEndsAtTheTop) {
    for (int i = 0; i < m_song.GetTrackCount(); ++i)
        m_song.GetTrack(i)->SetVisible(0);
    m_song.SetVisibleTracks({});
    EXPECT_EQ(LayoutScrollTrackRows(m_song, kTop), kTop);
}

// The lower row of a track makes room for every verse of its lyrics.
TEST_F(ScrollTrackRowsTest, TheLowerRowMakesRoomForTheLyrics) {
    midi::CMidiTrack& track = *m_song.GetTrack(1);
    track.GetNotation().showLyrics = 1;
    for (const int scoreType : {2, 3}) {
        SCOPED_TRACE(scoreType);
        SetScoreType(scoreType);
        track.GetVerses().at(0).syllables.clear();
        track.GetVerses().at(1).syllables.clear();
        LayoutScrollTrackRows(m_song, kTop);
        const midi::ScrollRowMetrics without = Rows(1);
        const int nextWithout = Rows(3).numberedY;
        track.GetVerses().at(0).syllables.push_back({0, 0, 0, QStringLiteral("la")});
        track.GetVerses().at(1).syllables.push_back({0, 0, 0, QStringLiteral("li")});
        LayoutScrollTrackRows(m_song, kTop);
        const midi::ScrollRowMetrics& with = Rows(1);
        const midi::NotationSettings& notation = track.GetNotation();
        const int room = notation.lyricDistance + 2 * (notation.lyricHeight + notation.lyricLineSpacing);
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

} // namespace
} // namespace nvtest
