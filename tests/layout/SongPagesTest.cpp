#include "layout/SongPages.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

namespace {

// The room under a track's numbered row ends in the spacing of the song's own
// layout record once the song has one.
TEST(SongPages, TrackRowsTakeTheirSpacingFromTheLayoutRecord) {
    CMusicScore song;
    nvtest::AddTrack(song);
    midi::CMidiTrack& track = nvtest::AddTrack(song);
    track.GetNotation().lyricDistance = 6;
    EXPECT_EQ(track.RowExtents().GetRowTopExtent(0, 0), 6 + 15) << "no record yet: its starting spacing";
    SongPages(song).GetPagesUndo().GetParams().nRowSpacing = 30;
    EXPECT_EQ(track.RowExtents().GetRowTopExtent(0, 0), 6 + 30);
}

} // namespace
