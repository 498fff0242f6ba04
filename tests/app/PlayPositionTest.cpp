// The play position as the status bar and the transport show it: "bar:beat"
// counted from 1 and the song's time there, "m:ss.t", at the song's tempos.
#include "app/PlayPosition.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

namespace {

struct PositionCase {
    int tick;
    const char* shown;
};

class PlayPosition : public ::testing::Test {
protected:
    void SetUp() override { m_tempoTrack = &nvtest::AddTrack(m_song); }
    // The tempo from the tick on, in microseconds a quarter.
    void AddTempo(int tick, const char* hexTempo) {
        m_tempoTrack->InsertEvent(tick, nvtest::MetaEvent(0x51, hexTempo, tick), 1);
        m_song.GetTempoMap().Collect();
    }
    void Check(const std::vector<PositionCase>& cases) {
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 60);
        for (const PositionCase& c : cases)
            EXPECT_EQ(FormatPlayPosition(m_song, c.tick), QString::fromUtf8(c.shown)) << "tick " << c.tick;
    }

    CMusicScore m_song;
    midi::CMidiTrack* m_tempoTrack = nullptr;
};

TEST_F(PlayPosition, FourFourAtTheDefaultTempo) {
    // 96 ticks a quarter, 120 beats a minute: a quarter lasts half a second.
    Check({{0, "1:1  0:00.0"}, {-5, "1:1  0:00.0"}, {95, "1:1  0:00.4"}, {480, "2:2  0:02.5"}, {383, "1:4  0:01.9"}});
}

TEST_F(PlayPosition, TheTimeFollowsTheTempoChanges) {
    // 60 beats a minute from bar 3 (4 s in).
    AddTempo(768, "0F 42 40");
    Check({{768, "3:1  0:04.0"}, {1056, "3:4  0:07.0"}, {768 + 96 * 62, "18:3  1:06.0"}});
}

TEST_F(PlayPosition, BeatsAreTheMetersBeats) {
    CSongBuilder(m_song).MeasureInfo().ResetMeterKey(0, 6, 8);
    // Bars of six eighths (288 ticks); an eighth lasts a quarter of a second.
    Check({{192, "1:5  0:01.0"}, {288 + 48, "2:2  0:01.7"}});
}

} // namespace
