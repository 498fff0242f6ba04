/*
 * Covers the list of play ranges, from editing and storing it to turning it into the order in
 * which a song plays. Ranges carry bars and ticks side by side, with the end not included, and the
 * order falls back to the whole song when the list holds fewer than two. The songs are built with
 * notes first and the bar grid after them, because ranges take their ticks from that grid.
 */
#include "model/PlayRange.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "tests/support/Bytes.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(PlayRanges, EditingTheList) {
    midi::CPlayRanges ranges;
    ranges.Add({0, 1, 0, 384, 1});
    // Insert clamps its position: -3 goes to the front and 99 to the end, so the start bars read
    // 2, 0, 4.
    ranges.Insert(-3, {2, 3, 768, 1152, 1});
    ranges.Insert(99, {4, 5, 1536, 1920, 2});
    ASSERT_EQ(ranges.Get().size(), 3u);
    EXPECT_EQ(ranges.Get()[0].startBar, 2);
    EXPECT_EQ(ranges.Get()[2].repeatCount, 2);
    // Remove and Set ignore a position outside the list instead of clamping it.
    ranges.Remove(-1);
    ranges.Remove(3);
    ranges.Set(3, {9, 9, 9, 9, 9});
    EXPECT_EQ(ranges.Get().size(), 3u);
    ranges.Set(1, {1, 2, 384, 768, 4});
    EXPECT_EQ(ranges.Get()[1].repeatCount, 4);
    ranges.Remove(0);
    EXPECT_EQ(ranges.Get()[0].startBar, 1);
}

TEST(PlayRanges, FileFormAndItsChecks) {
    midi::CPlayRanges ranges;
    ranges.Add({0, 1, 0, 384, 2});
    std::ostringstream os;
    ranges.Write(os);
    // The count is big-endian, while the five fields of a range are little-endian: 80 01 00 00 is
    // 384.
    EXPECT_EQ(nvtest::ToHex(nvtest::BytesOf(os)),
              "00 00 00 01 00 00 00 00 01 00 00 00 00 00 00 00 80 01 00 00 02 00 00 00");
    midi::CPlayRanges reader;
    std::istringstream is = nvtest::InputOf(nvtest::BytesOf(os));
    EXPECT_TRUE(reader.Read(is));
    EXPECT_EQ(reader.Get(), ranges.Get());

    // The count claims 2147483647 ranges with two bytes left. Reading fails the stream and also
    // drops the range the reader held before.
    std::istringstream huge = nvtest::InputOf(nvtest::Hex("7F FF FF FF 00 00"));
    EXPECT_FALSE(reader.Read(huge));
    EXPECT_TRUE(huge.fail());
    EXPECT_TRUE(reader.Get().empty());

    // The first range runs from tick 384 to 0 and is dropped; the second, 384 to 768, is kept
    // although Read reports false.
    std::istringstream bad = nvtest::InputOf(nvtest::Hex(
        "00 00 00 02 00 00 00 00 01 00 00 00 80 01 00 00 00 00 00 00 01 00 00 00 "
        "01 00 00 00 02 00 00 00 80 01 00 00 00 03 00 00 01 00 00 00"));
    EXPECT_FALSE(reader.Read(bad));
    ASSERT_EQ(reader.Get().size(), 1u) << "the range that ends before it starts is dropped";
    EXPECT_EQ(reader.Get()[0].endTick, 768);
}

// A 4/4 song at 96 ticks per quarter with notes in bars 0 and 1.
TEST(PlayRanges, FewerThanTwoRangesPlayTheWholeSong) {
    CMusicScore song;
    midi::CMidiTrack& melody = nvtest::AddTrack(song);
    melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    melody.InsertNote(384, nvtest::NoteOnEvent(0, 62, 100, 96));
    CSongBuilder(song).MeasureInfo().UpdateMeasureCount(0, 60);
    // The last note ends at 480, inside bar 1, so the whole song runs to the end of that bar, 768.
    const std::vector<PlayRange> whole{{0, 2, 0, 768, 1}};

    EXPECT_EQ(midi::PlayOrder({}, song), whole);
    EXPECT_EQ(midi::PlayOrder({{1, 2, 384, 768, 3}}, song), whole) << "one range alone is not an order";
    const std::vector<PlayRange> two{{1, 2, 384, 768, 1}, {0, 1, 0, 384, 2}};
    EXPECT_EQ(midi::PlayOrder(two, song), two);
    EXPECT_TRUE(midi::PlayOrder({}, CMusicScore()).empty()) << "a song without content has no range";
}

// A range of bars takes its ticks from the bar grid; a range that ends past the
// grid's last bar ends just after the song's last event.
TEST(PlayRanges, BarsTakeTheirTicksFromTheGrid) {
    CMusicScore song;
    midi::CMidiTrack& melody = nvtest::AddTrack(song);
    melody.InsertNote(5 * 384, nvtest::NoteOnEvent(0, 60, 100, 96));
    CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
    grid.UpdateMeasureCount(0, 4);
    // Bar 8 must lie within the grid, or the range 4 to 8 would take its end from the last event
    // instead of 8 * 384.
    ASSERT_GE(grid.GetMeasureCount(), 9);
    EXPECT_EQ(BarsRange(song, 4, 8, 2), (PlayRange{4, 8, 4 * 384, 8 * 384, 2}));
    EXPECT_EQ(BarsRange(song, 0, 1, 1), (PlayRange{0, 1, 0, 384, 1}));
    const int pastTheGrid = grid.GetMeasureCount();
    EXPECT_EQ(BarsRange(song, 1, pastTheGrid, 1), (PlayRange{1, pastTheGrid, 384, song.GetLastTick() + 1, 1}));
}

} // namespace
