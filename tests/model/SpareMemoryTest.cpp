// Giving back the room an opened song was built in: the song, its play lists
// and its analysis read the same after, and the song grows on as before.
#include "model/SpareMemory.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/TrackPlayList.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The melody track's events and play list, and its analysis entry by entry.
std::string SongState(const CMusicScore& song, const midi::CMidiTrack& track) {
    std::string text =
        nvtest::Describe(track) + " / " + nvtest::Describe(song.PlayLists().Find(&track)->List()) + " /";
    const auto put = [&text](char mark, auto value) {
        text += mark;
        text += std::to_string(value);
    };
    for (const midi::AnalysisMeasure& measure : track.GetNotationStructure()) {
        for (const midi::AnalysisBeat& beat : measure.beats) {
            text += " |";
            for (const midi::AnalysisNote& entry : beat.entries) {
                put(' ', entry.EvIndex);
                put('@', entry.StartSplit);
                put(':', entry.DurSplit);
                put('y', entry.nY1hStf);
                for (const midi::AnalysisChordNote& member : entry.members) {
                    put('+', member.EvIndex);
                    put('y', member.nY1hStf);
                    put('s', member.bTwoStf);
                }
            }
        }
    }
    return text;
}

// The song's state after it is analysed, after the room is given back or not,
// and after a chord is added and it is analysed again.
std::vector<std::string> OpenAndGrow(bool giveBack) {
    CMusicScore song;
    nvtest::AddTrack(song);
    midi::CMidiTrack& track = nvtest::AddTrack(song);
    track.AssignChannel(0);
    CSongBuilder(song).MeasureInfo().ResetMeterKey(0, 4, 4);
    track.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    track.InsertNote(96, nvtest::NoteOnEvent(0, 64, 100, 48));
    CSongBuilder(song).ShowAllTracks();
    CMeasureInfo& grid = CSongBuilder(song).MeasureInfo();
    grid.UpdateMeasureCount(1, 2);
    grid.ResetStepWidths(0);
    grid.AnalyzeTracks(0, 0);
    song.PlayLists().Current(song, nullptr);
    std::vector<std::string> states{SongState(song, track)};
    if (giveBack)
        ReleaseSpareMemory(song);
    states.push_back(SongState(song, track));
    for (int key : {67, 69, 71, 72})
        track.InsertNote(192, nvtest::NoteOnEvent(0, key, 100, 96));
    grid.AnalyzeTracks(0, 0);
    song.SetPlayListsDirty();
    song.PlayLists().Current(song, nullptr);
    states.push_back(SongState(song, track));
    return states;
}

TEST(SpareMemory, TheSongReadsTheSameAfterItsRoomIsGivenBackAndGrowsAsBefore) {
    const std::vector<std::string> kept = OpenAndGrow(false);
    const std::vector<std::string> givenBack = OpenAndGrow(true);
    ASSERT_EQ(givenBack.size(), 3u);
    EXPECT_EQ(givenBack, kept);
    EXPECT_EQ(givenBack[1], givenBack[0]);
    EXPECT_NE(givenBack[2].find("+"), std::string::npos) << "the chord added later has members: " << givenBack[2];
}

} // namespace
