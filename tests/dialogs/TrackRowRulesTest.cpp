// The tracks list's rules that need no window: new tracks' channels, the row's
// caption, the check-box states and the current row after a delete.
#include "dialogs/TrackRowRules.h"

#include <gtest/gtest.h>

namespace {

// Channels count from 0. The channel is tracksBefore - 1 up to 16 tracks, so 1 gives 0 and 16
// gives 15; from 17 on it is -1, meaning none. A drum track gets 9, the General MIDI percussion
// channel, whatever the count.
TEST(TrackRowRules, ANewTrackTakesTheChannelOfItsNumberUntilTheSixteenthThenNone) {
    struct Case {
        int tracksBefore;
        bool drum;
        int channel;
    };
    const Case cases[] = {
        {1, false, 0},   {2, false, 1},  {10, false, 9},  {16, false, 15}, {17, false, -1},
        {64, false, -1}, {1, true, 9},   {16, true, 9},   {17, true, 9},   {64, true, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tracks::NewTrackChannel(c.tracksBefore, c.drum), c.channel) << c.tracksBefore << " drum " << c.drum;
}

// A name of 13 or more keeps its first 10 characters plus three dots; the number prefix does not
// count towards the length. A number of -1 leaves the prefix out, and an empty name keeps it.
TEST(TrackRowRules, TheCaptionCutsNamesOfThirteenCharactersOrMore) {
    struct Case {
        int number;
        const char* name;
        const char* caption;
    };
    const Case cases[] = {
        {3, "Twelve chars", " 3: Twelve chars"},
        {3, "Thirteen char", " 3: Thirteen c..."},
        {3, "Sixteen chars!!!", " 3: Sixteen ch..."},
        {12, "", " 12: "},
        {-1, "Piano", "Piano"},
        {-1, "Thirteen char", "Thirteen c..."},
        {1, "钢琴钢琴钢琴钢琴钢琴钢琴钢", " 1: 钢琴钢琴钢琴钢琴钢琴..."},
    };
    // Decoded to QString on both sides, so the limit counts characters and not UTF-8 bytes: the 13
    // Chinese characters take 39 bytes but are cut after the tenth.
    for (const Case& c : cases)
        EXPECT_EQ(tracks::RowCaption(c.number, QString::fromUtf8(c.name)), QString::fromUtf8(c.caption)) << c.name;
}

TEST(TrackRowRules, AStateOutsideTheCheckBoxStatesIsStoredAsZero) {
    struct Case {
        int state;
        int kept;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{5, 0}, Case{-1, 0}}) {
        // The function takes its argument by reference and writes the kept value back, so it needs
        // a variable that can change. Values out of range become 0, not the nearest limit: 3 gives
        // 0, not 2.
        int state = c.state;
        EXPECT_EQ(tracks::ClampCheckState(state), c.kept) << c.state;
        EXPECT_EQ(state, c.kept) << "stored too";
    }
}

TEST(TrackRowRules, AfterADeleteTheRowAboveIsCurrentAndRowZeroStays) {
    EXPECT_EQ(tracks::RowAfterDelete(0), 0);
    EXPECT_EQ(tracks::RowAfterDelete(1), 0);
    EXPECT_EQ(tracks::RowAfterDelete(5), 4);
}

} // namespace
