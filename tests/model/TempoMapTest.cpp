/*
 * Checks how a song's tempo changes are collected from its tracks, looked up by tick and edited.
 * The map works on a sorted list gathered from the track events, and a lookup takes the last
 * change at or before the tick, or 500000 microseconds per quarter (120 beats a minute) if there
 * is none. Lookups that pass false come after a Collect, a NewSong or a lookup that passes true.
 * Rebuild brings changes from other tracks into the first one.
 */
#include "model/TempoMap.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

namespace {

using nvtest::MetaEvent;

class TempoMap : public ::testing::Test {
protected:
    void SetUp() override {
        m_tempo = &nvtest::AddTrack(m_song);
        m_other = &nvtest::AddTrack(m_song);
        nvtest::AddTrack(m_song);
    }
    // The builder is a temporary that is gone when this returns, so the map it hands out has to
    // live outside it.
    CTempoMap& Map() { return CSongBuilder(m_song).TempoMap(); }

    CMusicScore m_song;
    midi::CMidiTrack* m_tempo = nullptr;
    midi::CMidiTrack* m_other = nullptr;
};

TEST(TempoToBpm, BothWays) {
    EXPECT_EQ(CTempoMap::TempoToBpm(500000), 120);
    EXPECT_EQ(CTempoMap::TempoToBpm(120), 500000);
    // Both directions divide 60000000 by the argument, and the result is cut, not rounded:
    // 60000000 / 700000 is 85.7 and gives 85.
    EXPECT_EQ(CTempoMap::TempoToBpm(700000), 85);
}

TEST_F(TempoMap, OneTempoHoldsEverywhere) {
    // The three data bytes are the tempo, highest first: 06 1A 80 is 400000, which is 150 beats a
    // minute.
    m_tempo->InsertEvent(0, MetaEvent(0x51, "06 1A 80"), 1);
    for (int tick : {0, 1, 100000})
        EXPECT_EQ(Map().GetBpmAt(tick, true), 150) << tick;
}

TEST_F(TempoMap, ChangesTakeEffectAtTheirTick) {
    m_tempo->InsertEvent(0, MetaEvent(0x51, "07 A1 20"), 1);
    m_tempo->InsertEvent(960, MetaEvent(0x51, "04 93 E0"), 1);
    // The change at 960 does not reach back to 959, and it already holds at 960 itself. 04 93 E0
    // is 300000, or 200 beats a minute.
    EXPECT_EQ(Map().GetBpmAt(959, true), 120);
    EXPECT_EQ(Map().GetBpmAt(960, false), 200);
    int index = 0;
    int tempo = 0;
    Map().GetTempoAt(1000, index, tempo);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(tempo, 300000);
}

TEST_F(TempoMap, WithoutTempoEventsTheDefaultHolds) {
    EXPECT_EQ(Map().GetBpmAt(500, true), 120);
    // The 5 must be overwritten: an index of -1 tells the caller that the tempo is the default and
    // belongs to no event.
    int index = 5;
    int tempo = 0;
    Map().GetTempoAt(500, index, tempo);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(tempo, 500000);
}

TEST_F(TempoMap, ATempoOfZeroCountsAsTheDefault) {
    // A zero would otherwise end up as the divisor of the beats per minute.
    m_tempo->InsertEvent(0, MetaEvent(0x51, "00 00 00"), 1);
    EXPECT_EQ(Map().GetBpmAt(10, true), 120);
    int index = 0;
    int tempo = 0;
    Map().GetTempoAt(10, index, tempo);
    EXPECT_EQ(tempo, 500000);
}

TEST_F(TempoMap, SetTempoChangesAnEventAtTheTickRatherThanAddingOne) {
    Map().SetTempo(480, 500000, 0);
    Map().SetTempo(480, 500000, 0);
    EXPECT_EQ(nvtest::Describe(*m_tempo), "480:tempo 480:eot");
    Map().SetTempo(480, 400000, 0);
    EXPECT_EQ(nvtest::Describe(*m_tempo), "480:tempo 480:eot");
    EXPECT_EQ(Map().GetBpmAt(480, true), 150);
    Map().SetTempo(480, 0, 0);
    EXPECT_EQ(Map().GetBpmAt(480, true), 150) << "a tempo of 0 is never written";
    // The song has three tracks, so there is no track 9.
    EXPECT_THROW(Map().SetTempo(0, 400000, 9), std::invalid_argument);
    Map().SetTempoOfEvent(0, 600000, 0);
    EXPECT_EQ(Map().GetBpmAt(480, true), 100);
}

TEST_F(TempoMap, RebuildMovesStrayTemposIntoTrackZero) {
    m_tempo->InsertEvent(0, MetaEvent(0x51, "07 A1 20"), 1);
    m_other->InsertEvent(960, MetaEvent(0x51, "06 1A 80"), 1);
    m_other->InsertEvent(480, MetaEvent(0x51, "04 93 E0"), 1);
    m_other->InsertEvent(500, nvtest::ControllerEvent(0, 7, 1), 1);
    // Collect gives 0 while a tempo lies outside the first track and 1 once Rebuild has moved
    // them. The strays go in as 960 before 480, so the lookup at 600 depends on the sorting.
    EXPECT_EQ(Map().Collect(), 0);
    EXPECT_EQ(Map().GetBpmAt(600, false), 200) << "the list is sorted by tick";
    EXPECT_EQ(Map().Rebuild(), 1);
    EXPECT_EQ(nvtest::Describe(*m_tempo), "0:tempo 480:tempo 960:tempo 960:eot");
    // The controller stays, and the End of Track falls back from 960 to 500 once the tempos are
    // gone.
    EXPECT_EQ(nvtest::Describe(*m_other), "500:cc7=1 500:eot");
    EXPECT_EQ(Map().Collect(), 1);
}

TEST_F(TempoMap, RemoveAllTempoEvents) {
    m_tempo->InsertEvent(0, MetaEvent(0x51, "07 A1 20"), 1);
    m_other->InsertEvent(10, MetaEvent(0x51, "07 A1 20"), 1);
    Map().RemoveAllTempoEvents();
    // A song that has tracks but no tempo collects with 1, while a song with no tracks gives 0.
    EXPECT_EQ(Map().Collect(), 1);
    EXPECT_TRUE(m_song.GetTempoEvents().empty());
    CMusicScore empty;
    EXPECT_EQ(empty.GetTempoMap().Collect(), 0);
}

// A new song's tempo changes are its own, not those of the song it replaced:
// the old song's tempo track held its change past the new track's events.
TEST_F(TempoMap, ANewSongKnowsOnlyItsOwnTempo) {
    // Forty text events put the tempo at event index 40, so an entry kept from the old song would
    // point far beyond the few events of a new track.
    for (int tick = 0; tick < 40; ++tick)
        m_tempo->InsertEvent(tick * 10, MetaEvent(0x01, "41"), 1);
    m_tempo->InsertEvent(960, MetaEvent(0x51, "04 93 E0"), 1);
    EXPECT_EQ(Map().GetBpmAt(960, true), 200);
    CSongBuilder(m_song).NewSong();
    ASSERT_EQ(m_song.GetTempoEvents().size(), 1u);
    EXPECT_EQ(m_song.GetTempoEvents()[0].track, 0);
    for (int tick : {0, 960, 100000})
        EXPECT_EQ(Map().GetBpmAt(tick, false), 120) << tick;
}

} // namespace
